#pragma once
// The sound of the open file during a play. Sound plays in forward play at speeds from 500
// to 2000 thousandths (rounded down) of the nominal rate, at its own pitch; backwards and at
// other speeds the device is silent. While it plays, its clock is the master clock of the picture.
// Called from the presenter thread (start, stop, heardAt) and the controlling thread
// (volume, silent).

#include <optional>

#include "media_engine.h"

namespace zelmor::media {

class AudioPlayer {
  public:
    static constexpr int kMinSpeed = 500;   // thousandths
    static constexpr int kMaxSpeed = 2000;  // thousandths
    static bool sounds(Speed speed) {
        const int t = speed.thousandthsRoundedDown();
        return t >= kMinSpeed && t <= kMaxSpeed;
    }

    virtual ~AudioPlayer() = default;
    // Starts the sound at `seconds` into the file at `tempo` times its own speed; replaces a
    // running start. Asynchronous: heardAt() gives nothing until the sound is heard.
    virtual void start(double seconds, double tempo) = 0;
    virtual void stop() = 0;
    // Seconds into the file of the sound heard at clock time `now`, or nullopt while no sound
    // of the current start is heard.
    virtual std::optional<double> heardAt(Clock::duration now) const = 0;
    virtual void setVolume(int volume) = 0;  // 0 .. 1000
    virtual void setSilent(bool silent) = 0;
};

}  // namespace zelmor::media
