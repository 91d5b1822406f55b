#pragma once
// Test aid for the engine: records what its worker-thread callbacks deliver, and steps a
// manual clock from one paced frame to the next.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/media_engine.h"
#include "test_video.h"

namespace zelmor::media::test {

struct Delivery {
    int index = -1;         // the index the engine reported
    int shown = -1;         // the index read back from the picture's pixels
    Clock::duration at{0};  // clock time of delivery
};

class EngineProbe {
  public:
    // The engine runs on a manual clock, with a null sound sink unless options give one.
    explicit EngineProbe(EngineOptions options = {},
                         std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>());

    ~EngineProbe();  // closes the engine before the records its callbacks write

    MediaEngine& engine() { return *engine_; }
    ManualClock& clock() { return *clock_; }

    std::vector<Delivery> deliveries() const;
    std::vector<int> completions() const;
    std::vector<Clock::duration> completionTimes() const;  // clock time of each completion
    void clear();

    // Waits (real time, generous bound) until `count` pictures have been delivered in all.
    bool waitPictures(std::size_t count);
    bool waitCompletions(std::size_t count);
    // Advances the manual clock to each pending deadline until `count` completions arrived.
    bool runUntilCompletions(std::size_t count);
    // The same until `count` pictures have been delivered in all.
    bool runUntilPictures(std::size_t count);

  private:
    bool runUntil(const std::function<bool()>& done);

    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<MediaEngine> engine_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Delivery> deliveries_;
    std::vector<int> completions_;
    std::vector<Clock::duration> completedAt_;
};

// The generated file for params (generated on first use).
std::string fixture(const testvideo::VideoParams& params);

}  // namespace zelmor::media::test
