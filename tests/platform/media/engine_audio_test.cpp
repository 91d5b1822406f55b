// Sound plays in step with forward play at the nominal speed, from the frame the play starts
// at, with the volume and silent settings; other speeds and backwards are silent.
#include <gtest/gtest.h>

#include <QAudio>
#include <cmath>

#include "engine_probe.h"
#include "platform/media/audio_sink.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

using std::chrono::milliseconds;

constexpr int kRate = 44100;
// The generator's tone: 9000 * sin(2 pi 440 t), mono signed 16-bit.
double tone(long sample) { return 9000.0 * std::sin(2.0 * M_PI * 440.0 * sample / kRate); }

class EngineAudio : public ::testing::Test {
  protected:
    EngineAudio() {
        EngineOptions options;
        options.audioSink = sink;
        probe = std::make_unique<EngineProbe>(options, clock);
        EXPECT_EQ(probe->engine().open(fixture(params)).code, kErrNone);
    }

    // Waits until the sink holds at least `ms` of sound.
    bool waitSound(int ms) {
        const qsizetype bytes = qsizetype(kRate) * ms / 1000 * 2;
        return zelmor::test::waitFor([&] { return sink->written().size() >= bytes; });
    }

    const testvideo::VideoParams params{96, 64, 15, 1, 45, testvideo::Codec::Mjpeg, 12, 0, true};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<NullAudioSink> sink = std::make_shared<NullAudioSink>(clock);
    std::unique_ptr<EngineProbe> probe;
};

TEST_F(EngineAudio, ForwardPlayAtNormalSpeedSoundsFromItsFirstFrame) {
    MediaEngine& engine = probe->engine();
    engine.play(15, 44);  // 15 frames at 15 fps: the sound starts 1 s into the file
    // The clock stands still: the sink takes exactly its buffer.
    ASSERT_TRUE(waitSound(NullAudioSink::kBuffer.count()));
    EXPECT_EQ(sink->format().sampleRate, kRate);
    EXPECT_EQ(sink->format().channels, 1);
    EXPECT_FALSE(sink->format().floatSamples);

    clock->advance(milliseconds(200));
    ASSERT_TRUE(waitSound(NullAudioSink::kBuffer.count() + 200));
    const QByteArray sound = sink->written();
    const auto* samples = reinterpret_cast<const int16_t*>(sound.constData());
    const long first = 1 * kRate;
    for (long i = 0; i < sound.size() / 2; i += 97)
        ASSERT_NEAR(samples[i], tone(first + i), 2.0) << "sample " << i;

    engine.stop();
    ASSERT_TRUE(zelmor::test::waitFor([&] { return sink->written().isEmpty(); }));
}

TEST_F(EngineAudio, OtherSpeedsAndBackwardsAreSilent) {
    MediaEngine& engine = probe->engine();
    engine.setSpeed(500);
    engine.play(0, 5);
    ASSERT_TRUE(probe->runUntilCompletions(1));
    engine.setSpeed(1000);
    engine.play(20, 10);
    ASSERT_TRUE(probe->runUntilCompletions(2));
    // A forward play at 1000 then sounds, so the silence above was not a broken sound path.
    engine.play(0, 44);
    ASSERT_TRUE(waitSound(NullAudioSink::kBuffer.count()));
    EXPECT_EQ(sink->resets(), 1) << "only the last play started the sound";
}

TEST_F(EngineAudio, VolumeAndSilentReachTheSink) {
    MediaEngine& engine = probe->engine();
    engine.play(0, 44);
    ASSERT_TRUE(waitSound(10));
    struct Case {
        int volume;
        bool silent;
        double linear;
    };
    const double half =
        QAudio::convertVolume(0.5, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale);
    for (const Case c : {Case{500, false, half}, Case{0, false, 0.0}, Case{1000, true, 0.0},
                         Case{1000, false, 1.0}}) {
        engine.setVolume(c.volume);
        engine.setSilent(c.silent);
        EXPECT_TRUE(zelmor::test::waitFor([&] {
            return std::abs(sink->volume() - c.linear) < 1e-9;
        })) << c.volume
            << (c.silent ? " silent" : "");
    }
}

}  // namespace
}  // namespace zelmor::media::test
