// libFuzzer target: the media engine on any file. The input is written to a file, opened,
// sought and played forwards and backwards on a manual clock, so plays need no real time.
// Each input is bounded: a small frame-cache budget, one decoder thread, a small destination
// picture and at most kMaxPlayed frames per play.
//
// What it checks beyond the sanitizers: every picture has an index inside the file and the
// destination size, a play shows its frames in its own direction within its range and raises
// exactly one completion, kDoneSuccessful, ending at its last frame; a play that never
// completes (a hang) is reported after kPlayBound of real time.
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_engine.h"

namespace {

using namespace zelmor::media;
using namespace std::chrono_literals;

constexpr int kMaxPlayed = 24;                    // frames per play
constexpr int kDestWidth = 32, kDestHeight = 24;  // pixels of the converted picture
constexpr std::size_t kCacheBytes = 8u << 20;
constexpr auto kSeekWait = 10ms;  // real time; an undecodable target shows nothing
constexpr auto kPlayBound = 20s;  // real time; far beyond any play of kMaxPlayed frames

[[noreturn]] void fail(const char* what, long a = 0, long b = 0) {
    std::fprintf(stderr, "media engine fuzz: %s (%ld, %ld)\n", what, a, b);
    std::fflush(stderr);
    __builtin_trap();
}

// What the engine's worker-thread callbacks deliver.
class Record {
  public:
    void picture(int index, const QImage& image) {
        if (image.width() != kDestWidth || image.height() != kDestHeight)
            fail("picture at a size not asked for", image.width(), image.height());
        std::lock_guard lock(mutex_);
        pictures_.push_back(index);
        cv_.notify_all();
    }
    void completion(int code) {
        std::lock_guard lock(mutex_);
        completions_.push_back(code);
        cv_.notify_all();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        pictures_.clear();
        completions_.clear();
    }
    std::vector<int> pictures() const {
        std::lock_guard lock(mutex_);
        return pictures_;
    }
    std::vector<int> completions() const {
        std::lock_guard lock(mutex_);
        return completions_;
    }
    // Waits (real time) until pred() holds under the lock, at most `bound`.
    template <class Pred>
    bool waitFor(std::chrono::milliseconds bound, Pred pred) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, bound, [&] { return pred(pictures_, completions_); });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int> pictures_;
    std::vector<int> completions_;
};

Record* record = nullptr;
std::string inputPath;

void seekAndCheck(MediaEngine& engine, int frame) {
    record->clear();
    engine.seek(frame);
    const int target = std::min(frame, engine.length() - 1);
    record->waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kSeekWait),
                    [&](const std::vector<int>& p, const std::vector<int>&) { return !p.empty(); });
    for (int index : record->pictures())
        if (index != target) fail("a seek showed another frame", index, target);
    if (!record->completions().empty()) fail("a seek raised a completion");
}

// Plays from..to on the manual clock, stepping it to each pending deadline, and checks what
// was delivered. `stale` is a seek target whose picture may still arrive before the play's.
void playAndCheck(MediaEngine& engine, ManualClock& clock, int from, int to, int stale) {
    record->clear();
    engine.play(from, to);
    const auto end = std::chrono::steady_clock::now() + kPlayBound;
    while (record->completions().empty()) {
        if (std::chrono::steady_clock::now() > end) fail("a play did not complete", from, to);
        // Returns as soon as a thread waits for a deadline; the play's last frame completes
        // without one, so this then times out once.
        if (auto due = clock.waitForWaiter(1ms)) {
            const auto now = clock.now();
            if (*due > now)
                clock.advance(*due - now);
            else
                std::this_thread::yield();  // the woken waiter has not left yet
        }
    }
    const std::vector<int> codes = record->completions();
    if (codes.size() != 1 || codes[0] != kDoneSuccessful)
        fail("a play raised other than one success", static_cast<long>(codes.size()), codes[0]);
    if (engine.position() != to) fail("a play ended elsewhere", engine.position(), to);
    if (engine.playing()) fail("a completed play still plays");
    const int dir = to >= from ? 1 : -1;
    const int last = engine.length() - 1;
    int previous = -1;
    bool leading = true;  // still before the play's first picture
    for (int index : record->pictures()) {
        if (leading && index == stale) continue;
        leading = false;
        if (index < 0 || index > last) fail("a picture outside the file", index, last);
        if ((index - std::min(from, last)) * dir < 0 || (std::min(to, last) - index) * dir < 0)
            fail("a picture outside the play's range", index, from);
        if (previous >= 0 && (index - previous) * dir <= 0)
            fail("a play showed frames out of order", previous, index);
        previous = index;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The sound thread is a Qt thread with an event loop.
    static QCoreApplication app(*argc, *argv);
    static Record theRecord;
    record = &theRecord;
    const char* tmp = std::getenv("TMPDIR");
    inputPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmor-fuzz-" +
                std::to_string(getpid()) + ".avi";
    // One input file per process, removed when the process ends.
    std::atexit([] { std::remove(inputPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(inputPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    auto clock = std::make_shared<ManualClock>();
    EngineOptions options;
    options.clock = clock;
    options.cacheBytes = kCacheBytes;
    options.decoderThreads = 1;
    options.audio = false;
    auto engine = createFfmpegEngine(options);
    engine->onPicture = [](int index, QImage image) { record->picture(index, image); };
    engine->onCompletion = [](int code) { record->completion(code); };
    engine->setDestinationSize(kDestWidth, kDestHeight);
    if (engine->open(inputPath).code != kErrNone) {
        if (engine->isOpen()) fail("a failed open left the file open");
        return 0;
    }
    const int n = engine->length();
    if (n <= 0) fail("an open file without frames", n);
    if (engine->sourceWidth() <= 0 || engine->sourceHeight() <= 0)
        fail("an open file without a picture size", engine->sourceWidth(), engine->sourceHeight());
    if (engine->nominalRateMilli() <= 0) fail("an open file without a rate");

    const int mid = n / 2;
    seekAndCheck(*engine, mid);
    playAndCheck(*engine, *clock, 0, std::min(n, kMaxPlayed), mid);
    // Backwards from the last frame across GOP edges, then a short forward run from the middle
    // (a seek into a GOP), each at most kMaxPlayed frames.
    playAndCheck(*engine, *clock, n - 1, std::max(0, n - kMaxPlayed), -1);
    engine->setSpeed(Speed::thousandths(2500));
    playAndCheck(*engine, *clock, mid, std::min(n, mid + kMaxPlayed / 2), -1);
    engine->setSpeed(Speed::thousandths(1000));
    seekAndCheck(*engine, n);
    engine->close();
    record->clear();
    return 0;
}
