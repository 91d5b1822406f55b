#pragma once
// The sound's clock: which moment of the file is being heard now. The sound thread publishes
// what its sink reports; the presenter reads it to pace the picture (the sound is the master
// clock while it plays). Times are seconds of the file (media time) against the engine's
// clock. Thread-safe.

#include <mutex>
#include <optional>

#include "media_engine.h"

namespace zelmor::media {

class AudioClock {
  public:
    // A reading older than this is no longer trusted (the sound stalled or ended).
    static constexpr std::chrono::milliseconds kStale{250};

    // A new start of the sound: nothing is heard of it until its first publish().
    void begin(unsigned long start);
    // Start `start` has media time `media` heard at clock time `at`, running at `tempo` media
    // seconds per second. Readings of an older start are ignored.
    void publish(unsigned long start, double media, Clock::duration at, double tempo);
    // The sound is silent (stopped, or its start ended).
    void end(unsigned long start);
    void endAll();

    // Media time heard at clock time `now`, extrapolated from the last reading; nullopt
    // while no sound is heard or the last reading is stale.
    std::optional<double> heardAt(Clock::duration now) const;

  private:
    mutable std::mutex mutex_;
    unsigned long start_ = 0;
    bool valid_ = false;
    double media_ = 0;
    Clock::duration at_{0};
    double tempo_ = 1;
};

}  // namespace zelmor::media
