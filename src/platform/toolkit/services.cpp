/*
 * Shows message boxes and file dialogs through Qt, unless another service has been installed.
 * Callers reach a service through messages() or fileDialogs(), which return the installed object
 * if there is one and a built-in Qt one otherwise. Both built-in services run a modal dialog over
 * the active window, block until it closes, and translate Qt's answer into the interface's own
 * result.
 */
#include "services.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace zelmor::toolkit {

Qt::WindowFlags dialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

int titleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // The title, then room for the window manager's icon and buttons and its margins.
    return fm.horizontalAdvance(title) + 5 * fm.height() + 24;
}

namespace {

class QtMessageService : public MessageService {
  public:
    int msgBox(const QString& text, int flags, const QString& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowFlags(dialogFlags());
        box.setText(text);
        box.setWindowTitle(title);
        // The icon is a value in bits 4 to 6, not a set of separate flags: 48 is 16 and 32
        // together, so it must be masked and compared whole. Flags of 36 give 32 here, the
        // question icon, and 4 under the button mask below, Yes and No.
        switch (flags & 0x70) {
            case kCritical:
                box.setIcon(QMessageBox::Critical);
                break;
            case kQuestion:
                box.setIcon(QMessageBox::Question);
                break;
            case kExclamation:
                box.setIcon(QMessageBox::Warning);
                break;
            case kInformation:
                box.setIcon(QMessageBox::Information);
                break;
            default:
                break;
        }
        if ((flags & 0x0F) == kYesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        // A message box sizes itself to its text; a spanning spacer keeps it at least as wide
        // as its title, so that the title is never cut. Added last: setting the icon rebuilds
        // the box's layout.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            // The spacer sits inside the layout's margins, so they come off the wanted outer
            // width: 300 with margins of 10 on each side leaves 280.
            const int width = titleBarWidth(title) - grid->contentsMargins().left() -
                              grid->contentsMargins().right();
            // rowCount() is the first row past the existing ones, so the spacer overlaps nothing,
            // and its height of 0 adds no space for itself.
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        switch (box.exec()) {
            case QMessageBox::Yes:
                return kYes;
            case QMessageBox::No:
                return kNo;
            case QMessageBox::Ok:
                return kOk;
            default:
                return kCancel;
        }
    }
};

// "Description|*.ext|Other|*.x" -> "Description (*.ext);;Other (*.x)"; a description that
// already names its pattern is kept as it is.
QString qtFilter(const QString& filter) {
    // Parts are taken in pairs, so a last description without a pattern is dropped: "A|*.a|B"
    // gives "A (*.a)". An empty filter gives an empty string.
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& desc = parts[i];
        const QString& pattern = parts[i + 1];
        // The two-argument arg() fills both places in one pass, so a "%2" inside a description
        // stays as text.
        out << (desc.contains('(') ? desc : QStringLiteral("%1 (%2)").arg(desc, pattern));
    }
    return out.join(";;");
}

class QtFileDialogService : public FileDialogService {
  public:
    FileDialogResult show(const FileDialogRequest& request) override {
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        dialog.setWindowFlags(dialogFlags());
        dialog.setNameFilter(qtFilter(request.filter));
        if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
        if (request.save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The request says when to ask and Qt's option says when not to, hence the negation.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                                   : QFileDialog::ExistingFile);
        }
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        FileDialogResult result;
        if (dialog.exec() != QDialog::Accepted) {
            result.cancelled = true;
            return result;
        }
        result.files = dialog.selectedFiles();
        return result;
    }
};

// Null selects the Qt service. An installed service is not owned or deleted here, so it must
// outlive its use; installing null brings the Qt one back.
MessageService* g_messages = nullptr;
FileDialogService* g_fileDialogs = nullptr;

}  // namespace

MessageService& messages() {
    static QtMessageService qt;
    return g_messages ? *g_messages : qt;
}

FileDialogService& fileDialogs() {
    static QtFileDialogService qt;
    return g_fileDialogs ? *g_fileDialogs : qt;
}

void setMessageService(MessageService* service) { g_messages = service; }
void setFileDialogService(FileDialogService* service) { g_fileDialogs = service; }

}  // namespace zelmor::toolkit
