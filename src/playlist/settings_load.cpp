// Reading a settings file: the format's reader applies each line to the control panel through
// the panel's sink; the windows come back onto their screens afterwards.

#include "playlist/format/settings_file.h"
#include "playlist/format/settings_format.h"
#include "playlist/settings_files.h"
#include "playlist/settings_panel.h"

namespace zelmor {

void SettingsFiles::OpenSettings(const QString& path) { LoadSettings(path); }

bool SettingsFiles::LoadSettings(const QString& path) {
    const playlist::FileRead file = playlist::readSettingsFile(path);
    if (!file.error.isEmpty()) {
        playlist::reportError(file.error);
        return false;
    }
    const std::unique_ptr<playlist::SettingsSink> sink = links_.makeSink();
    const playlist::ReadResult r = playlist::readSettings(file.bytes, *sink);
    // A window that a settings file put partly or wholly off its screen (a file saved with
    // another monitor layout or scale) comes back onto it; one that fits stays as stored.
    links_.keepWindowsOnScreen();
    switch (r.status) {
        case playlist::ReadStatus::Ok:
            return true;
        case playlist::ReadStatus::NotSettingsFile:
            playlist::reportError(path + QStringLiteral(" is not a proper Zelmor Settings file"));
            return false;
        case playlist::ReadStatus::Error:
            playlist::reportError(
                QStringLiteral("%1, line %2: %3").arg(path).arg(r.line).arg(r.message));
            return false;
    }
    return false;
}

}  // namespace zelmor
