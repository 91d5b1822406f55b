#pragma once
// The settings records of the play list's entries, as the controls reach them: the record of
// the open entry, and whether the controls may store their values into it. UI thread only.

#include "playlist/player_state.h"

class QAction;

namespace zelmor::toolkit {
class FileList;
}

namespace zelmor {

class Records {
  public:
    // `list`: the play list, whose entries' item data index the records;
    // `useConstantSettings`: the menu item whose check mark keeps the records unchanged.
    Records(PlayerState& state, const toolkit::FileList& list, const QAction& useConstantSettings);

    // The record of the entry at CurrentIndex (through its item data); null when none.
    FileSettings* CurrentRecord();
    // CurrentRecord, unless Use Constant Settings is checked: where the rate, step and sound
    // controls store their values. Null when they store nothing.
    FileSettings* settingsRecord();

  private:
    PlayerState& state_;
    const toolkit::FileList& list_;
    const QAction& useConstantSettings_;
};

}  // namespace zelmor
