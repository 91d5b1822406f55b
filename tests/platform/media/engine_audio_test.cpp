// Sound plays with forward play from half to twice the nominal speed, from the frame the play
// starts at, with the volume curve and silent settings, and paces the picture; other speeds
// and backwards are silent.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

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

// Zero crossings of 16-bit mono samples, as a frequency in Hz.
double frequency(const QByteArray& sound) {
    const auto* s = reinterpret_cast<const int16_t*>(sound.constData());
    const qsizetype n = sound.size() / 2;
    int crossings = 0;
    for (qsizetype i = 1; i < n; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return n > 1 ? crossings / 2.0 / (double(n) / kRate) : 0.0;
}

int peak(const QByteArray& sound) {
    const auto* s = reinterpret_cast<const int16_t*>(sound.constData());
    int p = 0;
    for (qsizetype i = 0; i < sound.size() / 2; ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

TEST_F(EngineAudio, SoundsForwardsFromHalfToTwiceTheSpeedAtItsOwnPitch) {
    MediaEngine& engine = probe->engine();
    for (const int speed : {500, 2000}) {
        engine.setSpeed(Speed::thousandths(speed));
        engine.play(0, 44);
        ASSERT_TRUE(waitSound(NullAudioSink::kBuffer.count())) << speed;
        EXPECT_NEAR(frequency(sink->written()), 440.0, 6.0) << speed;
        engine.stop();
        // The next speed is measured on its own sound, not on what this one left in the sink.
        ASSERT_TRUE(zelmor::test::waitFor([&] { return sink->written().isEmpty(); })) << speed;
    }
}

TEST_F(EngineAudio, OtherSpeedsAndBackwardsAreSilent) {
    MediaEngine& engine = probe->engine();
    struct Case {
        int speed, from, to;
    };
    for (const Case c : {Case{400, 0, 5}, Case{2500, 0, 10}, Case{1000, 20, 10}}) {
        engine.setSpeed(Speed::thousandths(c.speed));
        engine.play(c.from, c.to);
        ASSERT_TRUE(probe->runUntilCompletions(probe->completions().size() + 1));
    }
    EXPECT_EQ(sink->resets(), 0) << "no sound was started";
    // A forward play in range then sounds, so the silence above was not a broken sound path.
    engine.setSpeed(Speed::thousandths(1000));
    engine.play(0, 44);
    ASSERT_TRUE(waitSound(NullAudioSink::kBuffer.count()));
}

TEST_F(EngineAudio, VolumeFollowsItsCurveAndNeverRestartsTheSound) {
    MediaEngine& engine = probe->engine();
    engine.play(0, 44);
    ASSERT_TRUE(waitSound(NullAudioSink::kBuffer.count()));
    struct Case {
        int volume;
        bool silent;
        double gain;  // (volume / 1000)^3
    };
    qsizetype heard = sink->written().size();
    for (const Case c : {Case{500, false, 0.125}, Case{250, false, 0.015625},
                         Case{1000, false, 1.0}, Case{0, false, 0.0}, Case{1000, true, 0.0}}) {
        engine.setVolume(c.volume);
        engine.setSilent(c.silent);
        // What is written once the clock has moved on twice carries the new gain (the first
        // step may be written by a tick that ran before the sound thread took the change).
        for (int step = 0; step < 2; ++step) {
            clock->advance(milliseconds(150));
            heard += qsizetype(kRate) * 150 / 1000 * 2;
            ASSERT_TRUE(zelmor::test::waitFor([&] { return sink->written().size() >= heard; }));
        }
        const QByteArray last = sink->written().mid(heard - kRate / 20 * 2, kRate / 20 * 2);
        EXPECT_NEAR(peak(last), 9000 * c.gain, 2.0) << c.volume << (c.silent ? " silent" : "");
    }
    EXPECT_EQ(sink->resets(), 0) << "a volume change restarted the sound";
}

// A sink whose sound is heard `offset` later (positive) or earlier than the clock says. It
// also notes at which clock time the sound thread last asked what was heard, so that a test
// can keep the manual clock in step with that thread.
class ShiftedSink : public NullAudioSink {
  public:
    ShiftedSink(std::shared_ptr<ManualClock> clock, milliseconds offset)
        : NullAudioSink(clock), clock_(std::move(clock)), offset_(offset) {}
    long long framesPlayed() override {
        const long long shift = offset_.count() * kRate / 1000;
        const long long played = std::max(0LL, NullAudioSink::framesPlayed() - shift);
        {
            std::lock_guard lock(mutex_);
            const Clock::duration now = clock_->now();
            looks_ = now == lookedAt_ ? looks_ + 1 : 1;
            lookedAt_ = now;
        }
        cv_.notify_all();
        return played;
    }
    // Keeps what the sink held before each reset: the whole sound of the last start.
    void reset() override {
        {
            std::lock_guard lock(mutex_);
            last_ = written();
        }
        NullAudioSink::reset();
    }
    QByteArray lastSound() {
        std::lock_guard lock(mutex_);
        return last_;
    }

    // Waits (real time, generous bound) until the sound thread has asked twice at the clock's
    // present time: what it published after the first question is then published.
    bool waitCaughtUp() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30),
                            [&] { return lookedAt_ == clock_->now() && looks_ >= 2; });
    }

  private:
    std::shared_ptr<ManualClock> clock_;
    milliseconds offset_;
    std::mutex mutex_;
    std::condition_variable cv_;
    Clock::duration lookedAt_{-1};
    int looks_ = 0;
    QByteArray last_;
};

// An engine on the manual clock whose sound is heard `offset` late (negative: early), with one
// decoder, far ahead of the play, so that a frame never keeps the presenter off the clock.
struct SyncedProbe {
    explicit SyncedProbe(milliseconds offset)
        : clock(std::make_shared<ManualClock>()),
          sink(std::make_shared<ShiftedSink>(clock, offset)),
          probe(options(sink), clock) {}
    static EngineOptions options(std::shared_ptr<AudioSink> sink) {
        EngineOptions o;
        o.audioSink = std::move(sink);
        o.decoders = 1;
        return o;
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<ShiftedSink> sink;
    EngineProbe probe;  // destroyed first
};

// Runs the play until `count` completions as a sound thread that keeps real time sees it:
// the clock moves towards the presenter's next deadline in steps of at most 20 ms, each once
// the sound thread has caught up with the present time. (A clock moved at once to every
// deadline would run ahead of the sound thread's 10 ms ticks, and the picture would follow a
// sound clock extrapolated from a stale reading.)
bool runInStepWithTheSound(EngineProbe& probe, ShiftedSink& sink, std::size_t count) {
    constexpr Clock::duration kStep = milliseconds(20);
    ManualClock& clock = probe.clock();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (probe.completions().size() >= count) return true;
        const std::optional<Clock::duration> due = clock.waitForWaiter(milliseconds(20));
        const Clock::duration now = clock.now();
        if (!due || *due <= now) continue;
        if (!sink.waitCaughtUp()) return false;
        clock.advance(std::min(*due - now, kStep));
    }
    return probe.completions().size() >= count;
}

TEST(EngineSync, ThePictureFollowsTheSound) {
    const testvideo::VideoParams params{96, 64, 15, 1, 45, testvideo::Codec::Mjpeg, 12, 0, true};
    using namespace std::chrono;
    struct Case {
        int offsetMs;
        int firstAfterStart;  // the earliest frame shown after the first
        double frame10At;     // seconds after the sound began when frame 10 shows
    };
    // Late sound holds the picture back; early sound drops the frames it has left behind.
    for (const Case c : {Case{300, 1, 10 / 15.0 + 0.3}, Case{-500, 7, 10 / 15.0 - 0.5}}) {
        SyncedProbe synced(milliseconds(c.offsetMs));
        EngineProbe& probe = synced.probe;
        const std::shared_ptr<ShiftedSink>& sink = synced.sink;
        ASSERT_EQ(probe.engine().open(fixture(params)).code, kErrNone);
        probe.engine().play(0, 30);
        // The clock stands still until the sound thread has begun.
        ASSERT_TRUE(zelmor::test::waitFor([&] { return !sink->written().isEmpty(); }));
        const Clock::duration began = sink->started();
        ASSERT_TRUE(runInStepWithTheSound(probe, *sink, 1)) << c.offsetMs;
        const std::vector<Delivery> shown = probe.deliveries();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_GE(shown[1].index, c.firstAfterStart) << c.offsetMs;
        const double period = 1 / 15.0;
        for (const Delivery& d : shown) {
            if (d.index != 10) continue;
            const double at = duration<double>(d.at - began).count();
            EXPECT_NEAR(at, c.frame10At, period) << c.offsetMs;
        }
    }
}

// When the generator shows frame i of params, in seconds on the file's timeline (its sound
// starts at 0): frames of a variable rate last 1.5, 0.5 and 1 periods in turn.
double presentedAt(const testvideo::VideoParams& p, int i) {
    static constexpr int kHalves[3] = {0, 3, 4};
    const double periods = p.variableRate ? (6 * (i / 3) + kHalves[i % 3]) / 2.0 : i;
    return (p.delayFrames + periods) * p.rateDen / p.rateNum;
}

// The sound and the picture meet at the frames' own presentation times, not at frame / rate:
// on a variable-rate file and on one whose video starts after its sound (an edit list's empty
// edit in MOV), the sound of a play from frame `from` starts at that frame's time, and each
// later frame is shown when the sound reaches it, so that the frame on screen is the one whose
// time covers the sound's. A sound that starts after the video is preceded by silence, and
// the frames before it are shown in turn.
TEST(EngineSync, FramesMeetTheSoundAtTheirPresentationTimes) {
    using namespace std::chrono;
    // 12.5 fps: periods of 80 ms, half periods of 40 ms (exact in Matroska's milliseconds);
    // 40 ms of the 440 Hz tone is 17.6 cycles, so a start 40 ms off is seen in the samples.
    testvideo::VideoParams base{96, 64, 25, 2, 30, testvideo::Codec::Mjpeg, 12, 0, true};
    base.container = testvideo::Container::Mkv;
    testvideo::VideoParams vfr = base;
    vfr.variableRate = true;
    testvideo::VideoParams delayed = base;
    delayed.container = testvideo::Container::Mov;
    delayed.delayFrames = 2;
    testvideo::VideoParams soundLate = delayed;
    soundLate.delayFrames = 0;
    soundLate.soundDelayFrames = 2;
    testvideo::VideoParams soundGap = base;  // no sound from 1.2 to 1.36 s
    soundGap.soundGapFrames = 2;
    // AAC, whose encoder's priming samples the container cuts (an edit list in MP4): the tone
    // starts at the file's time 0 all the same.
    testvideo::VideoParams aacMp4 = base;
    aacMp4.container = testvideo::Container::Mp4;
    aacMp4.aac = true;

    struct Case {
        const char* name;
        testvideo::VideoParams params;
        int from;
        int offsetMs = 0;  // the sound is heard this much later than the clock says
    };
    // Sound heard 162 ms early is at 0.322 s when a play from frame 2 (0.16 s) of the
    // variable-rate file starts: within frame 3 (0.24 to 0.36 s), though 4 periods in, so the
    // play jumps to frame 3, not to frame 4.
    for (const Case& c :
         {Case{"variable rate", vfr, 1}, Case{"variable rate", vfr, 4},
          Case{"variable rate, sound ahead", vfr, 2, -162},
          Case{"video after the sound", delayed, 0}, Case{"sound after the video", soundLate, 0},
          Case{"gap in the sound", soundGap, 10}, Case{"constant rate", base, 3},
          Case{"AAC in MP4", aacMp4, 3}}) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from));
        SyncedProbe synced(milliseconds(c.offsetMs));
        EngineProbe& probe = synced.probe;
        const std::shared_ptr<ShiftedSink>& sink = synced.sink;
        ASSERT_EQ(probe.engine().open(fixture(c.params)).code, kErrNone);
        probe.engine().play(c.from, c.from + 12);
        // The clock stands still until the sound thread has filled the sink.
        const qsizetype bytes = qsizetype(kRate) * NullAudioSink::kBuffer.count() / 1000 * 2;
        ASSERT_TRUE(zelmor::test::waitFor([&] { return sink->written().size() >= bytes; }));
        const Clock::duration began = sink->started();
        const double start = presentedAt(c.params, c.from);
        const int resets = sink->resets();
        ASSERT_TRUE(runInStepWithTheSound(probe, *sink, 1));
        const std::vector<Delivery> shown = probe.deliveries();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown.front().shown, c.from);
        // Each frame after the first shows once the sound has reached its time, not before it,
        // and at most about one clock step of the test after it; a frame the play jumps to
        // when the sound is ahead, before the next frame's time.
        for (std::size_t k = 1; k < shown.size(); ++k) {
            const Delivery& d = shown[k];
            EXPECT_EQ(d.shown, d.index);
            if (c.offsetMs == 0) {
                EXPECT_EQ(d.shown, shown[k - 1].shown + 1) << "a frame was left out";
            }
            const double heard =
                start + duration<double>(d.at - began).count() - c.offsetMs / 1000.0;
            const double due = presentedAt(c.params, d.shown);
            const double over = presentedAt(c.params, c.offsetMs ? d.shown + 1 : d.shown);
            EXPECT_GE(heard, due - 0.010) << "frame " << d.shown << " early";
            EXPECT_LE(heard, over + 0.040) << "frame " << d.shown << " late";
        }
        EXPECT_EQ(shown.back().shown, c.from + 12);
        // The sound of the play: the tone at its times from the frame's time on, silent where
        // the file has no sound (before it starts, in its gap).
        ASSERT_TRUE(zelmor::test::waitFor([&] { return sink->resets() > resets; }));
        const QByteArray sound = sink->lastSound();
        const auto* samples = reinterpret_cast<const int16_t*>(sound.constData());
        const auto sampleAt = [&](int frames) {  // the sample at a nominal frame's time
            return std::lround(double(frames) * c.params.rateDen / c.params.rateNum * kRate);
        };
        const long first = std::lround(start * kRate);
        const long soundFrom = sampleAt(c.params.soundDelayFrames);
        const long gapFrom = c.params.soundGapFrames ? sampleAt(c.params.frames / 2) : 0;
        const long gapTo =
            c.params.soundGapFrames ? sampleAt(c.params.frames / 2 + c.params.soundGapFrames) : 0;
        EXPECT_GE(sound.size() / 2, sampleAt(10));  // the sound of the play, not its start
        double worst = 0;                           // the largest difference from that
        for (long i = 0; i < sound.size() / 2; i += 97) {
            const long k = first + i;
            const bool silent = k < soundFrom || (k >= gapFrom && k < gapTo);
            worst = std::max(worst, std::abs(samples[i] - (silent ? 0.0 : tone(k))));
        }
        // AAC is lossy: within 3 % of the tone's height (1.6 % measured; a sample off in time
        // is up to 6 %).
        EXPECT_LE(worst, c.params.aac ? 270.0 : 2.0)
            << "the sound from " << start << " s is not the file's";
    }
}

}  // namespace
}  // namespace zelmor::media::test
