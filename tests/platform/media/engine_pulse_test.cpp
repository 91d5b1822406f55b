// The engine's sound through the real Qt Multimedia path into a PulseAudio null sink, recorded
// from its monitor: the tone's frequency and level, digital silence, the volume curve, restarts
// and tempo. Skipped when no PulseAudio server can be started.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/media/media_engine.h"
#include "pulse_server.h"
#include "test_env.h"
#include "test_video.h"

namespace zelmor::media::test {
namespace {

using std::chrono::milliseconds;
using zelmor::test::waitFor;

constexpr double kTone = 440.0;  // the generator's tone: 9000 * sin(2 pi 440 t)
constexpr int kToneLevel = 9000;

// One server serves the whole suite; each test gets its own engine, opened on a 4 s clip with the
// tone, and a recording already running.
class EnginePulse : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new PulseServer;
        // start() returns the reason it failed; an empty string means the server runs, and SetUp
        // skips each test otherwise.
        skip_ = new QString(server_->start());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete skip_;
    }

    void SetUp() override {
        if (!skip_->isEmpty()) GTEST_SKIP() << "no PulseAudio server: " << skip_->toStdString();
        engine_ = createFfmpegEngine();
        engine_->onPicture = [](int, QImage) {};
        // Only a play that reaches its end counts, so one stopped or replaced would leave play()
        // waiting until its timeout.
        engine_->onCompletion = [this](int code) { completions_ += code == kDoneSuccessful; };
        const testvideo::VideoParams tone{96, 64, 15, 1, 60, testvideo::Codec::Mjpeg, 12, 0, true};
        ASSERT_EQ(engine_->open(testvideo::videoPath(tone)).code, kErrNone);
        engine_->setVolume(1000);
        ASSERT_TRUE(server_->startRecording());
    }

    // Plays from..to (frames at 15 fps) and waits for its completion, running `during`
    // meanwhile; returns what the sink played.
    void play(int from, int to, const std::function<void()>& during = {}) {
        // The target is taken before the play starts, so even a completion that arrives while
        // `during` runs is counted.
        const int done = completions_ + 1;
        engine_->play(from, to);
        if (during) during();
        ASSERT_TRUE(waitFor([&] { return completions_ >= done; }, milliseconds(30000)));
    }
    static void pause(int ms) {
        waitFor([] { return false; }, milliseconds(ms));
    }

    static PulseServer* server_;
    static QString* skip_;
    std::unique_ptr<MediaEngine> engine_;
    std::atomic<int> completions_{0};
};
PulseServer* EnginePulse::server_ = nullptr;
QString* EnginePulse::skip_ = nullptr;

TEST_F(EnginePulse, ToneKeepsItsFrequencyAndLevel) {
    // 30 frame periods at 15 fps make the 2 s expected below; the level may differ by 90, 1 % of
    // 9000.
    play(0, 30);
    const QByteArray sound = server_->stopRecording();
    const std::vector<Span> spans = soundSpans(sound, 100, 0.05);
    ASSERT_EQ(spans.size(), 1u) << "the sound broke up";
    const Span s = spans[0];
    EXPECT_NEAR(s.seconds(), 2.0, 0.15);
    EXPECT_NEAR(frequency(sound, s), kTone, 1.0);
    EXPECT_NEAR(peak(sound, s), kToneLevel, 90);
    EXPECT_LT(longestSilence(sound, s), 0.002);
}

TEST_F(EnginePulse, SilentAndVolumeZeroAreDigitalSilence) {
    for (const bool silent : {true, false}) {
        engine_->setSilent(silent);
        // One cause at a time: the first pass is silenced at full volume, the second is not
        // silenced but has volume 0.
        engine_->setVolume(silent ? 1000 : 0);
        int streams = 0;
        play(0, 20, [&] {
            // Half a second into a play of about 1.3 s a stream must exist; otherwise the zeros
            // could just mean that nothing played.
            pause(500);
            streams = server_->streams();
        });
        EXPECT_GE(streams, 1) << "no sound was playing";
    }
    const QByteArray sound = server_->stopRecording();
    ASSERT_GT(sampleCount(sound), PulseServer::kRate);
    EXPECT_EQ(peak(sound, {0, sampleCount(sound)}), 0);
}

TEST_F(EnginePulse, VolumeStepsFollowTheCubicCurveWithoutABreak) {
    const int volumes[] = {1000, 800, 600, 400, 200, 1000};
    // Six steps of 550 ms take 3.3 s, which fits in the play's 59 / 15 = 3.9 s.
    play(0, 59, [&] {
        for (const int v : volumes) {
            engine_->setVolume(v);
            pause(550);
        }
    });
    const QByteArray sound = server_->stopRecording();
    const std::vector<Span> spans = soundSpans(sound, 20, 0.05);
    ASSERT_EQ(spans.size(), 1u) << "the sound broke up";
    EXPECT_LT(longestSilence(sound, spans[0]), 0.002);
    // Plateaus: runs of 50 ms windows at one level (within 1 %), 200 ms or longer.
    const qsizetype window = PulseServer::kRate / 20;
    std::vector<int> levels;
    int run = 0, level = -1;
    for (qsizetype w = spans[0].begin; w + window <= spans[0].end; w += window) {
        const int p = peak(sound, {w, w + window});
        // Compared with the first window of the run, not the previous one, so a slow drift cannot
        // pass as a plateau. The 2 matters at low levels: at volume 200 the peak is about 72, and
        // 72 / 100 is 0.
        if (level >= 0 && std::abs(p - level) <= level / 100 + 2) {
            // Equality records a plateau once, at its fourth window, however long it goes on.
            if (++run == 4) levels.push_back(level);
            continue;
        }
        level = p;
        run = 1;
    }
    ASSERT_EQ(levels.size(), std::size(volumes));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Volume 800 gives 0.8 cubed = 0.512, a peak of 4608 with about 48 allowed either way.
        const double gain = std::pow(volumes[i] / 1000.0, 3);
        EXPECT_NEAR(levels[i], kToneLevel * gain, kToneLevel * gain * 0.01 + 2) << volumes[i];
    }
}

TEST_F(EnginePulse, RestartsAndVolumeChangesLeaveTheSoundWhole) {
    // Fifty steps up and twenty-five down during a play, then a dozen loops back to the start.
    play(0, 59, [&] {
        // 500 climbs to 1000 in fifty steps and falls to 750 in twenty-five; that last volume
        // stays in force for the loops and the final check.
        int v = 500;
        for (int i = 0; i < 75; ++i) {
            v += i < 50 ? 10 : -10;
            engine_->setVolume(std::clamp(v, 0, 1000));
            pause(10);
        }
    });
    for (int loop = 0; loop < 12; ++loop) play(0, 10);
    // Drops what was recorded so far, so that the checks see the final play alone.
    server_->stopRecording();
    ASSERT_TRUE(server_->startRecording());
    play(0, 10);
    const QByteArray sound = server_->stopRecording();
    const std::vector<Span> spans = soundSpans(sound, 20, 0.03);
    ASSERT_EQ(spans.size(), 1u) << "the sound broke up";
    const Span last = spans[0];
    EXPECT_NEAR(last.seconds(), 10 / 15.0, 0.1);
    EXPECT_NEAR(frequency(sound, last), kTone, 2.0);
    EXPECT_LT(longestSilence(sound, last), 0.002) << "the sound broke up";
    EXPECT_NEAR(peak(sound, last), kToneLevel * std::pow(0.75, 3), 30);
}

TEST_F(EnginePulse, HalfAndTwiceTheSpeedKeepThePitch) {
    struct Case {
        int speed;
        double seconds;  // one second of the file at that speed
    };
    for (const Case c : {Case{500, 2.0}, Case{2000, 0.5}}) {
        engine_->setSpeed(Speed::thousandths(c.speed));
        ASSERT_TRUE(server_->startRecording());
        play(15, 30);
        const QByteArray sound = server_->stopRecording();
        const std::vector<Span> spans = soundSpans(sound, 100, 0.05);
        ASSERT_EQ(spans.size(), 1u) << c.speed;
        EXPECT_NEAR(spans[0].seconds(), c.seconds, 0.15 * c.seconds) << c.speed;
        // Plain resampling would move the tone to 220 or 880 Hz, far outside the 4 Hz allowed.
        EXPECT_NEAR(frequency(sound, spans[0]), kTone, 4.0) << c.speed;
    }
}

}  // namespace
}  // namespace zelmor::media::test
