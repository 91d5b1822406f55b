#pragma once
// What the rate, step and mark controls share, passed in by the control panel: the mouse
// press among them, the records, the playback engine above them and the status bar's update.
// Every call through it runs synchronously inside the caller. UI thread only.

#include <functional>

namespace zelmor {

class Records;

namespace controls {

class Playback;

// A mouse press on the rate box, the step box or a mark button, and its release: a release
// after a press on any of the three acts as a click of the control it happens on, once. The
// panel holds the one the three controls share; only they change it.
class MousePress {
  public:
    // The last press has been released (true before any press).
    bool released() const { return MouseReleased; }
    void press() { MouseReleased = false; }
    // Ends the pending press: true for the release that ends it, false when none is pending.
    bool release() {
        if (MouseReleased) return false;
        MouseReleased = true;
        return true;
    }

  private:
    bool MouseReleased = true;
};

struct ControlContext {
    MousePress& mouse;
    Records& records;
    Playback& playback;
    std::function<void()> statusChanged;  // runs UpdateStatusBar, which lies above the controls
};

}  // namespace controls
}  // namespace zelmor
