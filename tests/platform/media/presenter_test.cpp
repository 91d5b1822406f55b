// The presenter on a real file, with callbacks of the test's own: a command submitted while a
// play shows its picture keeps the position it set; a stop that comes just before a pacing
// wait, or while a replaced play's completion is reported, is not missed (nor, on either
// clock, a wake before a wait); a picture is converted only at a size that was asked for; a
// play frees each frame it has shown, and a backward play at the video's own rate holds no
// more than the GOP shown and the one before it.
#include "platform/media/presenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "engine_codecs.h"
#include "engine_probe.h"
#include "platform/media/demuxer.h"
#include "platform/media/frame_cache.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

// The pieces of an open file as the engine builds them, on a manual clock and without sound.
struct Pipeline {
    Pipeline(const testvideo::VideoParams& params, PresenterCallbacks callbacks,
             std::shared_ptr<ManualClock> manual = std::make_shared<ManualClock>(),
             int decoders = 1)
        : clock(std::move(manual)) {
        const OpenResult r = Demuxer::open(fixture(params), &demuxer);
        EXPECT_EQ(r.code, kErrNone) << r.message;
        cache = std::make_unique<FrameCache>(64u << 20);
        worker = std::make_unique<DecoderPool>(*demuxer, *cache, decoders, 1);
        std::string error;
        EXPECT_TRUE(worker->open(&error)) << error;
        presenter = std::make_unique<Presenter>(*demuxer, *cache, *worker, clock,
                                                std::move(callbacks), nullptr);
    }
    void start() {
        worker->start();
        presenter->start();
    }
    // Starts with pictures at the video's own size.
    void startAtSourceSize() {
        presenter->setDestinationSize(demuxer->width(), demuxer->height());
        start();
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Demuxer> demuxer;
    std::unique_ptr<FrameCache> cache;
    std::unique_ptr<DecoderPool> worker;
    std::unique_ptr<Presenter> presenter;  // destroyed first
};

// What a presenter's callbacks delivered, for tests that wait on it. `beforePicture` and
// `beforeCompletion` run first, on the presenter's thread: a test submits a command at that
// moment with them.
struct Delivered {
    std::function<void(int frame)> beforePicture;
    std::function<void(int code)> beforeCompletion;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> shown;  // frame indexes, in order
    std::vector<int> completions;

    PresenterCallbacks callbacks() {
        PresenterCallbacks c;
        c.picture = [this](int frame, QImage) {
            if (beforePicture) beforePicture(frame);
            std::lock_guard lock(mutex);
            shown.push_back(frame);
            changed.notify_all();
        };
        c.completion = [this](int code) {
            if (beforeCompletion) beforeCompletion(code);
            std::lock_guard lock(mutex);
            completions.push_back(code);
            changed.notify_all();
        };
        return c;
    }
    // Waits (30 s at most) until pred() holds; pred runs under the lock.
    bool wait(const std::function<bool()>& pred) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), pred);
    }
};

TEST(PresenterPosition, ASeekWhileAPlayShowsItsPictureKeepsItsTarget) {
    const testvideo::VideoParams params{160, 120, 15, 1, 30, testvideo::Codec::Mjpeg, 12, 0, false};
    constexpr int kTarget = 20;
    Presenter* presenter = nullptr;
    Delivered d;
    bool first = true;
    d.beforePicture = [&](int) {
        // The seek arrives after the play's check for a newer command, before it moves on.
        if (std::exchange(first, false))
            presenter->submit(Command{Command::Seek, kTarget, kTarget, 0});
    };
    Pipeline pipeline(params, d.callbacks());
    ASSERT_TRUE(pipeline.presenter);
    presenter = pipeline.presenter.get();
    pipeline.startAtSourceSize();

    presenter->submit(Command{Command::Play, 0, params.frames - 1, 0});
    ASSERT_TRUE(d.wait([&] { return d.shown.size() >= 2; }));
    std::lock_guard lock(d.mutex);
    EXPECT_EQ(d.shown, (std::vector<int>{0, kTarget}));
    EXPECT_EQ(presenter->position(), kTarget);
    EXPECT_FALSE(presenter->playing());
}

// A manual clock that runs `beforeWait` once, on the waiting thread, just before its first
// wait begins: the worst moment for a command to arrive.
class ClockWithHook : public ManualClock {
  public:
    std::function<void()> beforeWait;  // set before the presenter starts

    duration waitUntil(duration deadline, WakeCount seen) override {
        if (beforeWait) std::exchange(beforeWait, {})();
        return ManualClock::waitUntil(deadline, seen);
    }
};

// A stop that comes after the play has looked for commands, just before its pacing wait,
// ends the play at once: the clock stands still, so a missed wake would keep it waiting.
TEST(PresenterStop, AStopJustBeforeThePacingWaitEndsThePlay) {
    const testvideo::VideoParams params{160, 120, 15, 1, 30, testvideo::Codec::Mjpeg, 12, 0, false};
    Delivered d;
    auto clock = std::make_shared<ClockWithHook>();
    Pipeline pipeline(params, d.callbacks(), clock);
    ASSERT_TRUE(pipeline.presenter);
    Presenter& presenter = *pipeline.presenter;
    clock->beforeWait = [&] { presenter.submit(Command{Command::Stop}); };
    pipeline.startAtSourceSize();

    presenter.submit(Command{Command::Play, 0, params.frames - 1, 0});
    ASSERT_TRUE(d.wait([&] { return !d.completions.empty(); }))
        << "the play is still waiting for its second frame";
    std::lock_guard lock(d.mutex);
    EXPECT_EQ(d.completions, std::vector<int>{kDoneAborted});
    EXPECT_FALSE(presenter.playing());
}

// A stop submitted while the presenter reports that a play was replaced (its completion
// runs unlocked) ends the play that replaced it: it is not left playing with the stop unread.
TEST(PresenterStop, AStopDuringTheReplacedPlaysCompletionEndsTheNewPlay) {
    const testvideo::VideoParams params{160, 120, 15, 1, 30, testvideo::Codec::Mjpeg, 12, 0, false};
    Presenter* presenter = nullptr;
    Delivered d;
    d.beforeCompletion = [&](int code) {
        if (code == kDoneSuperseded) presenter->submit(Command{Command::Stop});
    };
    Pipeline pipeline(params, d.callbacks());
    ASSERT_TRUE(pipeline.presenter);
    presenter = pipeline.presenter.get();
    pipeline.startAtSourceSize();

    presenter->submit(Command{Command::Play, 0, params.frames - 1, 0});
    ASSERT_TRUE(d.wait([&] { return !d.shown.empty(); }));
    presenter->submit(Command{Command::Play, 10, params.frames - 1, 0});
    ASSERT_TRUE(d.wait([&] { return d.completions.size() >= 2; }))
        << "the second play went on with the stop unread";
    std::lock_guard lock(d.mutex);
    EXPECT_EQ(d.completions, (std::vector<int>{kDoneSuperseded, kDoneAborted}));
    EXPECT_FALSE(presenter->playing());
}

// Both clocks: a wake that comes after the waiter read the wake count, but before it began
// to wait, ends the wait at once. (A rescue wake after 20 s turns a missed one into a failure.)
TEST(Clocks, AWakeBeforeTheWaitBeginsEndsIt) {
    for (const std::shared_ptr<Clock>& clock :
         {steadyClock(), std::shared_ptr<Clock>(std::make_shared<ManualClock>())}) {
        const Clock::WakeCount seen = clock->wakes();
        clock->wake();
        std::atomic<bool> returned{false};
        std::thread rescue([&] {
            for (int i = 0; i < 200 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!returned) clock->wake();
        });
        const auto before = clock->now();
        const auto after = clock->waitUntil(before + std::chrono::hours(1), seen);
        returned = true;
        rescue.join();
        EXPECT_LT(after - before, std::chrono::seconds(10)) << "the wake was missed";
        EXPECT_EQ(clock->wakes(), seen + 1) << "the rescue had to wake it";
    }
}

// The controlling thread changes the destination size over and over while the presenter
// redraws the frame shown at each change.
TEST(PresenterDestination, PicturesHaveOnlyTheSizesAskedFor) {
    const testvideo::VideoParams params{160, 120, 15, 1, 30, testvideo::Codec::Mjpeg, 12, 0, false};
    const QSize sizes[] = {{16, 12}, {40, 30}};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QSize> seen;
    PresenterCallbacks callbacks;
    callbacks.picture = [&](int, QImage picture) {
        std::lock_guard lock(mutex);
        seen.push_back(picture.size());
        changed.notify_all();
    };
    Pipeline pipeline(params, std::move(callbacks));
    ASSERT_TRUE(pipeline.presenter);
    Presenter& presenter = *pipeline.presenter;
    presenter.setDestinationSize(sizes[0].width(), sizes[0].height());
    pipeline.start();
    presenter.submit(Command{Command::Seek, 3, 3, 0});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return !seen.empty(); }));
    }

    // A torn size shows within a few thousand pictures; the bound only keeps a slow build short.
    constexpr std::size_t kPictures = 20000;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 1; std::chrono::steady_clock::now() < end; ++i) {
        presenter.setDestinationSize(sizes[i % 2].width(), sizes[i % 2].height());
        std::lock_guard lock(mutex);
        if (seen.size() >= kPictures) break;
    }
    std::lock_guard lock(mutex);
    EXPECT_GT(seen.size(), 100u);
    for (const QSize& size : seen)
        ASSERT_TRUE(size == sizes[0] || size == sizes[1]) << size.width() << "x" << size.height();
}

// Plays the whole file backwards at its own rate, then forwards, on the manual clock. At each
// picture (read back from its pixels: every frame, in order) the cache holds nothing the play
// has passed (the frame before it in the play at most, which a decoder still working for the
// previous frame may store), and backwards nothing below the GOP before the one shown.
class PresenterMemory : public ::testing::TestWithParam<CodecCase> {};

TEST_P(PresenterMemory, APlayHoldsOnlyTheFramesItShowsNext) {
    const testvideo::VideoParams params = GetParam().params;
    skipWithoutEncoder(params);
    struct Seen {
        int index, shown, low, high, floor;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    std::vector<int> completions;
    Pipeline* pipe = nullptr;
    PresenterCallbacks callbacks;
    callbacks.picture = [&](int frame, QImage picture) {
        const auto [low, high] = pipe->cache->span();
        const int shownFirst = pipe->worker->gopRange(frame).first;
        const int floor = shownFirst > 0 ? pipe->worker->gopRange(shownFirst - 1).first : 0;
        std::lock_guard lock(mutex);
        seen.push_back({frame, testvideo::readFrameIndex(picture), low, high, floor});
    };
    callbacks.completion = [&](int code) {
        std::lock_guard lock(mutex);
        completions.push_back(code);
    };
    Pipeline pipeline(params, std::move(callbacks));
    ASSERT_TRUE(pipeline.presenter);
    pipe = &pipeline;
    pipeline.presenter->setDestinationSize(params.width, params.height);
    pipeline.start();
    const int last = params.frames - 1;
    auto run = [&](int from, int to) {
        {
            std::lock_guard lock(mutex);
            seen.clear();
        }
        const std::size_t before = completions.size();
        pipeline.presenter->submit(Command{Command::Play, from, to, 0});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex);
                if (completions.size() > before) break;
            }
            if (auto due = pipeline.clock->waitForWaiter(std::chrono::milliseconds(20))) {
                const auto now = pipeline.clock->now();
                if (*due > now) pipeline.clock->advance(*due - now);
            }
        }
        std::lock_guard lock(mutex);
        ASSERT_EQ(completions.size(), before + 1);
        EXPECT_EQ(completions.back(), kDoneSuccessful);
        const int dir = to >= from ? 1 : -1;
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(std::abs(to - from) + 1));
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Seen& s = seen[i];
            EXPECT_EQ(s.index, from + dir * static_cast<int>(i));
            EXPECT_EQ(s.shown, s.index);
            if (dir < 0) {
                EXPECT_LE(s.high, s.index + 1) << "frames above " << s.index << " are kept";
                EXPECT_GE(s.low, s.floor) << "frames below the GOP before " << s.index;
            } else {
                EXPECT_GE(s.low, s.index - 1) << "frames below " << s.index << " are kept";
            }
        }
    };
    run(last, 0);
    run(0, last);
}

// A looping play: the player plays again from the mark it started at the moment the play
// completes (here from inside its completion, on the presenter's thread, before standing still
// could decode anything). What such a play and its repeat did, on the manual clock.
struct Loop {
    int from, to;     // the play, repeated from `from`
    int thousandths;  // speed
    int decoders;
};
struct LoopSeen {
    bool wrapped = false;        // the repeat showed its first picture
    int decodedAtEnd = -1;       // times the repeat's first frame was decoded when the play ended
    int decodedAtWrap = -1;      // ... when the repeat showed it
    bool heldMidway = false;     // the repeat's first frame was held halfway through the play
    std::vector<int> strays;     // backwards: frames held above the one shown (and the one
                                 // before it) outside the GOP the repeat starts in
    bool readyBeforeEnd = true;  // that frame was cached before the play's end was due
};

LoopSeen runLoop(const testvideo::VideoParams& params, const Loop& c) {
    const int length = params.frames, last = length - 1;
    const int dir = c.to >= c.from ? 1 : -1;
    const int start = std::min(c.from, last);  // the repeat's first picture
    const int end = std::clamp(c.to, 0, last);
    const int midway = (start + end) / 2;
    LoopSeen seen;
    Pipeline* pipe = nullptr;
    Delivered d;
    std::atomic<bool> repeated{false};
    d.beforePicture = [&](int frame) {
        std::lock_guard lock(d.mutex);
        if (repeated) {
            if (!seen.wrapped && frame == start) {
                seen.decodedAtWrap = pipe->worker->timesDecoded(start);
                seen.wrapped = true;
            }
            return;
        }
        if (frame == midway) seen.heldMidway = pipe->cache->contains(start);
        if (dir > 0) return;
        const auto [first, gopEnd] = pipe->worker->gopRange(start);
        for (int f = frame + 2; f < length; ++f)
            if ((f < first || f >= gopEnd) && pipe->cache->contains(f)) seen.strays.push_back(f);
    };
    Command play{Command::Play, c.from, c.to, 0};
    play.repeat = c.from;
    d.beforeCompletion = [&](int code) {
        if (repeated || code != kDoneSuccessful) return;
        {
            std::lock_guard lock(d.mutex);
            seen.decodedAtEnd = pipe->worker->timesDecoded(start);
        }
        repeated = true;
        pipe->presenter->submit(play);
    };
    Pipeline pipeline(params, d.callbacks(), std::make_shared<ManualClock>(), c.decoders);
    if (!pipeline.presenter) return seen;
    pipe = &pipeline;
    pipeline.presenter->setSpeed(Speed::thousandths(c.thousandths));
    pipeline.startAtSourceSize();
    pipeline.presenter->submit(play);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < until) {
        const auto due = pipeline.clock->waitForWaiter(std::chrono::milliseconds(20));
        bool nearEnd = false;
        {
            // Read while the presenter waits on the clock: what it showed stays put.
            std::lock_guard lock(d.mutex);
            if (seen.wrapped) break;
            nearEnd =
                d.completions.empty() && !d.shown.empty() && std::abs(d.shown.back() - end) <= 1;
        }
        // A deadline already reached is a waiter that has not left the clock yet.
        if (!due || *due <= pipeline.clock->now()) continue;
        // Each frame comes due once the decoders have done what the presenter asked for (the
        // clock is the presenter's, not theirs); the play's last frame once its repeat's first
        // frame is there.
        const bool idle = zelmor::test::waitFor([&] { return pipeline.worker->idle(); },
                                                std::chrono::seconds(60));
        if (nearEnd && !(idle && pipeline.cache->contains(start))) seen.readyBeforeEnd = false;
        pipeline.clock->advance(*due - pipeline.clock->now());
    }
    std::lock_guard lock(d.mutex);
    return seen;
}

void expectAWrapWithoutDecoding(const LoopSeen& seen) {
    EXPECT_TRUE(seen.readyBeforeEnd) << "the repeat's first frame was not decoded ahead";
    ASSERT_TRUE(seen.wrapped) << "the repeat showed no first picture";
    EXPECT_EQ(seen.decodedAtWrap, seen.decodedAtEnd) << "the repeat decoded its first frame";
    EXPECT_TRUE(seen.strays.empty())
        << seen.strays.size() << " frames held, the first " << seen.strays.front();
}

// On every codec and container: the repeat's first picture needs no decode, and a backward
// play holds nothing above the frame shown but the GOP its repeat starts in. Backwards at the
// video's own rate (from the end of the video, as a range marked to its end) and faster, and
// forwards; one decoder and two.
TEST_P(PresenterMemory, ALoopingPlayDecodesItsRepeatsFirstFramesBeforeItEnds) {
    const testvideo::VideoParams params = GetParam().params;
    skipWithoutEncoder(params);
    const int length = params.frames, last = length - 1;
    for (const Loop& c : {Loop{length, 3, 1000, 1}, Loop{length, 3, 1000, 2},
                          Loop{last, 14, 4000, 2}, Loop{5, last, 1000, 1}}) {
        SCOPED_TRACE(::testing::Message() << "play " << c.from << " to " << c.to << " at "
                                          << c.thousandths << ", " << c.decoders << " decoders");
        expectAWrapWithoutDecoding(runLoop(params, c));
    }
}

// A file long enough that a play frees its first frames before it nears its end: they are
// decoded once more, near the end, for the repeat, and not held all the play long.
TEST(PresenterLoop, ALongPlayDecodesItsRepeatsFirstFramesNearItsEnd) {
    const testvideo::VideoParams params{160, 120, 25,   1, 200, testvideo::Codec::Mpeg4,
                                        25,  0,   false};
    for (const Loop& c : {Loop{200, 3, 1000, 1}, Loop{200, 3, 1000, 2}, Loop{199, 3, 4000, 2},
                          Loop{5, 199, 1000, 1}, Loop{5, 200, 4000, 2}}) {
        SCOPED_TRACE(::testing::Message() << "play " << c.from << " to " << c.to << " at "
                                          << c.thousandths << ", " << c.decoders << " decoders");
        const LoopSeen seen = runLoop(params, c);
        EXPECT_FALSE(seen.heldMidway) << "the repeat's first frame was held all along";
        expectAWrapWithoutDecoding(seen);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, PresenterMemory, ::testing::ValuesIn([] {
                             std::vector<CodecCase> cases;
                             for (const CodecCase& c : codecCases())
                                 if (std::string(c.name) == "mjpeg" ||
                                     std::string(c.name) == "mpeg4" ||
                                     std::string(c.name) == "h264" ||
                                     std::string(c.name) == "h264_mkv")
                                     cases.push_back(c);
                             return cases;
                         }()),
                         caseName);

}  // namespace
}  // namespace zelmor::media::test
