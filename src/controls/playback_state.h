#pragma once
// The two views of the play state that the rate, step and transport controls test.
// UI thread only.

namespace zelmor {
class frmControl;
}

namespace zelmor::controls {

// Playing: the media control shows its Pause button (and hides Play).
bool isPlaying(const frmControl& form);
// Running: a stepping timer has a non-zero interval, or the device reports it is playing.
bool isRunning(const frmControl& form);

}  // namespace zelmor::controls
