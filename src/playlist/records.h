#pragma once
// The settings records of the play list's entries, as the controls reach them: the record of
// the open entry, and whether the controls may store their values into it. UI thread only.

#include "playlist/player_state.h"

namespace zelmor {

class PlayList;
class SettingsFiles;

class Records {
  public:
    // `list`: the play list, whose entries name their records; `settings`: whose Use
    // Constant Settings mode keeps the records unchanged.
    Records(PlayerState& state, const PlayList& list, const SettingsFiles& settings);

    // The record of the entry at CurrentIndex (through its item data); null when none.
    FileSettings* CurrentRecord();
    // CurrentRecord, unless Use Constant Settings is checked: where the rate, step and sound
    // controls store their values. Null when they store nothing.
    FileSettings* settingsRecord();

  private:
    PlayerState& state_;
    const PlayList& list_;
    const SettingsFiles& settings_;
};

}  // namespace zelmor
