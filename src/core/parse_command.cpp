// The command line handed over at the end of start-up.

#include "core/frm_control.h"
#include "rules/command_line.h"

namespace zelmor {

// Video files are only listed: nothing is selected, opened or played. Settings files are
// loaded after them, in order. With a settings file, /h hides the panel when a display
// window shows a video, and /p starts playback of the video it opened.
void frmControl::parseCommand(const QStringList& args) {
    const CommandLineRequest request = parseCommandLine(args);
    for (const QString& path : request.videoFiles) playlist_->AddFileToList(path);
    if (request.settingsFiles.isEmpty()) return;
    // The first file becomes the current settings file only when it was read whole, so that
    // "Save Settings" never overwrites a file that is not a settings file.
    bool first = true;
    for (const QString& path : request.settingsFiles) {
        if (settings_->LoadSettings(path) && first) settings_->cdgSettings().fileName = path;
        first = false;
    }
    if (request.hide && display_->displayShown()) hide();
    if (request.play && playlist_->currentIndex() >= 0) transport_->PlayFile();
}

}  // namespace zelmor
