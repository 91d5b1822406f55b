/*
 * Keeps one reading under a mutex, tagged with the number of the current start, so that heardAt()
 * can extrapolate between the sound thread's ticks.
 */
#include "audio_clock.h"

namespace zelmor::media {

void AudioClock::begin(unsigned long start) {
    std::lock_guard lock(mutex_);
    start_ = start;
    valid_ = false;
}

void AudioClock::publish(unsigned long start, double media, Clock::duration at, double tempo) {
    std::lock_guard lock(mutex_);
    // Drops a late reading of an earlier start once begin() has moved the number on.
    if (start != start_) return;
    valid_ = true;
    media_ = media;
    at_ = at;
    tempo_ = tempo;
}

void AudioClock::end(unsigned long start) {
    std::lock_guard lock(mutex_);
    if (start == start_) valid_ = false;
}

void AudioClock::endAll() {
    std::lock_guard lock(mutex_);
    valid_ = false;
}

std::optional<double> AudioClock::heardAt(Clock::duration now) const {
    std::lock_guard lock(mutex_);
    if (!valid_ || now - at_ > kStale) return std::nullopt;
    // A reading of 12.0 at tempo 2 gives 12.2 after 0.1 s; tempo 0 holds it at 12.0.
    return media_ + std::chrono::duration<double>(now - at_).count() * tempo_;
}

}  // namespace zelmor::media
