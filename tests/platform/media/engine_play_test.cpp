// Plays deliver every frame of their range in order, forwards and backwards, and raise
// exactly one completion: 1 when the range ends, another code when stopped or replaced.
// Pacing follows the manual clock, so the tests never sleep.
#include <numeric>

#include "engine_fixture.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

std::vector<int> shownFrames(const std::vector<Delivery>& deliveries) {
    std::vector<int> shown;
    for (const Delivery& d : deliveries) {
        EXPECT_EQ(d.index, d.shown);
        shown.push_back(d.shown);
    }
    return shown;
}

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) v.push_back(i);
    return v;
}

class EnginePlay : public CodecEngineTest {};

TEST_P(EnginePlay, ForwardAndBackwardPlaysShowEveryFrameAndCompleteOnce) {
    const int n = params.frames;

    // To the end-of-range position: the last frame is shown and the position becomes n.
    engine.play(0, n);
    EXPECT_TRUE(engine.playing());
    ASSERT_TRUE(probe.runUntilCompletions(1));
    EXPECT_EQ(shownFrames(probe.deliveries()), range(0, n - 1));
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneSuccessful});
    EXPECT_EQ(engine.position(), n);
    EXPECT_FALSE(engine.playing());

    probe.clear();
    engine.play(n - 1, 0);
    ASSERT_TRUE(probe.runUntilCompletions(1));
    EXPECT_EQ(shownFrames(probe.deliveries()), range(n - 1, 0));
    EXPECT_EQ(engine.position(), 0);

    // A part of the range, backwards across a GOP edge.
    probe.clear();
    const int from = std::min(n - 1, params.gop + 3);
    engine.play(from, 2);
    ASSERT_TRUE(probe.runUntilCompletions(1));
    EXPECT_EQ(shownFrames(probe.deliveries()), range(from, 2));
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneSuccessful});
}

TEST_P(EnginePlay, StoppedOrReplacedPlayRaisesOneOtherCode) {
    const int n = params.frames;

    engine.play(0, n);
    ASSERT_TRUE(probe.runUntilPictures(3));
    engine.stop();
    EXPECT_FALSE(engine.playing());
    ASSERT_TRUE(probe.waitCompletions(1));
    // A later seek's picture comes after anything the stopped play could still raise.
    const std::size_t before = probe.deliveries().size();
    engine.seek(1);
    ASSERT_TRUE(probe.waitPictures(before + 1));
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneAborted});
    const int stoppedAt = engine.position();
    EXPECT_EQ(stoppedAt, 1);

    // Replaced by another play: superseded, then the new play completes normally.
    probe.clear();
    engine.play(n - 1, 0);
    ASSERT_TRUE(probe.runUntilPictures(2));
    engine.play(2, 4);
    ASSERT_TRUE(probe.runUntilCompletions(2));
    EXPECT_EQ(probe.completions(), (std::vector<int>{kDoneSuperseded, kDoneSuccessful}));
    const auto shown = shownFrames(probe.deliveries());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<int>(shown.end() - 3, shown.end()), range(2, 4));

    // A play replaced before it showed anything still raises its one code.
    probe.clear();
    engine.play(0, n);
    engine.seek(3);
    ASSERT_TRUE(probe.waitCompletions(1));
    ASSERT_TRUE(zelmor::test::waitFor([&] {
        const auto d = probe.deliveries();
        return !d.empty() && d.back().index == 3;
    }));
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneSuperseded});
}

INSTANTIATE_TEST_SUITE_P(Codecs, EnginePlay, ::testing::ValuesIn(codecCases()), caseName);

// A GOP larger than the cache budget still plays backwards frame by frame, decoded in
// segments, and steps back one frame at a time across it.
TEST(EngineCache, GopLargerThanTheBudgetPlaysBackwards) {
    const testvideo::VideoParams params{160, 120, 25, 1, 60, testvideo::Codec::Mpeg4, 30, 2, false};
    EngineOptions options;
    options.decoderThreads = 1;
    options.cacheBytes = 12 * 160 * 120 * 3 / 2 * 2;  // about a dozen padded frames
    EngineProbe probe(options);
    MediaEngine& engine = probe.engine();
    ASSERT_EQ(engine.open(fixture(params)).code, kErrNone);
    engine.play(59, 0);
    ASSERT_TRUE(probe.runUntilCompletions(1));
    EXPECT_EQ(shownFrames(probe.deliveries()), range(59, 0));
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneSuccessful});

    probe.clear();
    for (int frame = 59; frame >= 20; --frame) {
        engine.seek(frame);
        ASSERT_TRUE(probe.waitPictures(60 - frame)) << frame;
        EXPECT_EQ(probe.deliveries().back().shown, frame);
    }
}

// Pacing on a 15 fps video.
class EnginePace : public EngineFixture<> {
  protected:
    void SetUp() override { open({160, 120, 15, 1, 30, testvideo::Codec::Mjpeg, 12, 0, false}); }
};

// Speed scales the frame period: 1000 is the nominal rate.
TEST_F(EnginePace, SpeedScalesTheFramePeriod) {
    EXPECT_EQ(engine.nominalRateMilli(), 15000);

    struct Case {
        int speed;
        double periodMs;
    };
    // 16 is what the player sends for one frame every 4 s of a 15 fps video.
    for (const Case c : {Case{1000, 1000.0 / 15}, Case{500, 2000.0 / 15}, Case{2000, 500.0 / 15},
                         Case{16, 1000.0 * 1000 / 15 / 16}}) {
        probe.clear();
        engine.setSpeed(Speed::thousandths(c.speed));
        engine.play(0, 4);
        ASSERT_TRUE(probe.runUntilCompletions(1)) << c.speed;
        const auto d = probe.deliveries();
        ASSERT_EQ(d.size(), 5u);
        for (std::size_t i = 1; i < d.size(); ++i) {
            const double ms =
                std::chrono::duration<double, std::milli>(d[i].at - d[i - 1].at).count();
            EXPECT_NEAR(ms, c.periodMs, 0.01) << "speed " << c.speed << " frame " << i;
        }
    }

    // A change of speed during a play applies from the next frame on.
    probe.clear();
    engine.setSpeed(Speed::thousandths(1000));
    engine.play(0, 6);
    ASSERT_TRUE(probe.runUntilPictures(3));
    engine.setSpeed(Speed::thousandths(250));
    ASSERT_TRUE(probe.runUntilCompletions(1));
    const auto d = probe.deliveries();
    ASSERT_EQ(d.size(), 7u);
    const double last = std::chrono::duration<double, std::milli>(d[6].at - d[5].at).count();
    EXPECT_NEAR(last, 4000.0 / 15, 0.01);
}

// A play to the end of the video (To = length, one past the last frame, as the out mark
// stands by default) shows the last frame for its whole period before it completes.
TEST_F(EnginePace, ThePlayToTheEndShowsTheLastFrameForItsPeriod) {
    engine.setSpeed(Speed::thousandths(1000));
    engine.play(26, engine.length());
    ASSERT_TRUE(probe.runUntilCompletions(1));
    const auto d = probe.deliveries();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back().shown, 29);
    const double held =
        std::chrono::duration<double, std::milli>(probe.completionTimes().at(0) - d.back().at)
            .count();
    EXPECT_NEAR(held, 1000.0 / 15, 0.01);
    EXPECT_EQ(probe.completions(), std::vector<int>{kDoneSuccessful});
}

}  // namespace
}  // namespace zelmor::media::test
