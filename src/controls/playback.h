#pragma once
// The playback engine as the controls see it: the calls the rate, step and mark controls make
// into the transport above them. The control panel passes its implementation in. Every call
// runs synchronously inside the caller, so a control's handler may run other handlers (a
// stop, a play, a seek and their status changes) before it goes on. UI thread only.

#include <cstdint>

#include "controls/open_video.h"

namespace zelmor::controls {

class Playback {
  public:
    // The open video's facts, which only the transport writes.
    virtual const OpenVideo& openVideo() const = 0;
    // The media control shows its Pause button (and hides Play).
    virtual bool isPlaying() = 0;
    // A stepping timer has a non-zero interval, or the device reports it is playing.
    virtual bool isRunning() = 0;
    virtual void PlayFile() = 0;
    virtual void StopFile() = 0;
    // Seeks the device to a frame held within the marked range.
    virtual void SeekFrame(int32_t framenum) = 0;
    // Gives the device and the running stepping timer the rate shown.
    virtual void SetFrameRate() = 0;
    // The position slider takes the frame the device stands at, unless updates are off.
    virtual void FollowDevicePosition() = 0;
    // The transport buttons' handlers, which the rate control runs as a click would.
    virtual void mciControl_PlayClick(bool& Cancel) = 0;
    virtual void mciControl_PauseClick(bool& Cancel) = 0;
    // The device plays the video itself (its mode is play); stepping play does not count.
    virtual bool devicePlaying() const = 0;
    // The open video's length and the device's position, in frames; 0 while it is closed.
    virtual int length() const = 0;
    virtual int devicePosition() const = 0;
    // The frames the media control's own Step and Back would move (at least 1).
    virtual void setDeviceStepSize(int frames) = 0;
    // The device's periodic status updates stop (while the position slider is moved), and
    // start again every StatusInterval ms.
    virtual void pauseStatusUpdates() = 0;
    virtual void resumeStatusUpdates() = 0;

  protected:
    ~Playback() = default;
};

}  // namespace zelmor::controls
