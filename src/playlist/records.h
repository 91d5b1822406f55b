#pragma once
// The settings records of the play list's entries: the one table of them, which only this
// class changes (a record is added with each new list entry, and the table starts again once
// the list is empty); the record of the open entry, and whether the controls may store their
// values into it. UI thread only.

#include "playlist/file_settings.h"

namespace zelmor {

class PlayList;
class SettingsFiles;

class Records {
  public:
    // `list`: the play list, whose entries name their records; `settings`: whose Use
    // Constant Settings mode keeps the records unchanged.
    Records(const PlayList& list, const SettingsFiles& settings);

    // A fresh default record at LastSettingsIndex + 1, which it becomes; returns that index.
    int32_t addRecord();
    // The list is empty: LastSettingsIndex is -1 and the next record added is index 0.
    void forgetRecords();
    // The record whose index is `index` (an entry's item data); null when out of range.
    FileSettings* record(int32_t index) { return table_.record(index); }
    const FileSettings* record(int32_t index) const { return table_.record(index); }
    int32_t lastSettingsIndex() const { return table_.LastSettingsIndex; }
    const FileSettingsTable& fileSettingsTable() const { return table_.FileSettingsTable; }

    // The record of the entry at CurrentIndex (through its item data); null when none.
    FileSettings* CurrentRecord();
    // CurrentRecord, unless Use Constant Settings is checked: where the rate, step and sound
    // controls store their values. Null when they store nothing.
    FileSettings* settingsRecord();

  private:
    RecordTable table_;
    const PlayList& list_;
    const SettingsFiles& settings_;
};

}  // namespace zelmor
