// The command line handed over at the end of start-up.

#include "core/command_line.h"
#include "core/frm_control.h"

namespace zelmor {

// Video files are only listed: nothing is selected, opened or played. Settings files are
// loaded after them, in order; the first becomes the current settings file, which "Save
// Settings" writes back to. With a settings file, /h hides the panel when a display window
// shows a video, and /p starts playback.
void frmControl::parseCommand(const QStringList& args) {
    const CommandLineRequest request = parseCommandLine(args);
    for (const QString& path : request.videoFiles) AddFileToList(path);
    if (request.settingsFiles.isEmpty()) return;
    cdgSettings.fileName = request.settingsFiles.front();
    for (const QString& path : request.settingsFiles) OpenSettings(path);
    const bool displayShown =
        (frmDisplay && frmDisplay->isVisible()) || (frmDisplayFS && frmDisplayFS->isVisible());
    if (request.hide && displayShown) hide();
    if (request.play) PlayFile();
}

}  // namespace zelmor
