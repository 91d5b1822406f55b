#pragma once
// A player record in the settings format's form. UI thread only.

#include "playlist/file_settings.h"
#include "playlist/format/settings_format.h"

namespace zelmor::playlist {

SettingsRecord settingsRecord(const FileSettings& record);

}  // namespace zelmor::playlist
