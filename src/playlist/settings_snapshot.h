#pragma once
// A player record in the settings format's form. UI thread only.

#include "playlist/format/settings_format.h"
#include "playlist/player_state.h"

namespace zelmor::playlist {

SettingsRecord settingsRecord(const FileSettings& record);

}  // namespace zelmor::playlist
