// Saving a settings file: the panel's snapshot, written through the format module and saved
// without harming the old file.

#include "playlist/format/settings_file.h"
#include "playlist/format/settings_format.h"
#include "playlist/settings_files.h"
#include "playlist/settings_panel.h"
#include "playlist/settings_snapshot.h"
#include "rules/version.h"

namespace zelmor {

namespace {

// Shows at most ten paths and gives the rest as a number, so a long list cannot make the message
// box too tall: 12 paths show ten lines and "... and 2 more", while exactly 10 show no such line.
QString unstoredText(const QStringList& paths) {
    constexpr int kShown = 10;
    QString text = QStringLiteral(
        "These entries were not saved, because a settings file cannot hold a path with a "
        "comma or a line break:\n");
    for (int i = 0; i < paths.size() && i < kShown; ++i) text += u'\n' + paths[i];
    if (paths.size() > kShown)
        text += QStringLiteral("\n... and %1 more").arg(paths.size() - kShown);
    return text;
}

}  // namespace

namespace playlist {

SettingsRecord settingsRecord(const FileSettings& r) {
    // The values are matched by position alone, so this order must follow that of SettingsRecord;
    // two swapped numbers of one type would still compile.
    return {r.FrameRate, r.StepSize, r.SeekMode,   r.InFrame,     r.OutFrame,
            r.Sound,     r.Volume,   r.VideoWidth, r.VideoHeight, r.AspectRatio};
}

}  // namespace playlist

void SettingsFiles::mnuSaveSettings_Click() {
    // Without a current file there is no name to write to, so the other handler does the whole
    // job.
    if (cdgSettings_.fileName.isEmpty()) {
        mnuSaveSettingsAs_Click();
        return;
    }
    const playlist::SettingsSnapshot s = links_.snapshot();
    const playlist::WriteResult written = playlist::writeSettings(s);
    const QString error = playlist::saveSettingsFile(cdgSettings_.fileName, written.bytes);
    if (!error.isEmpty()) {
        playlist::reportError(error);
        return;
    }
    // Reached only after a successful save: the file is already written, and this tells which
    // entries it lacks.
    if (!written.unstored.isEmpty()) playlist::reportError(unstoredText(written.unstored));
}

}  // namespace zelmor
