// Adding files to the list: the multiple-selection dialog and drops of local files.

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "platform/toolkit/file_list.h"
#include "playlist/format/file_names.h"
#include "playlist/format/settings_format.h"
#include "playlist/play_list.h"
#include "playlist/settings_panel.h"

namespace zelmor {

namespace {

// Dropped data in the file-list form: a uri-list naming at least one local file.
bool isFileList(const QMimeData* data) {
    // A null pointer is answered with false, so both drag handlers can pass their argument on
    // without testing it first.
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls()) {
        // One local file is enough to accept the drag; a mixed drop is sorted out item by item in
        // lstFiles_OLEDragDrop.
        if (url.isLocalFile()) return true;
    }
    return false;
}

// Asked before each AddFileToList in this file, as every add raises the count. At 32766 entries
// one more still fits and takes position 32766; at 32767 the list is full.
bool listFull(const toolkit::FileList& list) {
    return list.ListCount() >= playlist::kMaxListEntries;
}

}  // namespace

void PlayList::mnuAddFiles_Click() {
    links_.StopFile();
    // cdgOpen is not local to this call and keeps its fields, so the ones this dialog depends on
    // are set each time.
    cdgOpen.title = QStringLiteral("Add AVI Files to List");
    cdgOpen.filter = QStringLiteral(
        "AVI File (*.avi)|*.avi|"
        "Video Files (*.avi *.mp4 *.m4v *.mov *.mkv *.webm)|*.avi;*.mp4;*.m4v;*.mov;*.mkv;*.webm|"
        "All Files (*)|*");
    cdgOpen.defaultExtension.clear();
    cdgOpen.multiSelect = true;
    cdgOpen.save = false;
    const toolkit::FileDialogResult result = toolkit::fileDialogs().show(cdgOpen);
    // Playback was stopped before the dialog opened and is not resumed on a cancel.
    if (result.cancelled) return;
    for (const QString& text : playlist::fileListTexts(result.files)) {
        if (!text.isEmpty()) parseFileList(text);
    }
}

// Adds the files of a dialog result text in its order, stopping at a full list.
void PlayList::parseFileList(const QString& result) {
    for (const QString& path : playlist::splitFileList(result)) {
        if (listFull(*w_.lstFiles)) {
            playlist::reportError(playlist::listFullText(path));
            return;
        }
        AddFileToList(path);
    }
}

void PlayList::lstFiles_OLEDragOver(const QMimeData* Data, int& Effect) {
    // Effect is only cleared for a refusal; otherwise the value passed in stands.
    if (!isFileList(Data)) Effect = 0;
}

void PlayList::lstFiles_OLEDragDrop(const QMimeData* Data) {
    if (!isFileList(Data)) return;
    bool refused = false;
    for (const QUrl& url : Data->urls()) {
        const QString path = url.toLocalFile();
        // A URL that is not a local file gives an empty path and ends up refused, as does a
        // folder, even one named like "clips.avi".
        const bool isFile = url.isLocalFile() && !QFileInfo(path).isDir();
        if (isFile && playlist::hasVideoExtension(path)) {
            if (listFull(*w_.lstFiles)) {
                playlist::reportError(playlist::listFullText(path) +
                                      QStringLiteral(" The rest of the drop was not added."));
                // Leaves the loop rather than the method, so items refused before the list filled
                // up are still reported below.
                break;
            }
            AddFileToList(path);
        } else if (isFile && playlist::hasSettingsExtension(path)) {
            links_.OpenSettings(path);
        } else {
            refused = true;
        }
    }
    if (refused) {
        toolkit::messages().msgBox(
            QStringLiteral("Some files not added because they did not have an AVI or Zelmor "
                           "extension"),
            int{toolkit::kOkOnly} | toolkit::kInformation,
            QStringLiteral("Thought you might want to know!"));
    }
}

}  // namespace zelmor
