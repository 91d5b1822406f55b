#include "playlist/records.h"

#include "playlist/play_list.h"
#include "playlist/settings_files.h"

namespace zelmor {

Records::Records(PlayerState& state, const PlayList& list, const SettingsFiles& settings)
    : state_(state), list_(list), settings_(settings) {}

FileSettings* Records::CurrentRecord() {
    if (state_.CurrentIndex < 0 || state_.CurrentIndex >= list_.entryCount()) return nullptr;
    return state_.record(list_.entryRecord(state_.CurrentIndex));
}

FileSettings* Records::settingsRecord() {
    if (settings_.constantSettings() || state_.CurrentIndex < 0) return nullptr;
    return CurrentRecord();
}

}  // namespace zelmor
