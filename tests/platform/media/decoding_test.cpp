// The frame cache's budget and eviction, and the decoder thread's keep rules and open-GOP
// counting, on real files; plays on one decoder or several show every frame in order and,
// within the budget, decode each frame once.
#include <thread>

#include "decode_worker.h"
#include "decoder_pool.h"
#include "demuxer.h"
#include "engine_codecs.h"
#include "engine_probe.h"
#include "frame_cache.h"
#include "paced_reverse.h"
#include "picture_converter.h"
#include "presenter.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

constexpr std::size_t kFrame = 1000;  // bytes of each synthetic frame

SharedFrame frameOf(std::size_t bytes) {
    FramePtr f = makeFrame();
    f->buf[0] = av_buffer_alloc(bytes);
    return shareFrame(std::move(f));
}

std::vector<int> cached(const FrameCache& cache, int upTo) {
    std::vector<int> out;
    for (int i = 0; i <= upTo; ++i)
        if (cache.contains(i)) out.push_back(i);
    return out;
}

TEST(FrameCache, KeepsToItsBudgetAndAlwaysTakesAFirstFrame) {
    FrameCache cache(3 * kFrame + kFrame / 2);
    cache.setFocus(0, 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.put(i, frameOf(kFrame)));
    EXPECT_FALSE(cache.put(3, frameOf(kFrame)));  // every cached frame is nearer the focus
    EXPECT_FALSE(cache.wouldKeep(3, kFrame));
    EXPECT_EQ(cached(cache, 9), (std::vector<int>{0, 1, 2}));
    EXPECT_LE(cache.bytes(), cache.budget());

    FrameCache tiny(kFrame / 2);
    EXPECT_TRUE(tiny.put(5, frameOf(kFrame)));
    EXPECT_TRUE(tiny.contains(5));

    // A reserve for frames in flight shrinks the budget, never below its floor.
    FrameCache reserved(8 * kFrame);
    reserved.setReserve(0, kFrame);
    reserved.setReserve(1, 2 * kFrame);
    EXPECT_EQ(reserved.budget(), 5 * kFrame);
    reserved.setReserve(0, 100 * kFrame);
    EXPECT_EQ(reserved.budget(), 8 * kFrame / FrameCache::kMinShare);
}

TEST(FrameCache, EvictsBehindTheFocusFirstThenFarthestAhead) {
    struct Case {
        const char* what;
        int focus, direction;
        std::vector<int> before;
        int put;
        bool kept;
        std::vector<int> after;
    };
    const std::vector<Case> cases = {
        {"forwards: the frame behind goes", 6, 1, {5, 6, 7}, 8, true, {6, 7, 8}},
        {"backwards: the frame behind goes", 6, -1, {5, 6, 7}, 4, true, {4, 5, 6}},
        {"forwards: farthest ahead goes", 6, 1, {6, 7, 9}, 8, true, {6, 7, 8}},
        {"backwards: farthest ahead goes", 6, -1, {2, 5, 6}, 4, true, {4, 5, 6}},
        {"neither way: farthest goes", 6, 0, {3, 6, 7}, 5, true, {5, 6, 7}},
        {"refused when less useful", 6, -1, {4, 5, 6}, 2, false, {4, 5, 6}},
        {"behind is refused when full", 6, 1, {6, 7, 8}, 5, false, {6, 7, 8}},
    };
    for (const Case& c : cases) {
        FrameCache cache(3 * kFrame);
        cache.setFocus(c.focus, 0);
        for (int i : c.before) ASSERT_TRUE(cache.put(i, frameOf(kFrame))) << c.what;
        cache.setFocus(c.focus, c.direction);
        EXPECT_EQ(cache.put(c.put, frameOf(kFrame)), c.kept) << c.what;
        EXPECT_EQ(cached(cache, 20), c.after) << c.what;
    }

    // A frame that needs every cached frame gone, taken from both ends (the nearer first).
    FrameCache both(3 * kFrame);
    both.setFocus(6, 0);
    for (int i : {5, 8}) ASSERT_TRUE(both.put(i, frameOf(kFrame)));
    EXPECT_TRUE(both.put(6, frameOf(3 * kFrame)));
    EXPECT_EQ(cached(both, 20), std::vector<int>{6});
    EXPECT_EQ(both.bytes(), 3 * kFrame);

    FrameCache cache(10 * kFrame);
    for (int i = 0; i < 10; ++i) cache.put(i, frameOf(kFrame));
    cache.setFocus(6, -1);
    cache.dropBehind(2);  // backwards, "behind" is above the focus
    EXPECT_EQ(cached(cache, 20), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cache.reclaimable(), kFrame + 2 * kFrame);  // the free budget, and 7 and 8
}

// A damaged Matroska file whose decoder gives a picture with an earlier index than its pass
// has reached: the pass goes on (the frames it cannot produce are marked bad) and the play
// completes, instead of seeking the same keyframe again for ever.
TEST(DecodeWorkerDamaged, APictureWithAnEarlierIndexDoesNotRestartThePassForEver) {
    EngineOptions options;
    options.cacheBytes = 8u << 20;
    options.decoderThreads = 1;
    EngineProbe probe(options);
    MediaEngine& engine = probe.engine();
    ASSERT_EQ(engine.open(ZELMOR_DAMAGED_DIR "/mkv_index_goes_back.mkv").code, kErrNone);
    engine.setDestinationSize(32, 24);
    engine.seek(engine.length() / 2);
    engine.play(0, engine.length());
    ASSERT_TRUE(probe.runUntilCompletions(1));
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneSuccessful});
}

TEST(FrameCache, MarkBadReleasesWaitersAndAFramePutLaterClearsIt) {
    FrameCache cache(4 * kFrame);
    SharedFrame got = frameOf(1);
    std::thread waiter([&] { got = cache.waitFor(3, [] { return false; }); });
    while (cache.awaited() != 3) std::this_thread::yield();
    cache.markBad(3);
    waiter.join();
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(cache.isBad(3));
    EXPECT_TRUE(cache.put(3, frameOf(kFrame)));
    EXPECT_FALSE(cache.isBad(3));
    EXPECT_NE(cache.waitFor(3, [] { return true; }), nullptr);
}

// A demuxer, cache and decoder thread on one generated file.
struct Decoding {
    explicit Decoding(const testvideo::VideoParams& params, std::size_t budget = 256u << 20)
        : cache(budget) {
        const OpenResult r = Demuxer::open(fixture(params), &demuxer);
        EXPECT_EQ(r.code, kErrNone) << r.message;
        worker = std::make_unique<DecodeWorker>(*demuxer, cache);
        std::string error;
        EXPECT_TRUE(worker->openDecoder(2, &error)) << error;
        worker->start();
    }
    // The index read back from the pixels of cached frame `frame` (waits for it), the picture
    // turned upright as the file asks.
    int shown(int frame) {
        const SharedFrame f = cache.waitFor(frame, [] { return false; });
        PictureConverter converter(demuxer->shape());
        return f ? testvideo::readFrameIndex(converter.convert(*f, 0, 0)) : -1;
    }
    std::unique_ptr<Demuxer> demuxer;
    FrameCache cache;
    std::unique_ptr<DecodeWorker> worker;
};

class DecodeWorkerTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(DecodeWorkerTest, StoresOnlyTheFramesItsKeepRuleSelects) {
    const testvideo::VideoParams& params = GetParam().params;
    skipWithoutEncoder(params);
    Decoding d(params);
    const int start = params.gop + 1;
    Want want{start, 3, 4, false};
    want.keepFrom = start;
    want.keepEvery = 3;
    d.cache.setFocus(start, 1);
    d.worker->setWant(want);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d.shown(start + 3 * k), start + 3 * k);
    for (int f = 0; f < start + 10; ++f) {
        const bool selected = f >= start && (f - start) % 3 == 0;
        EXPECT_EQ(d.cache.contains(f), selected) << "frame " << f;
    }
}

TEST_P(DecodeWorkerTest, FramesAroundAKeyframeAreTheOnesAskedFor) {
    const testvideo::VideoParams& params = GetParam().params;
    skipWithoutEncoder(params);
    // Open GOPs (MPEG-4 with B-frames): the pictures shown just before a keyframe come after
    // it in decode order and are decoded from the GOP before.
    const int key = 2 * params.gop;
    for (int frame : {key - 1, key, key + 1, key + 2, key + 3}) {
        if (frame >= params.frames) continue;
        Decoding d(params);
        d.cache.setFocus(frame, 0);
        d.worker->setWant(Want{frame, 1, 1, false});
        EXPECT_EQ(d.shown(frame), frame);
        const auto [first, end] = d.worker->gopRange(frame);
        EXPECT_LE(first, frame);
        EXPECT_GT(end, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecodeWorkerTest, ::testing::ValuesIn(codecCases()), caseName);

// A pass stores only some of the frames it decodes (a seek, the frames just before its target).
// In MP4 and Matroska, whose packets name their display indexes, and in AVI, whose GOPs' order
// the stream states (H.264, MPEG-4), the decoder drops the pictures of the others that no
// picture refers to (non-reference B-pictures): the frames stored are still exact, and a
// dropped frame wanted later is decoded then, not taken for a damaged one.
TEST(DecodeWorkerDrops, FramesNeitherStoredNorReferredToAreNotDecoded) {
    using testvideo::Codec;
    using testvideo::Container;
    struct Case {
        const char* name;
        testvideo::VideoParams params;
        int mostDecoded;  // of the 34 frames the seek decodes but does not store
    };
    const Case cases[] = {
        {"h264_mkv", {160, 120, 25, 1, 120, Codec::H264, 60, 2, false, Container::Mkv}, 25},
        {"mpeg4_mp4", {160, 120, 25, 1, 120, Codec::Mpeg4, 60, 2, false, Container::Mp4}, 14},
        {"hevc_mkv", {160, 120, 25, 1, 120, Codec::Hevc, 60, 3, false, Container::Mkv}, 20},
        {"h264_avi", {160, 120, 25, 1, 120, Codec::H264, 60, 2, false}, 25},
        {"mpeg4_avi", {160, 120, 25, 1, 120, Codec::Mpeg4, 60, 2, false}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!testvideo::encoderAvailable(c.params.codec)) continue;
        Decoding d(c.params);
        // As a seek to the target asks: the frames from keepFrom on are stored.
        const int gopFirst = 60, keepFrom = 94, target = 110;
        Want seek{target, 1, 1, false};
        seek.keepFrom = keepFrom;
        d.cache.setFocus(target, 0);
        d.worker->setWant(seek);
        EXPECT_EQ(d.shown(target), target);
        int decoded = 0;
        for (int f = gopFirst; f < keepFrom; ++f) decoded += d.worker->timesDecoded(f);
        if (c.mostDecoded < keepFrom - gopFirst) {
            EXPECT_LE(decoded, c.mostDecoded);
        } else {
            EXPECT_EQ(decoded, keepFrom - gopFirst);
        }
        for (int f = keepFrom; f < target; ++f) EXPECT_EQ(d.shown(f), f) << "frame " << f;
        // Then backwards over the frames the seek did not store.
        d.cache.setFocus(keepFrom - 1, -1);
        d.worker->setWant(Want{keepFrom - 1, -1, keepFrom - gopFirst, false});
        for (int f = keepFrom - 1; f >= gopFirst; --f) EXPECT_EQ(d.shown(f), f) << "frame " << f;
    }
}

// Plays on one decoder and on several at once: every frame comes in order, read back from the
// pixels, and within the budget each frame is decoded once (open GOPs: the leading pictures of
// each GOP also come out of the pass before it).
class DecoderPoolPlay : public ::testing::TestWithParam<CodecCase> {};

TEST_P(DecoderPoolPlay, EveryFrameInOrderEachDecodedOnce) {
    const testvideo::VideoParams& params = GetParam().params;
    skipWithoutEncoder(params);
    const int last = params.frames - 1;
    const int gops = (params.frames + params.gop - 1) / params.gop;
    const int slack = params.codec == testvideo::Codec::Mpeg4 ? gops * params.bframes : 0;
    for (const int decoders : {1, 3}) {
        for (const bool backward : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << decoders << " decoders, " << (backward ? "backward" : "forward"));
            std::unique_ptr<Demuxer> demuxer;
            ASSERT_EQ(Demuxer::open(fixture(params), &demuxer).code, kErrNone);
            FrameCache cache(256u << 20);
            DecoderPool pool(*demuxer, cache, decoders, 1);
            std::string error;
            ASSERT_TRUE(pool.open(&error)) << error;
            EXPECT_EQ(pool.size(), decoders);
            std::mutex mutex;
            std::condition_variable cv;
            std::vector<int> shown;
            std::vector<int> done;
            long long decodedByPlay = 0;  // at completion: the standing still that follows
                                          // decodes the frames the play freed once more
            PresenterCallbacks callbacks{[&](int, QImage picture) {
                                             std::lock_guard lock(mutex);
                                             shown.push_back(testvideo::readFrameIndex(picture));
                                         },
                                         [&](int code) {
                                             std::lock_guard lock(mutex);
                                             decodedByPlay = pool.decoded();
                                             done.push_back(code);
                                             cv.notify_all();
                                         }};
            Presenter presenter(*demuxer, cache, pool, steadyClock(), callbacks, nullptr);
            presenter.setSpeed(Speed::thousandths(1 << 30));  // untimed
            pool.start();
            presenter.start();
            presenter.submit(backward ? Command{Command::Play, last, 0}
                                      : Command{Command::Play, 0, last});
            std::unique_lock lock(mutex);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return !done.empty(); }));
            ASSERT_EQ(done, std::vector<int>{kDoneSuccessful});
            ASSERT_EQ(shown.size(), static_cast<std::size_t>(params.frames));
            for (int i = 0; i <= last; ++i) EXPECT_EQ(shown[i], backward ? last - i : i);
            EXPECT_LE(decodedByPlay, params.frames + slack);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecoderPoolPlay, ::testing::ValuesIn(codecCases()), caseName);

// A demuxer, cache and pool of `decoders` single-threaded decoders on one generated file, not
// started yet (a test may set the pool up first). `opened` says whether all of it opened.
struct Pooled {
    Pooled(const testvideo::VideoParams& params, int decoders) : cache(256u << 20) {
        const OpenResult r = Demuxer::open(fixture(params), &demuxer);
        EXPECT_EQ(r.code, kErrNone) << r.message;
        if (r.code != kErrNone) return;
        pool = std::make_unique<DecoderPool>(*demuxer, cache, decoders, 1);
        std::string error;
        opened = pool->open(&error);
        EXPECT_TRUE(opened) << error;
    }
    std::unique_ptr<Demuxer> demuxer;
    FrameCache cache;
    std::unique_ptr<DecoderPool> pool;  // destroyed first
    bool opened = false;

    struct Gops {
        int before, first, end;  // the GOP before: [before, first); the GOP stood on: [first, end)
    };
    // Starts the decoders standing still on the keyframe of the GOP that holds `frame`.
    Gops standOnKeyframeOf(int frame) {
        pool->start();
        const auto [first, end] = pool->gopRange(frame);
        const auto [before, beforeEnd] = pool->gopRange(first - 1);
        EXPECT_EQ(beforeEnd, first);
        cache.setFocus(first, 0);
        pool->setWant(Want{first, 1, 1, true});
        return {before, first, end};
    }
};

// Runs `check` on the long-GOP files the standing-still rules are checked on (MPEG-4 and, where
// it can be written, H.264: GOPs of 50 frames with B-frames), on one decoder and on two.
template <class Check>
void onLongGops(Check&& check) {
    using testvideo::Codec;
    for (const CodecCase& c :
         {CodecCase{"mpeg4", {160, 120, 25, 1, 150, Codec::Mpeg4, 50, 2, false}},
          CodecCase{"h264", {160, 120, 25, 1, 150, Codec::H264, 50, 2, false}}}) {
        if (c.params.codec == Codec::H264 && !testvideo::h264Available()) continue;
        for (const int decoders : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << decoders << " decoders");
            Pooled p(c.params, decoders);
            if (p.opened) check(p);
        }
    }
}

// Standing still on the first frame of a GOP, the decoders fill the GOP before it first (a step
// back or a reverse play needs it whole at once), and the rest of the GOP shown after it: when
// the last frame of the GOP before arrives, little of the GOP shown has been decoded.
TEST(DecoderPoolStandingStill, OnAKeyframeTheGopBeforeComesFirst) {
    onLongGops([](Pooled& p) {
        FrameCache& cache = p.cache;
        DecoderPool& pool = *p.pool;
        const auto [before, first, end] = p.standOnKeyframeOf(100);
        ASSERT_TRUE(cache.waitFor(first - 1, [] { return false; }));
        EXPECT_TRUE(cache.waitFor(end - 1, [] { return false; }));  // and then the rest
        // Of the GOP shown, only the few pictures of the pass to `first` came before the
        // last frame of the GOP before, under half of it; in the other order the whole GOP
        // shown comes before. Read from when each frame was first decoded, so the count
        // does not depend on how soon this thread wakes.
        const long long lastBefore = pool.firstDecodedAt(first - 1);
        ASSERT_NE(lastBefore, 0);
        int earlier = 0;
        for (int f = first; f < end; ++f) {
            const long long at = pool.firstDecodedAt(f);
            if (at != 0 && at < lastBefore) ++earlier;
        }
        EXPECT_LT(earlier, (end - first) / 2);
    });
}

// Standing on a keyframe whose GOP before is shorter than the GOP shown (a key frame at a
// scene cut), the GOPs below it are filled too, until as many frames as the GOP shown has lie
// below it; with GOPs of one length, only the GOP before is.
TEST(DecoderPoolStandingStill, BelowAShortGopBeforeTheGopUnderItIsFilledToo) {
    using testvideo::Codec;
    struct Case {
        // The frames from filledFrom to the end of the GOP stood on come, and none below.
        int extraKey, standOn, filledFrom;
    };
    // GOPs of 12 frames; the extra key frame at 27 leaves [24, 27) and [27, 36).
    for (const Case c : {Case{27, 27, 12}, Case{0, 24, 12}}) {
        for (const Codec codec : {Codec::Mpeg4, Codec::H264}) {
            testvideo::VideoParams params{160, 120, 25, 1, 36, codec, 12, 2, false};
            params.extraKey = c.extraKey;
            if (codec == Codec::H264 && !testvideo::h264Available()) continue;
            SCOPED_TRACE(::testing::Message()
                         << testvideo::codecName(codec) << ", standing on " << c.standOn);
            Pooled p(params, 1);
            if (!p.opened) continue;
            const auto gops = p.standOnKeyframeOf(c.standOn);
            ASSERT_EQ(gops.first, c.standOn);
            ASSERT_TRUE(zelmor::test::waitFor([&] {
                for (int f = c.filledFrom; f < gops.end; ++f)
                    if (!p.cache.contains(f)) return false;
                return p.pool->idle();
            })) << "frames from "
                << c.filledFrom << " are not all filled";
            for (int f = 0; f < c.filledFrom; ++f)
                EXPECT_EQ(p.pool->timesDecoded(f), 0) << "frame " << f;
        }
    }
}

// Of a GOP [first, end) decoded in two passes, the first storing [top, end): the frames from top
// on decoded once, none below it more than twice, and the keyframe, on which every picture
// below top depends, twice. A picture the first pass neither stores nor refers to is left undecoded
// by it (a non-reference B-picture), so below top some may come once.
void expectTwoPasses(DecoderPool& pool, int first, int top, int end) {
    for (int f = first; f < end; ++f) {
        if (f >= top) {
            EXPECT_EQ(pool.timesDecoded(f), 1) << "frame " << f;
        } else {
            EXPECT_GE(pool.timesDecoded(f), 1) << "frame " << f;
            EXPECT_LE(pool.timesDecoded(f), 2) << "frame " << f;
        }
    }
    if (top > first) {
        EXPECT_EQ(pool.timesDecoded(first), 2) << "the keyframe: in one pass";
    }
}

// A large GOP before (here any: the threshold is nothing) is started in two passes: the first
// stores only its last quarter, the frames a step back or a reverse play shows first, and a
// second pass the rest. Read from the decode counts once both GOPs are held (expectTwoPasses());
// in one pass each is decoded once.
TEST(DecoderPoolStandingStill, OnAKeyframeALargeGopBeforeComesInTwoPasses) {
    onLongGops([](Pooled& p) {
        FrameCache& cache = p.cache;
        DecoderPool& pool = *p.pool;
        pool.setSegmentBytes(0);
        const auto [before, first, end] = p.standOnKeyframeOf(100);
        ASSERT_TRUE(zelmor::test::waitFor([&] {
            for (int f = before; f < end; ++f)
                if (!cache.contains(f)) return false;
            return true;
        }));
        const int top = std::max(before, first - (first - before) / DecodeWorker::kTopShare);
        expectTwoPasses(pool, before, top, first);
    });
}

// The first picture of a cold backward play waits on the top segment of its GOP alone, whatever
// the GOP's size: the first pass stores only those frames (each stored frame takes fresh
// memory), and the play's next want has a second pass store the rest. Read from the decode
// counts (expectTwoPasses()); storing all at once, each is decoded once.
// A GOP shorter than the share keeps at least the hole in the first pass.
void coldBackwardPlayInTwoPasses(Pooled& p) {
    FrameCache& cache = p.cache;
    DecoderPool& pool = *p.pool;
    pool.start();
    const int last = p.demuxer->frameCount() - 1;
    const auto [first, end] = pool.gopRange(last);
    cache.setFocus(last, -1);
    Want want{last, -1, last - first + 1, false};
    want.segmentFirst = true;
    want.segmentAnyGop = true;
    pool.setWant(want);
    ASSERT_TRUE(cache.waitFor(last, [] { return false; }));
    want.segmentAnyGop = false;  // shown: the play's next wants
    pool.setWant(want);
    ASSERT_TRUE(zelmor::test::waitFor([&] {
        for (int f = first; f < end; ++f)
            if (!cache.contains(f)) return false;
        return true;
    }));
    const int topFrames = std::max(1, (end - first) / DecodeWorker::kColdTopShare);
    const int top = std::max(first, end - topFrames);
    expectTwoPasses(pool, first, top, end);
}

TEST(DecoderPoolSegments, AColdBackwardPlayStartsAnyGopInTwoPasses) {
    onLongGops([](Pooled& p) { coldBackwardPlayInTwoPasses(p); });
    // The last GOP of 6 frames, shorter than the share.
    Pooled p({160, 120, 25, 1, 30, testvideo::Codec::Mpeg4, 6, 2, false}, 1);
    if (p.opened) coldBackwardPlayInTwoPasses(p);
}

// A GOP larger than the frame budget is decoded in segments, and no frame more than twice:
// a backward play over long GOPs on a budget that holds a little over half of one, on one
// decoder and on two, still shows every frame in order.
TEST(DecoderPoolSegments, AGopLargerThanTheBudgetDecodesNoFrameMoreThanTwice) {
    using testvideo::Codec;
    for (const Codec codec : {Codec::H264, Codec::Mpeg4}) {
        const testvideo::VideoParams params{160, 120, 25, 1, 144, codec, 48, 2, false};
        skipWithoutEncoder(params);
        std::unique_ptr<Demuxer> demuxer;
        ASSERT_EQ(Demuxer::open(fixture(params), &demuxer).code, kErrNone);
        std::size_t frameBytes = 0;  // of a decoded picture, with the decoder's padding
        {
            Decoding probe(params);
            probe.cache.setFocus(0, 0);
            probe.worker->setWant(Want{0, 1, 1, false});
            frameBytes = media::frameBytes(*probe.cache.waitFor(0, [] { return false; }));
        }
        // About 26 of the GOP's 48 frames after the frames in flight and the planning slack.
        const std::size_t budget = frameBytes * (26 * 8 / 7 + 16);
        for (const int decoders : {1, 2}) {
            SCOPED_TRACE(::testing::Message()
                         << testvideo::codecName(codec) << ", " << decoders << " decoders");
            FrameCache cache(budget);
            DecoderPool pool(*demuxer, cache, decoders, 1);
            std::string error;
            ASSERT_TRUE(pool.open(&error)) << error;
            std::mutex mutex;
            std::condition_variable cv;
            std::vector<int> shown;
            std::vector<int> times;  // per frame, when the play completed
            PresenterCallbacks callbacks{[&](int, QImage picture) {
                                             std::lock_guard lock(mutex);
                                             shown.push_back(testvideo::readFrameIndex(picture));
                                         },
                                         [&](int) {
                                             std::lock_guard lock(mutex);
                                             for (int f = 0; f < params.frames; ++f)
                                                 times.push_back(pool.timesDecoded(f));
                                             cv.notify_all();
                                         }};
            Presenter presenter(*demuxer, cache, pool, steadyClock(), callbacks, nullptr);
            presenter.setSpeed(Speed::thousandths(1 << 30));  // untimed
            pool.start();
            presenter.start();
            presenter.submit(Command{Command::Play, params.frames - 1, 0});
            std::unique_lock lock(mutex);
            ASSERT_TRUE(
                cv.wait_for(lock, std::chrono::seconds(60), [&] { return !times.empty(); }));
            ASSERT_EQ(shown.size(), static_cast<std::size_t>(params.frames));
            for (int i = 0; i < params.frames; ++i) EXPECT_EQ(shown[i], params.frames - 1 - i);
            int most = 0;
            for (int f = 0; f < params.frames; ++f) {
                EXPECT_LE(times[f], 2) << "frame " << f;
                most = std::max(most, times[f]);
            }
            EXPECT_EQ(most, 2) << "the budget holds every GOP: nothing to prove";
        }
    }
}

// Backwards at the video's own rate, the GOP before the one shown may be short (a key frame at
// a scene cut) and shown sooner than the GOP below it can be decoded. Once it is cached, the
// play asks for the GOP below as its time comes, unless the frames held from the one shown
// down would then outnumber the GOP shown. The play's period is short enough here that only
// that rule can hold the want back.
TEST(PacedReverse, AShortGopBeforeTheOneShownLetsTheGopBelowBeDecoded) {
    using testvideo::Codec;
    for (const Codec codec : {Codec::Mpeg4, Codec::H264}) {
        testvideo::VideoParams params{160, 120, 25, 1, 36, codec, 12, 2, false};
        params.extraKey = 27;  // GOPs [0, 12), [12, 24), [24, 27) and [27, 36)
        if (codec == Codec::H264 && !testvideo::h264Available()) continue;
        SCOPED_TRACE(testvideo::codecName(codec));
        Pooled p(params, 1);
        if (!p.opened) continue;
        DecoderPool& pool = *p.pool;
        pool.start();
        ASSERT_EQ(pool.gopRange(26), std::make_pair(24, 27));
        ASSERT_EQ(pool.gopRange(30), std::make_pair(27, 36));
        p.cache.setFocus(33, -1);
        pool.setWant(Want{33, -1, 10, false});
        for (int f = 33; f >= 24; --f) ASSERT_TRUE(p.cache.waitFor(f, [] { return false; }));
        const std::chrono::milliseconds period{1};
        int hole = 0;
        // Standing on 29: 6 frames held down to the GOP below, of the 9 of the GOP shown.
        Want want = pacedReverseWant(29, 0, period, pool, p.cache, &hole);
        EXPECT_EQ(hole, 23);
        EXPECT_EQ(want.count, 29 - 23 + 1) << "the GOP below is not asked for";
        // Standing on 33: 10 frames held would be more.
        want = pacedReverseWant(33, 0, period, pool, p.cache, &hole);
        EXPECT_EQ(hole, 23);
        EXPECT_EQ(want.count, 33 - 23) << "only the frames held are asked for";
    }
}

}  // namespace
}  // namespace zelmor::media::test
