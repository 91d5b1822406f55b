// What the decoders do for a single picture and while the player stands still, counted in
// decodes: a seek decodes the frames up to its target and nothing else before its picture
// (an intra-only seek exactly one frame); standing still then fills the GOP shown, the GOP
// before it (intra-only: the frames either side) and the GOP a repeat of the last play starts
// in; the first picture of a play has its decoder alone. And the recycled picture buffers the
// pictures are drawn into.
#include <QImage>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "decoder_pool.h"
#include "demuxer.h"
#include "engine_codecs.h"
#include "engine_probe.h"
#include "frame_cache.h"
#include "picture_ahead.h"
#include "picture_pool.h"
#include "presenter.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

TEST(PicturePool, ABufferComesBackWhenItsLastPictureIsDroppedOnAnyThread) {
    PicturePool& pool = PicturePool::instance();
    const int w = 97, h = 13;  // a size no other test converts at
    const std::size_t before = pool.freeCount(w, h);
    QImage a = pool.take(w, h);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.size(), QSize(w, h));
    EXPECT_EQ(a.format(), QImage::Format_RGB32);
    EXPECT_EQ(a.bytesPerLine() % 64, 0);
    const uchar* pixels = a.constBits();
    QImage copy = a;
    a = QImage();
    EXPECT_EQ(pool.freeCount(w, h), before) << "a copy still holds the buffer";
    std::thread([moved = std::move(copy)]() mutable { moved = QImage(); }).join();
    EXPECT_EQ(pool.freeCount(w, h), before + 1);
    // The next picture of that size is drawn into the same memory; another size is not.
    QImage b = pool.take(w, h);
    EXPECT_EQ(b.constBits(), pixels);
    QImage other = pool.take(w + 1, h);
    EXPECT_NE(other.constBits(), pixels);
    // A picture that is changed by its holder while shared gets its own pixels.
    QImage held = b;
    held.setPixel(0, 0, 0xff123456u);
    EXPECT_NE(held.constBits(), b.constBits());
}

TEST(PicturePool, ReserveReadiesOneBufferAndFreeBuffersStayWithinTheMostHeldUntilSettled) {
    PicturePool& pool = PicturePool::instance();
    const int w = 61, h = 7;
    std::vector<QImage> taken;
    while (pool.freeCount(w, h) > 0) taken.push_back(pool.take(w, h));  // empty it
    pool.reserve(w, h);
    EXPECT_EQ(pool.freeCount(w, h), 1u);
    pool.reserve(w, h);
    EXPECT_EQ(pool.freeCount(w, h), 1u);  // one is enough
    // A play's pictures rise and fall: what they held at most stays for the next rise.
    for (std::size_t i = 0; i < PicturePool::kMaxFree + 3; ++i) taken.push_back(pool.take(w, h));
    const std::size_t held = taken.size();
    taken.clear();
    EXPECT_EQ(pool.freeCount(w, h), held);
    for (std::size_t i = 0; i < held; ++i) taken.push_back(pool.take(w, h));
    EXPECT_EQ(pool.freeCount(w, h), 0u) << "the next rise took no new buffer";
    taken.clear();
    // Standing still, the floor; the most held starts anew.
    pool.settle();
    EXPECT_EQ(pool.freeCount(w, h), PicturePool::kMaxFree);
    for (std::size_t i = 0; i < PicturePool::kMaxFree + 1; ++i) taken.push_back(pool.take(w, h));
    pool.settle();
    taken.clear();
    EXPECT_EQ(pool.freeCount(w, h), PicturePool::kMaxFree + 1);
    pool.settle();
    EXPECT_EQ(pool.freeCount(w, h), PicturePool::kMaxFree);
}

// A presenter over a pool of decoders on one generated file, recording for each picture the
// decodes done by the time it was delivered.
struct Still {
    Still(const testvideo::VideoParams& params, int decoders, std::size_t budget = 256u << 20)
        : cache(budget) {
        EXPECT_EQ(Demuxer::open(fixture(params), &demuxer).code, kErrNone);
        pool = std::make_unique<DecoderPool>(*demuxer, cache, decoders, 1);
        std::string error;
        EXPECT_TRUE(pool->open(&error)) << error;
        PresenterCallbacks callbacks{[this](int index, QImage) {
                                         std::lock_guard lock(mutex);
                                         shown.push_back({index, pool->decoded()});
                                         cv.notify_all();
                                     },
                                     [](int) {}};
        presenter =
            std::make_unique<Presenter>(*demuxer, cache, *pool, steadyClock(), callbacks, nullptr);
        pool->start();
        presenter->start();
    }
    // Waits for the picture of `index`; the decodes done when it came. A seek play tick with a
    // stride; one that wraps to `repeat` past its end.
    long long seek(int index, int stride = 0, int repeat = -1) {
        Command seek{Command::Seek, index, index, stride};
        seek.repeat = repeat;
        presenter->submit(seek);
        std::unique_lock lock(mutex);
        const bool came = cv.wait_for(lock, std::chrono::seconds(30), [&] {
            return !shown.empty() && shown.back().first == index;
        });
        EXPECT_TRUE(came) << "no picture of " << index;
        return came ? shown.back().second : -1;
    }
    // Waits until every frame of [first, end) is cached.
    bool holds(int first, int end) {
        return zelmor::test::waitFor([&] {
            for (int f = first; f < end; ++f)
                if (!cache.contains(f)) return false;
            return true;
        });
    }

    std::unique_ptr<Demuxer> demuxer;
    FrameCache cache;
    std::unique_ptr<DecoderPool> pool;
    std::unique_ptr<Presenter> presenter;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<int, long long>> shown;  // index, decodes by then
};

class StandingStill : public ::testing::TestWithParam<CodecCase> {};

TEST_P(StandingStill, ASeekDecodesUpToItsTargetAloneThenTheGopShownAndTheOneBefore) {
    const testvideo::VideoParams& params = GetParam().params;
    skipWithoutEncoder(params);
    const int decoders = 3;
    Still s(params, decoders);
    const int target = std::min(params.frames - 1, 2 * params.gop + params.gop / 2);
    const auto [first, end] = s.pool->gopRange(target);
    const long long decodes = s.seek(target);
    const bool intraOnly = s.pool->intraOnly();
    if (intraOnly) {
        EXPECT_EQ(decodes, 1) << "an intra-only seek decodes its frame and nothing else";
    } else {
        // From the keyframe to the target on one decoder; open GOPs also output the
        // pictures that lead the keyframe in decode order.
        const long long most = target - first + 1 + params.bframes;
        EXPECT_GE(decodes, target - first + 1);
        EXPECT_LE(decodes, most) << "another decoder worked while the target was awaited";
    }
    // Standing still: the GOP shown, then the GOP before it (the budget holds both);
    // intra-only, the frames either side of the one shown.
    const int before = s.pool->gopRange(first - 1).first;
    EXPECT_TRUE(s.holds(first, end));
    EXPECT_TRUE(s.holds(before, first));
    if (intraOnly) {
        const bool last = end == params.frames;  // no frame after it
        if (!last) {
            EXPECT_TRUE(s.holds(end, end + 1));
        }
        EXPECT_EQ(s.pool->decoded(), last ? 2 : 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, StandingStill, ::testing::ValuesIn(codecCases()), caseName);

// After a play, standing on its last frame: the GOP shown, the one before it, and the GOP the
// play started in, so that a repeat of the play (a wrap to the mark it started at) shows its
// first picture at once, without decoding it. Backwards and forwards.
TEST_P(StandingStill, AfterAPlayTheGopItStartedInIsDecodedForARepeat) {
    const testvideo::VideoParams& params = GetParam().params;
    skipWithoutEncoder(params);
    const int last = params.frames - 1;
    for (const auto& [from, to] : {std::pair{last, last / 3}, std::pair{1, last - 2}}) {
        SCOPED_TRACE(::testing::Message() << "play " << from << " to " << to);
        Still s(params, 2);
        s.presenter->setSpeed(Speed::thousandths(1 << 30));  // untimed
        s.presenter->submit(Command{Command::Play, from, to});
        ASSERT_TRUE(zelmor::test::waitFor([&] {
            std::lock_guard lock(s.mutex);
            return !s.shown.empty() && s.shown.back().first == to;
        }));
        const auto [first, end] = s.pool->gopRange(to);
        const auto [startFirst, startEnd] = s.pool->gopRange(from);
        EXPECT_TRUE(s.holds(first, end));
        if (first > 0) {
            EXPECT_TRUE(s.holds(s.pool->gopRange(first - 1).first, first));
        }
        EXPECT_TRUE(s.holds(startFirst, startEnd)) << "the GOP of " << from;
        // The repeat shows its first picture from what standing still decoded. Paced slowly,
        // so that it is still on its first frames when this is read (its end would stand
        // still and decode them again).
        const int before = s.pool->timesDecoded(from);
        const std::size_t shown = [&] {
            std::lock_guard lock(s.mutex);
            return s.shown.size();
        }();
        s.presenter->setSpeed(Speed::thousandths(50));
        s.presenter->submit(Command{Command::Play, from, to});
        ASSERT_TRUE(zelmor::test::waitFor([&] {
            std::lock_guard lock(s.mutex);
            return s.shown.size() > shown && s.shown[shown].first == from;
        }));
        EXPECT_EQ(s.pool->timesDecoded(from), before) << "the repeat decoded " << from << " again";
        s.presenter->submit(Command{Command::Stop});
    }
}

// Standing mid-GOP on a budget that holds the GOP shown and the top quarter of the GOP before,
// not both GOPs whole (4K with GOPs of 250 in 6 GB): the GOP shown and that top are filled, so a
// backward seek play from there crosses into the GOP before without waiting for a pass; the
// rest of the GOP before waits for the play, and no frame is decoded more than twice.
TEST(StandingStillTightBudget, MidGopTheTopOfTheGopBeforeIsFilledBesideTheGopShown) {
    const testvideo::VideoParams params{160, 120, 25, 1, 120, testvideo::Codec::Mpeg4, 40, 0};
    std::size_t frameBytes = 0;  // of a decoded picture, with the decoder's padding
    {
        Still probe(params, 1);
        probe.seek(0);
        frameBytes = media::frameBytes(*probe.cache.waitFor(0, [] { return false; }));
    }
    for (const int decoders : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << decoders << " decoders");
        // 56 frames to plan with beside those in flight: 40 + 10, not 80.
        Still s(params, decoders, frameBytes * (56 * 8 / 7 + 16));
        s.seek(90);
        EXPECT_TRUE(s.holds(80, 120)) << "the GOP shown";
        EXPECT_TRUE(s.holds(70, 80)) << "the top quarter of the GOP before";
        ASSERT_TRUE(zelmor::test::waitFor([&] { return s.pool->idle(); }));
        for (int f = 40; f < 70; ++f) {
            EXPECT_FALSE(s.cache.contains(f)) << "frame " << f << ": the play's, once it has room";
            EXPECT_EQ(s.pool->timesDecoded(f), 1) << "frame " << f;
        }
        EXPECT_LE(s.cache.bytes(), s.cache.budget());
        for (int f = 89; f >= 0; --f) s.seek(f, -1);
        for (int f = 0; f < 90; ++f) EXPECT_LE(s.pool->timesDecoded(f), 2) << "frame " << f;
    }
}

// GOPs longer than the frames standing still decodes ahead of the one shown: the GOP before
// and the rest of the GOP shown are filled, whichever comes first, each frame decoded once
// (one decoder standing on a keyframe leaves its pass for the GOP before and decodes that
// keyframe again when it comes back).
TEST(StandingStillLongGop, TheGopBeforeAndTheRestOfTheGopShownAreFilledOnce) {
    const testvideo::VideoParams params{160, 120, 25, 1, 120, testvideo::Codec::Mpeg4, 60, 0};
    struct Case {
        int target, decoders;
        long long seekDecodes, most;
    };
    for (const Case& c :
         {Case{60, 1, 1, 121}, Case{60, 2, 1, 120}, Case{70, 1, 11, 120}, Case{70, 2, 11, 120}}) {
        SCOPED_TRACE(::testing::Message()
                     << "frame " << c.target << ", " << c.decoders << " decoders");
        Still s(params, c.decoders);
        EXPECT_EQ(s.seek(c.target), c.seekDecodes);
        EXPECT_TRUE(s.holds(0, 60));
        EXPECT_TRUE(s.holds(60, 120));
        EXPECT_LE(s.pool->decoded(), c.most);
    }
}

// Standing still, the pictures of a step either way are converted by the decoders: a step
// shows its picture at once, and the picture it replaces is one step away. On a long-GOP file
// from the first frame of a GOP (the step back needs the GOP before) and on an intra-only one
// (each step's frame is a file's unit of its own).
TEST(StandingStillSteps, AStepEitherWayIsConvertedAhead) {
    const int w = 203, h = 151;  // above the source's: frames stay as decoded
    for (const testvideo::Codec codec : {testvideo::Codec::Mpeg4, testvideo::Codec::Mjpeg}) {
        const testvideo::VideoParams params{160, 120, 25, 1, 120, codec, 60, 0};
        for (int decoders : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message()
                         << testvideo::codecName(codec) << ", " << decoders << " decoders");
            Still s(params, decoders);
            s.presenter->setDestinationSize(w, h);
            s.seek(60);
            PictureAhead& ahead = s.pool->ahead();
            EXPECT_TRUE(zelmor::test::waitFor([&] { return ahead.holds(59) && ahead.holds(61); }));
            s.seek(59);
            EXPECT_FALSE(ahead.holds(59)) << "the step converted its picture again";
            // The picture the step replaced is one step away again.
            EXPECT_TRUE(zelmor::test::waitFor([&] { return ahead.holds(58) && ahead.holds(60); }));
            EXPECT_EQ(s.pool->timesDecoded(59), 1);
        }
    }
}

// A seek play that wraps to another GOP once past its end (a loop: forwards to a mark before
// it, backwards to one after it) has the frames it shows first from there decoded and kept
// while its ticks go on, so that the wrap and the ticks after it decode nothing. The GOP
// wrapped to is neither one the ticks pass nor the one before where they start, which
// standing still fills anyway.
TEST(SeekPlayWrap, ALoopingSeekPlayDecodesWhereItWrapsToAhead) {
    const testvideo::VideoParams params{160, 120, 25, 1, 120, testvideo::Codec::Mpeg4, 40, 0};
    struct Case {
        int start, stride, wrap;
    };
    constexpr int kTicks = 5;
    for (const Case& c : {Case{85, 2, 20}, Case{35, -2, 100}}) {
        SCOPED_TRACE(::testing::Message() << "stride " << c.stride);
        Still s(params, 2);
        s.seek(c.start);
        for (int tick = 1; tick <= kTicks; ++tick)
            s.seek(c.start + tick * c.stride, c.stride, c.wrap);
        // The wrap's GOP from the wrap on, its pass over: standing still after the wrap fills
        // the rest of that GOP, and a pass still running would have it decode these again.
        const auto [first, end] = s.pool->gopRange(c.wrap);
        EXPECT_TRUE(c.stride > 0 ? s.holds(c.wrap, end) : s.holds(first, c.wrap + 1));
        std::vector<int> decodes;  // of the wrap and the ticks after it, before the wrap
        for (int tick = 0; tick <= kTicks; ++tick)
            decodes.push_back(s.pool->timesDecoded(c.wrap + tick * c.stride));
        s.seek(c.wrap);
        for (int tick = 1; tick <= kTicks; ++tick)
            s.seek(c.wrap + tick * c.stride, c.stride, c.wrap);
        for (int tick = 0; tick <= kTicks; ++tick) {
            const int frame = c.wrap + tick * c.stride;
            EXPECT_EQ(s.pool->timesDecoded(frame), decodes[tick]) << frame << " decoded again";
        }
    }
}

// The first picture of a play at its own rate is decoded with the cores to its decoder alone:
// the decoders of the GOPs before it start once it is there.
TEST(PlayStart, TheFirstPictureOfAReversePlayIsDecodedAlone) {
    const testvideo::VideoParams params{640, 480, 25, 1, 120, testvideo::Codec::Mpeg4, 40, 0};
    Still s(params, 3);
    s.presenter->submit(Command{Command::Play, 119, 0});
    std::unique_lock lock(s.mutex);
    ASSERT_TRUE(s.cv.wait_for(lock, std::chrono::seconds(30), [&] { return !s.shown.empty(); }));
    EXPECT_EQ(s.shown.front().first, 119);
    // Its pass is 40 frames; the others would have decoded as many each by then. A margin for
    // what they decode between its arrival and its delivery on a loaded machine.
    EXPECT_LE(s.shown.front().second, 40 + 20);
}

// Intra-only with several decoders, the presenter decodes the first picture of a seek or a
// watched play on its own thread (Want::firstHere), unless the frame's decoder works on it
// already: decoded once either way, never by both, also when a step back right after arriving
// comes while the decoder fills in the frames either side of the one shown.
const testvideo::VideoParams kSmallMjpeg{160, 120, 15, 1, 30, testvideo::Codec::Mjpeg, 12, 0};

// Three single-threaded decoders of kSmallMjpeg, started, with no presenter: the test's
// thread stands in for the presenter's. pool is null when the file did not open.
struct Decoders {
    Decoders() : cache(64u << 20) {
        if (Demuxer::open(fixture(kSmallMjpeg), &demuxer).code != kErrNone) return;
        pool = std::make_unique<DecoderPool>(*demuxer, cache, 3, 1);
        std::string error;
        if (!pool->open(&error)) {
            ADD_FAILURE() << error;
            pool.reset();
            return;
        }
        pool->start();
    }
    std::unique_ptr<Demuxer> demuxer;
    FrameCache cache;
    std::unique_ptr<DecoderPool> pool;
};

TEST(PresenterDecodes, AFirstPictureUnlessItsDecoderWorksOnIt) {
    Decoders d;
    ASSERT_TRUE(d.pool);
    DecoderPool& pool = *d.pool;
    // No decoder is woken for it: the presenter decodes it.
    Want seek{10, 1, 1, false};
    seek.firstHere = true;
    pool.setWant(seek);
    EXPECT_TRUE(pool.decodeHere(10));
    EXPECT_TRUE(d.cache.contains(10));
    EXPECT_EQ(pool.timesDecoded(10), 1);
    // Its decoder woken for it (the frames beside it are wanted too) has it, or the presenter
    // does, not both.
    Want still{20, 1, 1, true};
    pool.setWant(still);
    pool.decodeHere(20);
    ASSERT_TRUE(zelmor::test::waitFor(
        [&] { return d.cache.contains(19) && d.cache.contains(20) && d.cache.contains(21); }));
    EXPECT_EQ(pool.timesDecoded(20), 1);
    EXPECT_EQ(pool.decoded(), 4) << "frame 10, then 20 and the two beside it";
}

TEST(PresenterDecodes, AStepBackRightAfterArrivingIsDecodedOnce) {
    Still s(kSmallMjpeg, 3);
    for (int f = 2; f < kSmallMjpeg.frames; f += 3) {
        s.seek(f);
        s.seek(f - 1);
        EXPECT_EQ(s.pool->timesDecoded(f - 1), 1) << f - 1;
        EXPECT_EQ(s.pool->timesDecoded(f), 1) << f;
    }
}

TEST(PresenterDecodes, MapsTheNextFramesMemoryUnlessToldToLeaveOff) {
    Decoders d;
    ASSERT_TRUE(d.pool);
    DecoderPool& pool = *d.pool;
    const auto leaveOff = [] { return true; };
    EXPECT_TRUE(pool.warmHere(true));
    EXPECT_TRUE(pool.warmHere(false, leaveOff)) << "nothing stored since: nothing owed";
    ASSERT_TRUE(pool.decodeHere(10));
    EXPECT_FALSE(pool.warmHere(false, leaveOff)) << "left off: still owed";
    EXPECT_TRUE(pool.warmHere(false));
    EXPECT_TRUE(pool.warmHere(false, leaveOff)) << "mapped: nothing owed";
}

TEST(PresenterDecodes, TheFrameBeforeASeeksFrameNext) {
    Still s(kSmallMjpeg, 3);
    // Standing on a frame after a seek, the frame a step back shows is the presenter's to
    // decode; on the first frame there is none, and one cached is not decoded again.
    for (const int f : {9, 0, 20, 21}) {
        const bool cached = s.cache.contains(f - 1);
        s.seek(f);
        ASSERT_TRUE(s.holds(std::max(0, f - 1), f + 2)) << f;
        ASSERT_TRUE(zelmor::test::waitFor([&] { return s.pool->idle(); }));
        if (f > 0) {
            EXPECT_EQ(s.pool->timesDecoded(f - 1), 1) << f - 1;
            if (!cached) {
                EXPECT_EQ(s.pool->timesDecodedHere(f - 1), 1) << f - 1;
            }
        }
        EXPECT_EQ(s.pool->timesDecodedHere(f + 1), 0) << f + 1;
    }
}

}  // namespace
}  // namespace zelmor::media::test
