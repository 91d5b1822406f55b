// Who starts decoding, and when: on an intra-only file the pool wakes only the decoders whose
// frames a want names, and a seek or a play from a standstill starts its first frame's
// decoding on the submitting thread, before the presenter thread has run at all.
#include <QImage>
#include <climits>
#include <vector>

#include "decoder_pool.h"
#include "demuxer.h"
#include "engine_codecs.h"
#include "engine_probe.h"
#include "frame_cache.h"
#include "presenter.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

constexpr int kDecoders = 4;
const testvideo::VideoParams kIntra{96, 64, 25, 1, 40, testvideo::Codec::Mjpeg, 1, 0, false};

// A pool of kDecoders single-threaded decoders on the intra-only file, started idle.
struct IntraPool {
    IntraPool() : cache(64u << 20) {
        EXPECT_EQ(Demuxer::open(fixture(kIntra), &demuxer).code, kErrNone);
        if (!demuxer) return;
        pool = std::make_unique<DecoderPool>(*demuxer, cache, kDecoders, 1);
        std::string error;
        opened = pool->open(&error) && pool->size() == kDecoders;
        EXPECT_TRUE(opened) << error;
        if (opened) pool->start();
    }
    bool holds(const std::vector<int>& frames) {
        return zelmor::test::waitFor(
            [&] {
                for (int f : frames)
                    if (!cache.contains(f)) return false;
                return true;
            },
            std::chrono::seconds(30));
    }
    std::unique_ptr<Demuxer> demuxer;
    FrameCache cache;
    std::unique_ptr<DecoderPool> pool;  // destroyed first
    bool opened = false;
};

// Frame f belongs to decoder f % kDecoders, and in a want by several frames (a seek play) to
// decoder (f / step) % kDecoders: each row names frames of some decoders only, so a decoder
// owed a frame but left asleep leaves it missing, and one woken for another's frame would
// decode it twice.
TEST(DecoderPoolWakes, EveryDecoderAWantNamesDecodesItsFramesOnce) {
    struct Row {
        const char* name;
        Want want;
        std::vector<int> frames;  // what the want decodes, and nothing else
    };
    const Row rows[] = {
        {"a seek", Want{.start = 21}, {21}},
        {"standing still: the frame and the ones either side",
         Want{.start = 21, .fillGop = true},
         {20, 21, 22}},
        {"forwards by 2: every decoder",
         Want{.start = 10, .step = 2, .count = 6},
         {10, 12, 14, 16, 18, 20}},
        {"backwards by 4: three of the decoders",
         Want{.start = 33, .step = -4, .count = 3},
         {33, 29, 25}},
        {"backwards past the first frame", Want{.start = 2, .step = -1, .count = 8}, {2, 1, 0}},
        {"backwards by 3: every decoder",
         Want{.start = 30, .step = -3, .count = 5},
         {30, 27, 24, 21, 18}},
        {"standing still, and a repeat's frame",
         Want{.start = 13, .fillGop = true, .alsoFirst = 35, .alsoEnd = 36},
         {12, 13, 14, 35}},
        {"a seek, and a loop's repeat's first frames",
         Want{.start = 5, .alsoFirst = 30, .alsoEnd = 33},
         {5, 30, 31, 32}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IntraPool p;
        if (!p.opened) return;
        p.cache.setFocus(row.want.start, 0);
        p.pool->setWant(row.want);
        EXPECT_TRUE(p.holds(row.frames));
        for (int f : row.frames) EXPECT_EQ(p.pool->timesDecoded(f), 1) << "frame " << f;
        EXPECT_EQ(p.pool->decoded(), static_cast<long long>(row.frames.size()));
    }
}

// A seek play by as many frames as there are decoders, or by twice as many, deals its frames to
// every decoder in turn: by frame they would all fall to one, which would decode them one after
// another while the others stood idle.
TEST(DecoderPoolWakes, ASeekPlaysFramesFallToEveryDecoderWhateverItsStep) {
    for (const int step : {kDecoders, -kDecoders, -2 * kDecoders}) {
        SCOPED_TRACE(::testing::Message() << "by " << step);
        IntraPool p;
        if (!p.opened) return;
        const int start = step > 0 ? 1 : kIntra.frames - 2;
        std::vector<int> frames;
        for (int i = 0; i < kDecoders; ++i) frames.push_back(start + i * step);
        p.cache.setFocus(start, step > 0 ? 1 : -1);
        p.pool->setWant(Want{.start = start, .step = step, .count = kDecoders});
        ASSERT_TRUE(p.holds(frames));
        for (int d = 0; d < kDecoders; ++d) EXPECT_EQ(p.pool->decodedBy(d), 1) << "decoder " << d;
    }
}

// The presenter thread is never started here: only what submit() does on this thread can
// set the decoders to work.
TEST(DecoderPoolWakes, FromAStandstillTheFirstFrameDecodesBeforeThePresenterRuns) {
    struct Row {
        const char* name;
        Command command;
        Speed speed;
    };
    const Row rows[] = {
        {"a seek", Command{Command::Seek, 27, 27}, Speed()},
        {"a reverse play at the video's own rate", Command{Command::Play, 31, 0}, Speed()},
        {"a fast reverse play", Command{Command::Play, 31, 0}, Speed::thousandths(8000)},
        {"a forward play", Command{Command::Play, 6, 39}, Speed()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IntraPool p;
        if (!p.opened) return;
        Presenter presenter(*p.demuxer, p.cache, *p.pool, steadyClock(), PresenterCallbacks{},
                            nullptr);
        presenter.setSpeed(row.speed);
        presenter.submit(row.command);
        EXPECT_TRUE(p.holds({row.command.from}));
    }
}

}  // namespace
}  // namespace zelmor::media::test
