#pragma once
// What the rate, step and mark controls share, passed in by the control panel: the player
// state, the records, the playback engine above them and the status bar's update. Every call
// through it runs synchronously inside the caller. UI thread only.

#include <functional>

namespace zelmor {

class Records;
struct PlayerState;

namespace controls {

class Playback;

struct ControlContext {
    PlayerState& state;
    Records& records;
    Playback& playback;
    std::function<void()> statusChanged;  // runs UpdateStatusBar, which lies above the controls
};

}  // namespace controls
}  // namespace zelmor
