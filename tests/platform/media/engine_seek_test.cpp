// Exact seeks land on the frame asked for, read back from the delivered picture's pixels,
// on every codec (B-frames included), and a burst of seeks ends on the last one.
#include <random>

#include "engine_fixture.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

class EngineSeek : public CodecEngineTest {};

TEST_P(EngineSeek, RandomSeeksShowTheFrameAskedFor) {
    ASSERT_EQ(engine.length(), params.frames);
    const int last = params.frames - 1;

    // GOP edges, both ends, the end-of-range position, then random targets.
    std::vector<int> targets = {
        params.gop, 0, last, params.frames, params.gop - 1, params.gop + 1, 2 * params.gop - 1, 1};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(0, last);
    for (int i = 0; i < 12; ++i) targets.push_back(any(random));

    std::size_t seen = 0;
    for (int target : targets) {
        const int frame = std::min(target, last);
        engine.seek(target);
        EXPECT_EQ(engine.position(), target);
        ASSERT_TRUE(probe.waitPictures(++seen)) << "no picture after seeking to " << target;
        const Delivery d = probe.deliveries().back();
        EXPECT_EQ(d.index, frame) << "seek to " << target;
        EXPECT_EQ(d.shown, frame) << "seek to " << target;
        EXPECT_FALSE(engine.playing());
    }
    EXPECT_EQ(testvideo::readFrameIndex(engine.currentPicture()), targets.back());
}

TEST_P(EngineSeek, BurstOfSeeksEndsOnTheLastTarget) {
    const int targets[] = {params.frames - 1, 3, params.frames / 2, 2, params.frames - 2};
    for (int t : targets) engine.seek(t);
    const int final = targets[std::size(targets) - 1];
    ASSERT_TRUE(zelmor::test::waitFor([&] {
        const auto d = probe.deliveries();
        return !d.empty() && d.back().index == final;
    }));
    EXPECT_EQ(probe.deliveries().back().shown, final);
    // A later seek's picture comes after everything stale: nothing but it follows.
    engine.seek(0);
    ASSERT_TRUE(zelmor::test::waitFor([&] { return probe.deliveries().back().index == 0; }));
    EXPECT_EQ(probe.deliveries().back().shown, 0);
}

TEST_P(EngineSeek, DestinationSizeScalesThePictureAndRedrawsIt) {
    // The source's size is the size it shows at (turned, in square pixels), as its pictures.
    EXPECT_EQ(QSize(engine.sourceWidth(), engine.sourceHeight()),
              QSize(params.width, params.height));
    engine.seek(5);
    ASSERT_TRUE(probe.waitPictures(1));
    EXPECT_EQ(engine.currentPicture().size(), QSize(params.width, params.height));
    engine.setDestinationSize(params.width * 2, params.height * 3 / 2);
    ASSERT_TRUE(probe.waitPictures(2));
    const QImage picture = engine.currentPicture();
    EXPECT_EQ(picture.size(), QSize(params.width * 2, params.height * 3 / 2));
    EXPECT_EQ(testvideo::readFrameIndex(picture), 5);
    EXPECT_EQ(probe.deliveries().back().index, 5);
}

INSTANTIATE_TEST_SUITE_P(Codecs, EngineSeek, ::testing::ValuesIn(codecCases()), caseName);

}  // namespace
}  // namespace zelmor::media::test
