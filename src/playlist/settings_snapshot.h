#pragma once
// The state a settings file saved now would store, taken from the control panel. The control
// panel and the windowed display pass through the normal window state while their positions
// are taken. UI thread only.

#include "playlist/format/settings_format.h"
#include "playlist/player_state.h"

namespace zelmor {
class frmControl;
}

namespace zelmor::playlist {

SettingsSnapshot settingsSnapshot(frmControl& panel);

// A player record in the format's form.
SettingsRecord settingsRecord(const FileSettings& record);

}  // namespace zelmor::playlist
