// The sync benchmark: flashes are found in the delivered pictures (white below the frame code),
// clicks in the sound the sink played; each flash is matched with the click nearest to it.
#include "sync.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>

#include "platform/media/audio_sink.h"
#include "platform/media/media_engine.h"
#include "pulse_server.h"

namespace zelmor::bench {

namespace {

using Steady = std::chrono::steady_clock;
using media::Clock;
constexpr int kRate = 44100;
constexpr int kClickLevel = 20000;  // clicks are at full scale, the tone at 9000

// White below the code: the left edge of the picture's lower half, beside the digits.
bool isWhite(const QImage& image) {
    if (image.isNull()) return false;
    const int x1 = std::max(1, image.width() / 25);
    long sum = 0, n = 0;
    for (int y = image.height() * 3 / 4; y < image.height(); ++y)
        for (int x = 0; x < x1; ++x, ++n) sum += qGray(image.pixel(x, y));
    return n > 0 && sum / n > 230;
}

// Sample indexes at which each click begins in `sound` (mono 16-bit at kRate).
std::vector<qsizetype> clicks(const QByteArray& sound) {
    std::vector<qsizetype> at;
    const auto* s = reinterpret_cast<const int16_t*>(sound.constData());
    const qsizetype n = sound.size() / 2;
    qsizetype last = -kRate;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::abs(int(s[i])) < kClickLevel) continue;
        if (i - last > kRate / 4) at.push_back(i);
        last = i;
    }
    return at;
}

struct Flashes {
    std::mutex mutex;
    std::vector<double> at;  // seconds of the steady clock
    int pictures = 0, dropped = 0, last = -1;
};

double seconds(Steady::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Plays the whole file, running this thread's event loop; returns "" once it completed.
// `midway` runs once, halfway through.
std::string play(media::MediaEngine& engine, const std::string& path, int frames, bool stress,
                 Flashes& flashes, const std::function<void()>& midway = {}) {
    std::atomic<int> done{0};
    engine.onPicture = [&](int index, QImage picture) {
        const double now = seconds(Steady::now());
        std::lock_guard lock(flashes.mutex);
        ++flashes.pictures;
        if (flashes.last >= 0 && index > flashes.last + 1)
            flashes.dropped += index - flashes.last - 1;
        flashes.last = index;
        if (isWhite(picture)) flashes.at.push_back(now);
    };
    engine.onCompletion = [&](int code) { done = code; };
    if (engine.open(path).code != media::kErrNone) return "cannot open " + path;
    engine.setDestinationSize(160, 120);
    engine.setVolume(1000);
    const auto begin = Steady::now();
    engine.play(0, frames - 1);
    bool big = false, half = false;
    while (done == 0) {
        if (!half && Steady::now() - begin > std::chrono::milliseconds(frames * 1000 / 60)) {
            half = true;
            if (midway) midway();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
        if (stress) {
            const double t = std::chrono::duration<double>(Steady::now() - begin).count();
            const bool want = std::fmod(t, 20.0) > 18.0;
            if (want != big) {
                big = want;
                engine.setDestinationSize(big ? 3840 : 160, big ? 2160 : 120);
            }
        }
    }
    return done == media::kDoneSuccessful ? "" : "the play did not complete";
}

// Each flash against the click nearest to it.
void match(const std::vector<double>& flashAt, const std::vector<double>& clickAt,
           SyncFigures* figures) {
    for (const double f : flashAt) {
        auto it = std::lower_bound(clickAt.begin(), clickAt.end(), f);
        double best = 1e9;
        if (it != clickAt.end()) best = *it - f;
        if (it != clickAt.begin() && std::abs(f - *(it - 1)) < std::abs(best)) best = *(it - 1) - f;
        if (std::abs(best) < 0.5) figures->offsetsMs.push_back(-best * 1000.0);
    }
}

// A null sink that keeps what it played when the sound is stopped.
class KeepingSink : public media::NullAudioSink {
  public:
    using NullAudioSink::NullAudioSink;
    void reset() override {
        if (kept_.isEmpty()) {
            kept_ = written();
            keptStart_ = started();
        }
        NullAudioSink::reset();
    }
    QByteArray kept_;
    Clock::duration keptStart_{0};
};

}  // namespace

SyncFigures nullSinkSync(const std::string& path, int frames, bool stress) {
    SyncFigures figures;
    media::EngineOptions options;
    options.clock = media::steadyClock();
    auto sink = std::make_shared<KeepingSink>(options.clock);
    options.audioSink = sink;
    auto engine = media::createFfmpegEngine(options);
    Flashes flashes;
    figures.error = play(*engine, path, frames, stress, flashes);
    engine->close();
    // The steady clock of the engine counts from the same epoch as std::chrono::steady_clock.
    const double origin = std::chrono::duration<double>(sink->keptStart_).count();
    std::vector<double> clickAt;
    for (const qsizetype k : clicks(sink->kept_)) clickAt.push_back(origin + double(k) / kRate);
    match(flashes.at, clickAt, &figures);
    figures.pictures = flashes.pictures;
    figures.dropped = flashes.dropped;
    return figures;
}

SyncFigures pulseSync(const std::string& path, int frames, bool stress) {
    SyncFigures figures;
    media::test::PulseServer server;
    if (QString why = server.start(); !why.isEmpty()) {
        figures.error = why.toStdString();
        return figures;
    }
    if (!server.startRecording()) {
        figures.error = "cannot record the monitor";
        return figures;
    }
    Flashes flashes;
    {
        auto engine = media::createFfmpegEngine();
        figures.error = play(*engine, path, frames, stress, flashes,
                             [&] { figures.sinkLatencyMs = server.sinkLatencyMs(); });
    }
    const QByteArray sound = server.stopRecording();
    // The recording's own timeline: each piece arrives some delay after its last sample was
    // recorded. The least delayed pieces near the start and near the end give the line
    // t(k) = t0 + k * slope on which sample k was recorded (the sink's sample clock may run a
    // little off the steady clock).
    const auto arrivals = server.arrivals();
    if (arrivals.size() < 10) {
        figures.error = "the recording is too short";
        return figures;
    }
    const auto least = [&](std::size_t from, std::size_t to) {
        std::size_t best = from;
        const auto lag = [&](std::size_t i) {
            return seconds(arrivals[i].at) - double(arrivals[i].bytes / 2) / kRate;
        };
        for (std::size_t i = from; i < to; ++i)
            if (lag(i) < lag(best)) best = i;
        return best;
    };
    const std::size_t fifth = arrivals.size() / 5;
    const std::size_t a = least(0, fifth), b = least(arrivals.size() - fifth, arrivals.size());
    const double xa = double(arrivals[a].bytes / 2), xb = double(arrivals[b].bytes / 2);
    const double ya = seconds(arrivals[a].at), yb = seconds(arrivals[b].at);
    const double slope = (yb - ya) / (xb - xa);
    std::vector<double> clickAt;
    for (const qsizetype k : clicks(sound)) clickAt.push_back(ya + (double(k) - xa) * slope);
    match(flashes.at, clickAt, &figures);
    figures.sampleClockPpm = (slope * kRate - 1) * 1e6;
    figures.pictures = flashes.pictures;
    figures.dropped = flashes.dropped;
    if (arrivals.size() > 1) {
        figures.recordedSeconds =
            double(arrivals.back().bytes - arrivals.front().bytes) / 2 / kRate;
        figures.recordingSeconds = seconds(arrivals.back().at) - seconds(arrivals.front().at);
    }
    return figures;
}

}  // namespace zelmor::bench
