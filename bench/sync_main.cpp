// zelmor-bench-sync: picture against sound over a long forward play at 30 fps of a file whose
// frames flash white once a second while its sound clicks at the same moment. Not a test.
//   zelmor-bench-sync [--short] [--seconds N] [--null | --pulse] [--stress] [--corpus DIR]
// Without --null or --pulse both sinks are measured, one after the other: a null sink paced by
// the steady clock (the sound's timeline is exact), and Qt Multimedia into a PulseAudio null
// sink of its own whose monitor is recorded. --short plays 60 s instead of 600 s.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sync.h"
#include "test_video.h"

using namespace zelmor;

namespace {

constexpr int kFps = 30;
constexpr double kPeriodMs = 1000.0 / kFps;
constexpr double kFixedGoalMs = 20.0;

void report(const char* label, const bench::SyncFigures& f, int seconds) {
    std::printf("\n== %s, %d s at %d fps\n", label, seconds, kFps);
    if (!f.error.empty()) std::printf("  %s\n", f.error.c_str());
    const std::vector<double>& o = f.offsetsMs;
    if (o.empty()) {
        std::printf("  no flash was matched with a click\n");
        return;
    }
    double mean = 0;
    for (double v : o) mean += v;
    mean /= o.size();
    double spread = 0, worst = 0;
    for (double v : o) {
        spread = std::max(spread, std::abs(v - mean));
        worst = std::max(worst, std::abs(v));
    }
    std::vector<double> sorted = o;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double p) { return sorted[std::size_t(p * (sorted.size() - 1) + 0.5)]; };
    std::printf("  flashes matched       %zu of %d expected; %d pictures, %d frames dropped\n",
                o.size(), seconds, f.pictures, f.dropped);
    std::printf("  offset (picture - sound)  min %+.1f  p50 %+.1f  max %+.1f ms\n", sorted.front(),
                at(0.5), sorted.back());
    std::printf("  fixed offset (mean)   %+7.1f ms   (goal within %.0f ms: %s)\n", mean,
                kFixedGoalMs, std::abs(mean) <= kFixedGoalMs ? "met" : "NOT MET");
    std::printf("  largest |offset|      %7.1f ms   (goal within a frame period, %.1f ms: %s)\n",
                worst, kPeriodMs, worst <= kPeriodMs ? "met" : "NOT MET");
    std::printf("  largest drift from the mean %5.1f ms\n", spread);
    std::printf("  mean offset by minute");
    for (std::size_t m = 0; m * 60 < o.size(); ++m) {
        double sum = 0;
        const std::size_t end = std::min(o.size(), (m + 1) * 60);
        for (std::size_t i = m * 60; i < end; ++i) sum += o[i];
        std::printf(" %+.1f", sum / double(end - m * 60));
    }
    std::printf(" ms\n");
    if (f.recordingSeconds > 0)
        std::printf(
            "  recording             %.3f s of samples in %.3f s (sample clock %+.0f ppm)\n",
            f.recordedSeconds, f.recordingSeconds, f.sampleClockPpm);
    if (f.sinkLatencyMs >= 0)
        std::printf(
            "  sink latency          %7.1f ms   (the monitor hears each sample that much "
            "before the sink reports it played)\n",
            f.sinkLatencyMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::string dir = ZELMOR_BENCH_CORPUS;
    int seconds = 600;
    bool null = true, pulse = true, stress = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--short") seconds = 60;
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(2, std::atoi(argv[i + 1]));
        if (a == "--null") pulse = false;
        if (a == "--pulse") null = false;
        if (a == "--stress") stress = true;
        if (a == "--corpus" && i + 1 < argc) dir = argv[i + 1];
    }
    testvideo::VideoParams params{160, 120, kFps, 1, seconds * kFps, testvideo::Codec::Mjpeg,
                                  1,   0,   true};
    params.flash = true;
    QDir().mkpath(QString::fromStdString(dir));
    const std::string path = dir + "/" + testvideo::videoFileName(params);
    if (!QFile::exists(QString::fromStdString(path))) {
        std::printf("generating %s ...\n", path.c_str());
        std::fflush(stdout);
        // Under a temporary name, so that a run started meanwhile never reads half a file.
        const std::string tmp = path + ".tmp-" + std::to_string(QCoreApplication::applicationPid());
        if (const std::string e = testvideo::writeVideo(tmp, params); !e.empty()) {
            std::printf("cannot generate: %s\n", e.c_str());
            return 1;
        }
        QFile::rename(QString::fromStdString(tmp), QString::fromStdString(path));
    }
    // PulseAudio first: Qt Multimedia must not have looked for a server before it runs.
    if (pulse)
        report(stress ? "PulseAudio null sink, recorded monitor, with late frames"
                      : "PulseAudio null sink, recorded monitor",
               bench::pulseSync(path, params.frames, stress), seconds);
    if (null)
        report(stress ? "null sink on the steady clock, with late frames"
                      : "null sink on the steady clock",
               bench::nullSinkSync(path, params.frames, stress), seconds);
    return 0;
}
