/*
 * Runs an engine on a manual clock and logs its picture and completion callbacks for tests to read
 * as copies. The callbacks append under one mutex, then notify a condition variable that the wait
 * functions sleep on. Those leave the clock alone; the run functions step it to each pending
 * deadline, which lets paced plays move on. Counts run from construction or the last clear.
 */
#include "engine_probe.h"

namespace zelmor::media::test {

namespace {
constexpr auto kBound = std::chrono::seconds(30);
}

EngineProbe::EngineProbe(EngineOptions options, std::shared_ptr<ManualClock> clock)
    : clock_(std::move(clock)) {
    options.clock = clock_;
    options.audio = false;
    engine_ = createFfmpegEngine(options);
    engine_->onPicture = [this](int index, QImage picture) {
        const Delivery d{index, testvideo::readFrameIndex(picture), clock_->now()};
        {
            std::lock_guard lock(mutex_);
            deliveries_.push_back(d);
        }
        cv_.notify_all();
    };
    engine_->onCompletion = [this](int code) {
        {
            std::lock_guard lock(mutex_);
            completions_.push_back(code);
            completedAt_.push_back(clock_->now());
        }
        cv_.notify_all();
    };
}

// Members are destroyed in reverse order of declaration, which would take the mutex and the
// vectors while the engine could still call back into them, hence the explicit reset.
EngineProbe::~EngineProbe() { engine_.reset(); }

std::vector<Delivery> EngineProbe::deliveries() const {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

std::vector<int> EngineProbe::completions() const {
    std::lock_guard lock(mutex_);
    return completions_;
}

std::vector<Clock::duration> EngineProbe::completionTimes() const {
    std::lock_guard lock(mutex_);
    return completedAt_;
}

void EngineProbe::clear() {
    std::lock_guard lock(mutex_);
    deliveries_.clear();
    completions_.clear();
    completedAt_.clear();
}

bool EngineProbe::waitPictures(std::size_t count) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, kBound, [&] { return deliveries_.size() >= count; });
}

bool EngineProbe::waitCompletions(std::size_t count) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, kBound, [&] { return completions_.size() >= count; });
}

// done is called with the mutex held, so it reads the vectors directly and must not lock.
bool EngineProbe::runUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard lock(mutex_);
            if (done()) return true;
        }
        // The short timeout brings the loop back to done() even when nothing waits on the clock.
        if (auto due = clock_->waitForWaiter(std::chrono::milliseconds(20))) {
            const auto now = clock_->now();
            if (*due > now) clock_->advance(*due - now);
        }
    }
    std::lock_guard lock(mutex_);
    return done();
}

bool EngineProbe::runUntilCompletions(std::size_t count) {
    return runUntil([&] { return completions_.size() >= count; });
}

bool EngineProbe::runUntilPictures(std::size_t count) {
    return runUntil([&] { return deliveries_.size() >= count; });
}

std::string fixture(const testvideo::VideoParams& params) { return testvideo::videoPath(params); }

}  // namespace zelmor::media::test
