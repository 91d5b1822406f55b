#pragma once
// The sound of the open file during a play. Sound plays only in forward play at the
// nominal speed (1000); at any other speed and backwards the device is silent, since
// resampled or reversed sound is of no use when studying motion frame by frame.
// Called from the presenter thread (start/stop) and the controlling thread (volume).

namespace zelmor::media {

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    // Starts the sound at the time of display frame `frame`; replaces a running start.
    virtual void start(int frame) = 0;
    virtual void stop() = 0;
    virtual void setVolume(int volume) = 0;  // 0 .. 1000
    virtual void setSilent(bool silent) = 0;
};

}  // namespace zelmor::media
