// File > Save Frame As... and the key P on the display windows: the frame on screen, at the
// video's own size, saved as a PNG file named after the video and the frame. UI thread only.

#include "core/frm_control.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/services.h"
#include "rules/version.h"
#include "ui/save_frame.h"

namespace zelmor {

namespace {

void report(const QString& text) {
    toolkit::messages().msgBox(text, int(toolkit::kOkOnly) | int(toolkit::kExclamation),
                               QString::fromLatin1(kAppTitle));
}

}  // namespace

void frmControl::mnuSaveFrameAs_Click() {
    const media::ShownFrame shown =
        playlist_->currentIndex() >= 0 ? transport_->shownFrame() : media::ShownFrame{};
    if (!shown.shown()) {
        report(QStringLiteral("There is no video frame on screen to save."));
        return;
    }
    toolkit::FileDialogRequest request;
    request.title = QStringLiteral("Save Frame As");
    request.filter = QStringLiteral("PNG Images (*.png)|*.png");
    request.defaultExtension = QStringLiteral("png");
    request.fileName =
        ui::proposedFrameFileName(playlist().entryPath(playlist_->currentIndex()), shown.index);
    request.save = true;
    request.confirmOverwrite = true;
    const toolkit::FileDialogResult answer = toolkit::fileDialogs().show(request);
    if (answer.cancelled || answer.files.isEmpty()) return;
    const QString path = answer.files.first();
    // Made while the dialog was open, when the frame had to be decoded again.
    const QImage picture = shown.picture();
    if (picture.isNull()) {
        report(QStringLiteral("The frame could not be saved as %1: it could not be decoded "
                              "again. Nothing was written.")
                   .arg(path));
        return;
    }
    const QString error = ui::writePng(picture, path);
    if (!error.isEmpty())
        report(QStringLiteral("The frame could not be saved as %1: %2. Nothing was written.")
                   .arg(path, error));
}

}  // namespace zelmor
