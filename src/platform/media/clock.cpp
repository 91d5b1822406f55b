// The steady clock of the product and the manual clock of the tests. Both can be woken
// early by wake(), which a stop or a new command uses to interrupt a pacing wait.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "media_engine.h"

namespace zelmor::media {

namespace {

class SteadyClock : public Clock {
  public:
    duration now() const override {
        return std::chrono::duration_cast<duration>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    WakeCount wakes() const override {
        std::lock_guard lock(mutex_);
        return wakes_;
    }

    // Returns when the deadline has come or the wake count differs from `seen`, whichever is
    // first, and gives the time at that moment. A wake() that falls between the caller's wakes()
    // and this call is therefore not lost: with `seen` 4 and wakes_ already 5, the wait ends at
    // once.
    duration waitUntil(duration deadline, WakeCount seen) override {
        std::unique_lock lock(mutex_);
        const auto until = std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline));
        cv_.wait_until(lock, until, [&] { return wakes_ != seen || now() >= deadline; });
        return now();
    }

    void wake() override {
        {
            // The count changes under the mutex, so a waiter cannot test it, miss the change and
            // then fall asleep past the notification.
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        cv_.notify_all();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    WakeCount wakes_ = 0;
};

}  // namespace

std::shared_ptr<Clock> steadyClock() { return std::make_shared<SteadyClock>(); }

// One condition variable serves both the threads in waitUntil() and those in waitForWaiter(),
// hence notify_all() throughout: waking a single thread could pick one whose condition does not
// hold.
struct ManualClock::State {
    mutable std::mutex mutex;
    std::condition_variable cv;
    duration now{0};
    WakeCount wakes = 0;
    std::vector<duration> deadlines;  // of the threads blocked in waitUntil
};

std::shared_ptr<ManualClock::State> ManualClock::makeState() { return std::make_shared<State>(); }

Clock::duration ManualClock::now() const {
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

Clock::WakeCount ManualClock::wakes() const {
    std::lock_guard lock(state_->mutex);
    return state_->wakes;
}

Clock::duration ManualClock::waitUntil(duration deadline, WakeCount seen) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    // A wait that is already over returns before its deadline is listed, so pendingDeadline() and
    // waitForWaiter() do not see it.
    if (s.now >= deadline || s.wakes != seen) return s.now;
    s.deadlines.push_back(deadline);
    s.cv.notify_all();  // pendingDeadline() watchers
    s.cv.wait(lock, [&] { return s.wakes != seen || s.now >= deadline; });
    // Two threads may wait for the same deadline; each removes one equal entry, so the other
    // thread's stays listed.
    s.deadlines.erase(std::find(s.deadlines.begin(), s.deadlines.end(), deadline));
    return s.now;
}

void ManualClock::wake() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->wakes;
    }
    state_->cv.notify_all();
}

void ManualClock::advance(duration d) {
    {
        std::lock_guard lock(state_->mutex);
        state_->now += d;
    }
    // Each waiter tests its own deadline again. An entry stays in the list until its thread has
    // run and removed it.
    state_->cv.notify_all();
}

std::optional<Clock::duration> ManualClock::pendingDeadline() const {
    std::lock_guard lock(state_->mutex);
    if (state_->deadlines.empty()) return std::nullopt;
    return *std::min_element(state_->deadlines.begin(), state_->deadlines.end());
}

// The timeout runs in real time, not in the time of this clock, and a thread that is already
// waiting ends the call at once. Gives the earliest deadline, or nullopt when no thread came to
// wait.
std::optional<Clock::duration> ManualClock::waitForWaiter(std::chrono::milliseconds timeout) const {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.cv.wait_for(lock, timeout, [&] { return !s.deadlines.empty(); });
    if (s.deadlines.empty()) return std::nullopt;
    return *std::min_element(s.deadlines.begin(), s.deadlines.end());
}

}  // namespace zelmor::media
