// zelmor-bench: measures the media engine on a generated corpus against plain libavcodec in
// the same run, and prints each figure beside its baseline and its goal. Not a test.
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "baseline.h"
#include "engine_runs.h"
#include "test_video.h"

using namespace zelmor;
using testvideo::Codec;

namespace {

struct Item {
    const char* label;
    testvideo::VideoParams params;
    bool intraOnly;
    bool realTimeGoal;  // 80 fps goals for every step (else steps of 1 only)
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

std::string ensure(const std::string& dir, const testvideo::VideoParams& params) {
    const std::string path = dir + "/" + testvideo::videoFileName(params);
    if (!QFile::exists(QString::fromStdString(path))) {
        std::printf("generating %s ...\n", path.c_str());
        std::fflush(stdout);
        const std::string error = testvideo::writeVideo(path, params);
        if (!error.empty()) {
            std::printf("cannot generate: %s\n", error.c_str());
            return {};
        }
    }
    return path;
}

std::string self;  // this program, for measures in a process of their own

void run(const Item& item, const std::string& path) {
    const testvideo::VideoParams& s = item.params;
    const int n = s.frames;
    std::printf("\n== %s (%d frames, %s, GOP %d, %d B-frames)\n", item.label, n,
                testvideo::codecName(s.codec), item.intraOnly ? 1 : s.gop, s.bframes);

    int frames = 0;
    const double base = bench::plainForwardFps(path, &frames);
    const double fwd = bench::engineForwardFps(path);
    const double rev = bench::engineReverseFps(path);
    const double revGoal = item.intraOnly ? 0.9 : 0.5;
    std::printf("  forward, untimed      engine %7.1f fps   plain decode %7.1f fps   ratio %.2f\n",
                fwd, base, fwd / base);
    std::printf(
        "  reverse, untimed      engine %7.1f fps   plain forward %7.1f fps  ratio %.2f"
        "  (goal >= %.1f: %s)\n",
        rev, base, rev / base, revGoal, verdict(rev / base >= revGoal));

    // Cold seeks into GOPs not decoded yet: past the first GOP, which opening decodes.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> any(item.intraOnly ? 1 : std::min(n - 1, s.gop), n - 1);
    std::vector<int> targets(20);
    for (int& t : targets) t = any(random);
    bench::NaiveSeeker naive(path);
    std::vector<double> naiveMs;
    for (int t : targets) naiveMs.push_back(naive.seekMs(t));
    const std::vector<double> engineMs = bench::engineSeekMs(path, targets);
    const double e50 = percentile(engineMs, 0.5), e99 = percentile(engineMs, 0.99);
    const double n50 = percentile(naiveMs, 0.5), n99 = percentile(naiveMs, 0.99);
    std::printf(
        "  exact seek p50        engine %7.2f ms    naive %7.2f ms          ratio %.2f"
        "  (goal <= 1.2: %s)\n",
        e50, n50, e50 / n50, verdict(e50 <= 1.2 * n50));
    std::printf(
        "  exact seek p99        engine %7.2f ms    naive %7.2f ms          ratio %.2f"
        "  (goal <= 1.2: %s)\n",
        e99, n99, e99 / n99, verdict(e99 <= 1.2 * n99));

    // A first seek into the middle of a GOP, then seeks within 50 frames of it in that GOP.
    const int gop = item.intraOnly ? n : s.gop;
    const int gopStart = std::min(n - 1, gop / 2) / gop * gop;
    const int first = std::min(n - 1, gopStart + gop / 2);
    std::uniform_int_distribution<int> near(std::max(gopStart, first - 50),
                                            std::min({n - 1, gopStart + gop - 1, first + 50}));
    std::vector<int> again(20);
    for (int& t : again) t = near(random);
    const std::vector<double> repeated = bench::repeatedSeekMs(path, first, again);
    const double r50 = percentile(repeated, 0.5), rMax = percentile(repeated, 1.0);
    std::printf(
        "  seek in decoded GOP   p50 %6.2f ms  max %6.2f ms                      "
        "(goal < 2 ms: %s)\n",
        r50, rMax, verdict(rMax < 2.0));

    for (int step : {1, 5, -1, -5}) {
        const bool goal = item.realTimeGoal || std::abs(step) == 1;
        const int ticks = 160;
        const int start = step > 0 ? 0 : n - 1;
        int late = 0;
        const double share = bench::seekPlayShare(path, start, step, ticks, &late);
        std::printf(
            "  seek play 80/s %+d     %5.1f %% of ticks within 12.5 ms (%3d late ticks)%s\n", step,
            100 * share, late,
            goal ? (share >= 0.99 ? " (goal >= 99%: met)" : " (goal >= 99%: NOT MET)") : "");
    }
    const double revRt = bench::realTimePlayShare(path, n - 1, 0);
    const double fwdRt = bench::realTimePlayShare(path, 0, n - 1);
    std::printf("  reverse play 80 fps   %5.1f %% of frames within their period%s\n", 100 * revRt,
                item.realTimeGoal
                    ? (revRt >= 0.99 ? "     (goal >= 99%: met)" : "     (goal >= 99%: NOT MET)")
                    : "");
    std::printf("  forward play 80 fps   %5.1f %% of frames within their period\n", 100 * fwdRt);
    const double open = bench::openToFirstFrameMs(path);
    std::printf("  open to first frame   %7.2f ms%s\n", open,
                s.height == 720
                    ? (open < 50 ? "                                  (goal < 50 ms: met)"
                                 : "                                  (goal < 50 ms: NOT MET)")
                    : "");
    if (s.height == 1080) {
        // In a fresh process: memory this one freed but kept would count otherwise.
        double budget = 0, peak = 0;
        const std::string command = "'" + self + "' --rss '" + path + "'";
        if (FILE* child = popen(command.c_str(), "r")) {
            if (std::fscanf(child, "%lf %lf", &peak, &budget) != 2) peak = 0;
            pclose(child);
        }
        std::printf(
            "  peak RSS, reverse     %7.1f MiB  cache budget %.0f MiB             "
            "(goal <= budget + 150 MB: %s)\n",
            peak, budget, verdict(peak <= budget + 150 * 1e6 / (1024.0 * 1024.0)));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    self = argv[0];
    std::string dir = ZELMOR_BENCH_CORPUS;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--corpus") dir = argv[i + 1];
    // Peak memory of a reverse play in a process of its own: --rss FILE
    if (argc == 3 && std::string(argv[1]) == "--rss") {
        double budget = 0;
        const double peak = bench::peakRssReverseMiB(argv[2], &budget);
        std::printf("%.1f %.1f\n", peak, budget);
        return 0;
    }
    // Cold exact seeks on one file against the naive way: --seek GOP FILE
    if (argc == 4 && std::string(argv[1]) == "--seek") {
        const int gop = std::atoi(argv[2]);
        bench::NaiveSeeker naive(argv[3]);
        int frames = 0;
        bench::plainForwardFps(argv[3], &frames);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> any(std::min(frames - 1, gop), frames - 1);
        std::vector<int> targets(20);
        for (int& t : targets) t = any(random);
        std::vector<double> naiveMs;
        for (int t : targets) naiveMs.push_back(naive.seekMs(t));
        const auto engineMs = bench::engineSeekMs(argv[3], targets);
        const auto idleMs = bench::engineSeekMs(argv[3], targets, true);
        std::printf(
            "engine p50 %.1f p99 %.1f   from idle p50 %.1f p99 %.1f   naive p50 %.1f "
            "p99 %.1f\n",
            percentile(engineMs, 0.5), percentile(engineMs, 0.99), percentile(idleMs, 0.5),
            percentile(idleMs, 0.99), percentile(naiveMs, 0.5), percentile(naiveMs, 0.99));
        return 0;
    }
    // Seek play on one file with each tick's latency: --seekplay STEP FILE
    if (argc == 4 && std::string(argv[1]) == "--seekplay") {
        const int step = std::atoi(argv[2]);
        int late = 0;
        std::vector<double> trace;
        const double share =
            bench::seekPlayShare(argv[3], step > 0 ? 0 : -1, step, 160, &late, &trace);
        for (double t : trace) std::printf("%.1f ", t);
        std::printf("\n%+d: %.1f %% within 12.5 ms, %d late ticks\n", step, 100 * share, late);
        return 0;
    }
    // One untimed play of one file, for profiling: --play forward|reverse FILE
    if (argc == 4 && std::string(argv[1]) == "--play") {
        const bool reverse = std::string(argv[2]) == "reverse";
        const double fps =
            reverse ? bench::engineReverseFps(argv[3]) : bench::engineForwardFps(argv[3]);
        std::printf("%s %.1f fps\n", argv[2], fps);
        return 0;
    }
    QDir().mkpath(QString::fromStdString(dir));
    std::printf("zelmor-bench: %u cores, corpus in %s\n", std::thread::hardware_concurrency(),
                dir.c_str());

    std::vector<Item> items = {
        {"640x480 MJPEG 25 fps", {640, 480, 25, 1, 500, Codec::Mjpeg, 1, 0, false}, true, true},
        {"640x480 uncompressed 25 fps",
         {640, 480, 25, 1, 200, Codec::Raw, 1, 0, false},
         true,
         true},
        {"640x480 MPEG-4 GOP 250, B-frames",
         {640, 480, 25, 1, 500, Codec::Mpeg4, 250, 2, false},
         false,
         true},
    };
    if (testvideo::h264Available()) {
        items.push_back({"1280x720 H.264 GOP 250, B-frames",
                         {1280, 720, 25, 1, 500, Codec::H264, 250, 2, false},
                         false,
                         true});
        items.push_back({"1920x1080 H.264 GOP 300",
                         {1920, 1080, 25, 1, 600, Codec::H264, 300, 2, false},
                         false,
                         false});
    } else {
        std::printf("no H.264 encoder: the H.264 files are left out\n");
    }
    for (const Item& item : items) {
        const std::string path = ensure(dir, item.params);
        if (!path.empty()) run(item, path);
    }
    return 0;
}
