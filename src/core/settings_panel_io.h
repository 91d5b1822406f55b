#pragma once
// The control panel's side of settings files: what a file saved now would store, and the sink
// that applies a file being read to the panel. UI thread only.

#include <memory>

#include "playlist/format/settings_format.h"

namespace zelmor {

class frmControl;

playlist::SettingsSnapshot settingsSnapshot(frmControl& panel);

// Applies each action to the list, the menus, the controls and the windows before the next
// line is read, running their handlers as a user's change would.
std::unique_ptr<playlist::SettingsSink> makePanelSink(frmControl& panel);

}  // namespace zelmor
