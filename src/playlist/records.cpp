#include "playlist/records.h"

#include "playlist/play_list.h"
#include "playlist/settings_files.h"

namespace zelmor {

Records::Records(PlayerState& state, const PlayList& list, const SettingsFiles& settings)
    : state_(state), list_(list), settings_(settings) {}

FileSettings* Records::CurrentRecord() {
    if (list_.currentIndex() < 0 || list_.currentIndex() >= list_.entryCount()) return nullptr;
    return state_.record(list_.entryRecord(list_.currentIndex()));
}

FileSettings* Records::settingsRecord() {
    if (settings_.constantSettings() || list_.currentIndex() < 0) return nullptr;
    return CurrentRecord();
}

}  // namespace zelmor
