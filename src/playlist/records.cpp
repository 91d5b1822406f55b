/*
 * Hands out default settings records by index and finds the open entry's record by going from the
 * list's current position through its item data to the table.
 */
#include "playlist/records.h"

#include "playlist/play_list.h"
#include "playlist/settings_files.h"

namespace zelmor {

Records::Records(const PlayList& list, const SettingsFiles& settings)
    : list_(list), settings_(settings) {}

int32_t Records::addRecord() {
    table_.LastSettingsIndex += 1;
    const auto index = static_cast<std::size_t>(table_.LastSettingsIndex);
    table_.FileSettingsTable.resize(index + 1);
    // After forgetRecords, resize keeps the old element 0, so the slot must be reset explicitly.
    table_.FileSettingsTable[index] = FileSettings{};
    return table_.LastSettingsIndex;
}

void Records::forgetRecords() { table_.LastSettingsIndex = -1; }

FileSettings* Records::CurrentRecord() {
    if (list_.currentIndex() < 0 || list_.currentIndex() >= list_.entryCount()) return nullptr;
    return table_.record(list_.entryRecord(list_.currentIndex()));
}

FileSettings* Records::settingsRecord() {
    if (settings_.constantSettings() || list_.currentIndex() < 0) return nullptr;
    return CurrentRecord();
}

}  // namespace zelmor
