// zelmor-bench: measures the media engine on a generated corpus against plain libavcodec in
// the same run, and prints each figure beside its baseline and its goal. Not a test.
//
// Each round measures every file, the baseline right before the engine, so that a load that
// comes and goes on the machine touches both; three rounds (one with --quick) give a median
// and a spread. Ratios are taken within a round, then their median is shown.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "baseline.h"
#include "engine_runs.h"
#include "ffmpeg_ptr.h"
#include "large_file.h"
#include "report_table.h"
#include "seek_sessions.h"
#include "test_video.h"

using namespace zelmor;
using testvideo::Codec;

namespace {

struct Item {
    const char* label;
    testvideo::VideoParams params;
    bool intraOnly;
    bool realTimeGoal;  // 80 fps reverse and seek-play goals (files up to 1080p)
    double pacedFps;    // paced reverse from play() after a pause: this rate (0: none)
    double mpvMiB;      // memory goal of paced reverse at the video's rate (0: none)
    bool stallGoal;     // no stall over two periods at 80 fps (the open-GOP file)
    bool quick;         // measured in --quick mode too
    // Only the throughput rows: a file of many GOPs, where a reverse play reuses the memory of
    // the GOPs it has shown (on a file of two GOPs every frame takes memory never used before).
    bool throughputOnly = false;
    // Only the rows of a short GOP between two long ones (VideoParams::extraKey, as an
    // encoder's key frame at a scene cut): plays and seek plays backwards over it.
    bool shortGopOnly = false;
};

constexpr double kPeriodMs = 12.5;  // 80 per second

struct Series {
    std::vector<double> v;
    double median() const {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    double lo() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double hi() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};
using Figures = std::map<std::string, Series>;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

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

// Runs this program with `args` and reads the numbers it prints.
std::vector<double> child(const std::string& args, int count) {
    std::vector<double> out(count, 0);
    const std::string command = "'" + self + "' " + args;
    if (FILE* p = popen(command.c_str(), "r")) {
        for (double& d : out)
            if (std::fscanf(p, "%lf", &d) != 1) d = 0;
        pclose(p);
    }
    return out;
}

bool mpvInstalled() { return std::system("command -v mpv >/dev/null 2>&1") == 0; }

// Peak RSS of mpv playing `path` backwards at its own rate from `seconds` before the end.
double mpvPeakMiB(const std::string& path, double seconds) {
    const std::string command =
        "/usr/bin/time -f %M mpv --no-config --vo=null --ao=null --play-dir=backward --start=-" +
        std::to_string(seconds) + " '" + path + "' 2>&1 >/dev/null | tail -1";
    double kb = 0;
    if (FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &kb) != 1) kb = 0;
        pclose(p);
    }
    return kb / 1024;
}

// One round on one file: baseline and engine back to back for each figure.
void measure(const Item& item, const std::string& path, Figures& f, bool quick, bool first) {
    const testvideo::VideoParams& s = item.params;
    const bench::FileIndex index = bench::readIndex(path);
    const int n = index.frames;
    const int gop = item.intraOnly ? 1 : s.gop;
    const int lastKey = index.keys.empty() ? 0 : index.keys.back();
    if (item.shortGopOnly) {
        // From the GOP above the short one, after a 1 s pause on the frame the play starts
        // from, at 80 a second: the short GOP is crossed in a few ticks, and the long GOP
        // below it must be there by then.
        const auto next = std::upper_bound(index.keys.begin(), index.keys.end(), s.extraKey);
        const int above = next == index.keys.end() ? n - 1 : *next;
        const int to = std::max(0, s.extraKey - 100);
        const double fps80 = 1000 / kPeriodMs;
        f["cutRev80"].v.push_back(100 * bench::pacedPlay(path, above + 5, to, fps80, 1000).share);
        int late = 0;
        f["cutSeek-1"].v.push_back(100 * bench::seekPlayShare(path, above + 5, -1, 160, &late));
        f["cutSeek-5"].v.push_back(100 * bench::seekPlayShare(path, above + 100, -5, 160, &late));
        return;
    }
    // A GOP boundary near the middle, for steps and seek play that cross it.
    const int boundary =
        item.intraOnly
            ? n / 2
            : index.keys[std::min<std::size_t>(index.keys.size() - 1, index.keys.size() / 2)];

    // Throughput.
    const std::size_t budget = bench::engineFrameBudget(path);
    const bench::BestPlain best = bench::bestPlainFps(path, budget);
    const bench::BestPlain anyMemory = bench::bestPlainFps(path);
    f["bestAny"].v.push_back(anyMemory.fps);
    const double plain = bench::plainForwardFps(path);
    std::vector<bench::ThreadCpu> threads;
    double wall = 0;
    bench::ProcessUse use;
    const double rev = bench::engineReverseFps(path, &threads, &wall, &use);
    const double fwd = bench::engineForwardFps(path);
    f["best"].v.push_back(best.fps);
    f["plain"].v.push_back(plain);
    f["rev"].v.push_back(rev);
    f["fwd"].v.push_back(fwd);
    f["rev/best"].v.push_back(rev / best.fps);
    f["rev/plain"].v.push_back(rev / plain);
    f["fwd/plain"].v.push_back(fwd / plain);
    // Where the reverse play's time goes, beside the best plain strategy's: CPU per frame on
    // all threads and its kernel share, pages first touched, cores kept busy, and the
    // presenter thread's part (the rest is the decoders and their frame threads).
    f["revCpu"].v.push_back(1000 * use.seconds() / n);
    f["bestCpu"].v.push_back(1000 * best.use.seconds() / n);
    f["revKernel"].v.push_back(use.kernelPercent());
    f["bestKernel"].v.push_back(best.use.kernelPercent());
    f["revFaults"].v.push_back(double(use.minorFaults) / n);
    f["bestFaults"].v.push_back(double(best.use.minorFaults) / n);
    if (wall > 0) f["revBusy"].v.push_back(use.seconds() / wall);
    f["bestBusy"].v.push_back(best.use.seconds() * best.fps / n);
    for (const bench::ThreadCpu& t : threads)
        if (t.name == "zelmor-present") f["revPresenter"].v.push_back(1000 * t.seconds / n);
    std::printf("  [%s: best plain strategy within %.0f MiB: %s; in any memory: %s]\n", item.label,
                budget / (1024.0 * 1024.0), best.name.c_str(), anyMemory.name.c_str());
    if (item.throughputOnly) return;

    // Cold exact seeks into GOPs not decoded yet (past the first GOP, which opening decodes),
    // within one open file on both sides (seek_sessions.h).
    std::mt19937 random(42 + f["rev"].v.size());
    const int count = quick ? 8 : 20;
    std::vector<int> targets;
    if (item.intraOnly) {
        targets = bench::spreadTargets(random, 2, n - 1, count);
    } else {
        std::uniform_int_distribution<int> any(std::min(n - 1, gop), n - 1);
        for (int k = 0; k < count; ++k) targets.push_back(any(random));
    }
    const bench::SeekTimes seeks = bench::seekSessions(path, index, targets);
    const std::vector<double>& engineMs = seeks.engine;
    const std::vector<double>& naiveMs = seeks.naive;
    f["seek50"].v.push_back(percentile(engineMs, 0.5));
    f["seek99"].v.push_back(percentile(engineMs, 0.99));
    f["naive50"].v.push_back(percentile(naiveMs, 0.5));
    f["naive99"].v.push_back(percentile(naiveMs, 0.99));
    f["seek50/naive"].v.push_back(percentile(engineMs, 0.5) / percentile(naiveMs, 0.5));
    f["seek99/naive"].v.push_back(percentile(engineMs, 0.99) / percentile(naiveMs, 0.99));
    f["seekOpens"].v.push_back(seeks.opens);

    // Back by one across GOP boundaries: from each keyframe after the first, repeated.
    std::vector<int> keys;
    for (std::size_t i = 1; i < index.keys.size() && keys.size() < 6; ++i)
        keys.push_back(index.keys[i]);
    if (item.intraOnly) keys = {n / 4, n / 2, 3 * n / 4};
    std::vector<int> from;
    while (!keys.empty() && from.size() < (quick ? 3u : 6u))
        for (int k : keys) from.push_back(k);
    const bench::SeekTimes back = bench::stepBackSessions(path, index, from);
    const std::vector<double>& naiveBack = back.naive;
    const std::vector<double>& coldBack = back.engine;
    const auto restedBack = bench::stepMs(path, from, -1, 1000);
    f["back99"].v.push_back(percentile(coldBack, 0.99));
    f["naiveBack99"].v.push_back(percentile(naiveBack, 0.99));
    f["back99/naive"].v.push_back(percentile(coldBack, 0.99) / percentile(naiveBack, 0.99));
    f["backRested99"].v.push_back(percentile(restedBack, 0.99));

    // Reverse from play(): cold first picture against a plain decode to that frame, and a
    // play from the last keyframe (its next frame lies in the GOP before) after a pause.
    const double rate = double(s.rateNum) / s.rateDen;
    const auto cold = bench::pacedPlay(path, n - 1, std::max(0, n - 1 - gop), rate, -1);
    f["coldFirst"].v.push_back(cold.firstMs);
    {
        // The naive side opened the same way: frame 0 shown, then the last frame.
        bench::NaiveSeeker naive(path);
        naive.seekMs(0);
        f["naiveLast"].v.push_back(naive.seekMs(n - 1));
    }
    f["coldFirst/naive"].v.push_back(cold.firstMs / f["naiveLast"].v.back());
    const double fps80 = 1000 / kPeriodMs;
    if (item.realTimeGoal) {
        const auto rested = bench::pacedPlay(path, lastKey, 0, fps80, 1000);
        f["rested80First"].v.push_back(rested.firstMs);
        f["rested80Share"].v.push_back(100 * rested.share);
        f["rested80Sched"].v.push_back(100 * rested.firstSchedule);
        f["rested80Gap"].v.push_back(rested.maxGapMs);
    }
    if (item.pacedFps > 0) {
        const int to = std::max(0, lastKey - std::min(gop, 300));
        const auto paced = bench::pacedPlay(path, lastKey, to, item.pacedFps, 1000);
        f["pacedFirst"].v.push_back(paced.firstMs);
        f["pacedShare"].v.push_back(100 * paced.share);
        f["pacedSched"].v.push_back(100 * paced.firstSchedule);
    }

    // A loop's wrap: played again the moment it completes, with and without telling the engine
    // where the repeat starts, in the same minutes: backwards at the video's own rate from the
    // end over a GOP and a half, forwards at 80 fps from frame 100 (mid-GOP) as far.
    if (item.mpvMiB > 0) {
        const int span = gop * 3 / 2;
        for (const bool tell : {true, false}) {
            const std::string told = tell ? "Told" : "";
            f["loopRev" + told].v.push_back(
                bench::loopWrap(path, n - 1, std::max(0, n - 1 - span), rate, tell).maxGapMs);
            const int from = std::min(100, n - 1);
            f["loopFwd" + told].v.push_back(
                bench::loopWrap(path, from, std::min(n - 1, from + span), fps80, tell).maxGapMs);
            // Seek play backwards by 1 from the end over a GOP and a half, wrapping to the end.
            f["seekWrap" + told].v.push_back(
                bench::seekPlayWrapMs(path, n - 1, std::max(0, n - 1 - span), -1, tell));
        }
    }

    // Seek play at 80 ticks a second, crossing a GOP boundary halfway.
    const int ticks = quick ? 80 : 160;
    for (int step : {1, 5, -1, -5}) {
        const int start = std::clamp(boundary - step * ticks / 2, 0, n - 1);
        int late = 0;
        const double share = bench::seekPlayShare(path, start, step, ticks, &late);
        f["seekplay" + std::to_string(step)].v.push_back(100 * share);
        f["seekplayLate" + std::to_string(step)].v.push_back(late);
    }

    // Open to the first frame, in a process of its own.
    f["open"].v.push_back(child("--open '" + path + "'", 1)[0]);

    // Peak memory, in processes of their own (once: it does not vary with the load), in
    // --quick runs too.
    if (first && !item.intraOnly) {
        const auto untimed = child("--rss 0 '" + path + "'", 2);
        f["rssUntimed"].v.push_back(untimed[0]);
        f["budget"].v.push_back(untimed[1]);
        if (item.pacedFps > 0) {
            // Shown in a 1280x720 window, where frames are kept as pictures at that size.
            setenv("ZELMOR_BENCH_WINDOW", "1280x720", 1);
            f["rssUntimedWindow"].v.push_back(child("--rss 0 '" + path + "'", 2)[0]);
            f["rssPacedWindow"].v.push_back(
                child("--rss " + std::to_string(item.pacedFps) + " '" + path + "'", 2)[0]);
            unsetenv("ZELMOR_BENCH_WINDOW");
        }
        if (item.mpvMiB > 0) {
            const auto paced = child("--rss " + std::to_string(rate) + " '" + path + "'", 2);
            f["rssPaced"].v.push_back(paced[0]);
            const double seconds = (n - std::max(0, lastKey - gop)) / rate;
            f["mpv"].v.push_back(mpvInstalled() ? mpvPeakMiB(path, seconds) : item.mpvMiB);
        }
    }
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

void row(const Figures& f, const char* what, const std::string& key, const char* unit,
         const std::string& goal = "", int met = -1) {
    auto it = f.find(key);
    if (it == f.end() || it->second.v.empty()) return;
    const Series& s = it->second;
    std::printf("  %-34s %9.2f %-4s [%8.2f .. %8.2f]", what, s.median(), unit, s.lo(), s.hi());
    if (!goal.empty()) std::printf("  goal %-14s %s", goal.c_str(), met < 0 ? "" : verdict(met));
    std::printf("\n");
}

double med(const Figures& f, const std::string& key) {
    auto it = f.find(key);
    return it == f.end() ? 0 : it->second.median();
}
bool has(const Figures& f, const std::string& key) {
    auto it = f.find(key);
    return it != f.end() && !it->second.v.empty();
}

void report(const Item& item, const Figures& f) {
    const testvideo::VideoParams& s = item.params;
    std::printf("\n== %s (%d frames, %s, GOP %d, %d B-frames): median [min .. max]\n", item.label,
                s.frames, testvideo::codecName(s.codec), item.intraOnly ? 1 : s.gop, s.bframes);
    row(f, "short GOP: reverse 80 fps over it, on time", "cutRev80", "%", ">= 99 %",
        med(f, "cutRev80") >= 99);
    row(f, "short GOP: seek play 80/s -1 over it, on time", "cutSeek-1", "%", ">= 99 %",
        med(f, "cutSeek-1") >= 99);
    row(f, "short GOP: seek play 80/s -5 over it, on time", "cutSeek-5", "%", ">= 99 %",
        med(f, "cutSeek-5") >= 99);
    if (item.shortGopOnly) return;
    row(f, "plain forward, all threads", "plain", "fps");
    row(f, "best plain strategy, same memory", "best", "fps");
    row(f, "  best plain, any memory", "bestAny", "fps");
    row(f, "engine forward, untimed", "fwd", "fps");
    row(f, "engine reverse, untimed", "rev", "fps");
    row(f, "reverse / best plain", "rev/best", "x", ">= 0.9", med(f, "rev/best") >= 0.9);
    row(f, "reverse / plain forward", "rev/plain", "x", ">= 1.0", med(f, "rev/plain") >= 1.0);
    row(f, "reverse CPU per frame, all threads", "revCpu", "ms");
    row(f, "  best plain strategy", "bestCpu", "ms");
    row(f, "reverse CPU in the kernel", "revKernel", "%");
    row(f, "  best plain strategy", "bestKernel", "%");
    row(f, "reverse page faults per frame", "revFaults", "");
    row(f, "  best plain strategy", "bestFaults", "");
    row(f, "reverse cores busy", "revBusy", "");
    row(f, "  best plain strategy", "bestBusy", "");
    row(f, "reverse presenter thread per frame", "revPresenter", "ms");
    row(f, "exact seek p50, engine", "seek50", "ms");
    row(f, "exact seek p50, naive", "naive50", "ms");
    row(f, "exact seek p50 / naive", "seek50/naive", "x", "<= 1.0", med(f, "seek50/naive") <= 1.0);
    row(f, "exact seek p99 / naive", "seek99/naive", "x", "<= 1.0", med(f, "seek99/naive") <= 1.0);
    row(f, "  files opened for them, each side", "seekOpens", "");
    row(f, "back 1 over a GOP edge p99", "back99", "ms");
    row(f, "  plain decode to that frame p99", "naiveBack99", "ms");
    row(f, "back 1 p99 / plain", "back99/naive", "x", "<= 1.0", med(f, "back99/naive") <= 1.0);
    row(f, "back 1 p99 after a 1 s pause", "backRested99", "ms", "< 5 ms",
        med(f, "backRested99") < 5);
    row(f, "reverse first picture, cold", "coldFirst", "ms");
    row(f, "  / plain decode to that frame", "coldFirst/naive", "x", "<= 1.2",
        med(f, "coldFirst/naive") <= 1.2);
    if (has(f, "rested80First")) {
        // The play shows `from` again at once; the next picture is due one period later and,
        // as every frame of the play, on time within the period after that.
        row(f, "reverse 80 fps after 1 s: next", "rested80First", "ms", "<= 25 ms",
            med(f, "rested80First") <= 2 * kPeriodMs);
        row(f, "  on time from play(), as seen", "rested80Share", "%", ">= 99 %",
            med(f, "rested80Share") >= 99);
        row(f, "  on the schedule fixed at play()", "rested80Sched", "%");
        row(f, "  longest gap", "rested80Gap", "ms", item.stallGoal ? "<= 25 ms" : "",
            item.stallGoal ? med(f, "rested80Gap") <= 2 * kPeriodMs : -1);
    }
    if (has(f, "pacedFirst")) {
        const std::string rate = std::to_string(int(item.pacedFps)) + " fps";
        row(f, ("reverse " + rate + " after 1 s: next").c_str(), "pacedFirst", "ms", "<= 2 periods",
            med(f, "pacedFirst") <= 2000 / item.pacedFps);
        row(f, "  on time from play(), as seen", "pacedShare", "%", ">= 99 %",
            med(f, "pacedShare") >= 99);
        row(f, "  on the schedule fixed at play()", "pacedSched", "%");
    }
    if (has(f, "loopRevTold")) {
        const double rate = double(item.params.rateNum) / item.params.rateDen;
        row(f, "loop wrap, reverse own rate: longest gap", "loopRevTold", "ms", "<= 2 periods",
            med(f, "loopRevTold") <= 2000 / rate);
        row(f, "  reverse, repeat not told", "loopRev", "ms");
        row(f, "loop wrap, forward 80 fps: longest gap", "loopFwdTold", "ms", "<= 25 ms",
            med(f, "loopFwdTold") <= 2 * kPeriodMs);
        row(f, "  forward, repeat not told", "loopFwd", "ms");
        row(f, "loop wrap, seek play -1 at 80/s: wrap picture", "seekWrapTold", "ms", "<= 25 ms",
            med(f, "seekWrapTold") <= 2 * kPeriodMs);
        row(f, "  seek play, wrap not told", "seekWrap", "ms");
    }
    for (int step : {1, 5, -1, -5}) {
        const std::string key = "seekplay" + std::to_string(step);
        char what[64];
        std::snprintf(what, sizeof what, "seek play 80/s %+d, on time", step);
        const bool goal = item.realTimeGoal;
        row(f, what, key, "%", goal ? ">= 99 %" : "", goal ? med(f, key) >= 99 : -1);
        row(f, "  ticks issued late (not counted)", "seekplayLate" + std::to_string(step), "");
    }
    row(f, "open to first frame, new process", "open", "ms");
    if (has(f, "rssUntimed")) {
        const double limit = med(f, "budget") + 150 * 1e6 / (1024.0 * 1024.0);
        row(f, "frame budget", "budget", "MiB");
        row(f, "peak RSS, untimed reverse", "rssUntimed", "MiB", "<= budget+150MB",
            med(f, "rssUntimed") <= limit);
        row(f, "  in a 1280x720 window", "rssUntimedWindow", "MiB", "<= budget+150MB",
            med(f, "rssUntimedWindow") <= limit);
        row(f, "peak RSS, paced reverse, 1280x720 window", "rssPacedWindow", "MiB");
    }
    if (has(f, "rssPaced")) {
        const bool measured = mpvInstalled();
        row(f, "peak RSS, reverse at own rate", "rssPaced", "MiB", "<= mpv",
            med(f, "rssPaced") <= med(f, "mpv"));
        row(f,
            measured ? "  mpv --play-dir=backward (here)" : "  mpv (not installed: issue figure)",
            "mpv", "MiB");
    }
    std::fflush(stdout);
}

}  // namespace

// The open of a 2 GiB Matroska file, three times each, medians: the device from open() to its
// first picture (a process of its own, as the player starts), the index in parts and in one
// pass, and plain libavformat decoding the first frame without counting anything.
int reportLarge(const std::string& dir) {
    const std::string path = bench::ensureLargeMkv(dir);
    if (path.empty()) return 1;
    Series device, parts, whole, plain;
    bench::LargeOpen counted, once;
    for (int r = 0; r < 3; ++r) {
        plain.v.push_back(bench::plainFirstFrameMs(path));
        device.v.push_back(child("--open '" + path + "'", 1)[0]);
        counted = bench::indexLargeFile(path, true);
        parts.v.push_back(counted.ms);
        once = bench::indexLargeFile(path, false);
        whole.v.push_back(once.ms);
    }
    std::printf("\n2 GiB Matroska, 1080p H.264, %d frames (one pass: %d)\n", counted.frames,
                once.frames);
    std::printf("  open to first frame     %7.0f ms (%.0f-%.0f)  goal < 1000 ms  %s\n",
                device.median(), device.lo(), device.hi(),
                device.median() < 1000 ? "met" : "MISSED");
    std::printf("  index, %d parts at once %7.0f ms (%.0f-%.0f)\n", counted.parts, parts.median(),
                parts.lo(), parts.hi());
    std::printf("  index, one pass         %7.0f ms (%.0f-%.0f)\n", whole.median(), whole.lo(),
                whole.hi());
    std::printf("  plain first frame       %7.0f ms (%.0f-%.0f)  (libavformat, nothing counted)\n",
                plain.median(), plain.lo(), plain.hi());
    return 0;
}

int main(int argc, char** argv) {
    self = argv[0];
    av_log_set_level(AV_LOG_ERROR);  // the baselines' decoders and scalers
    std::string dir = ZELMOR_BENCH_CORPUS;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--corpus" && i + 1 < argc) dir = argv[i + 1];
        if (std::string(argv[i]) == "--quick") quick = true;
    }
    // The reports of several whole runs, saved to files, as one Markdown table: --table FILE...
    if (argc >= 3 && std::string(argv[1]) == "--table")
        return bench::printRunsTable({argv + 2, argv + argc}) ? 0 : 1;
    // Open to the first frame in a process of its own: --open FILE
    if (argc == 3 && std::string(argv[1]) == "--open") {
        std::printf("%.2f\n", bench::openToFirstFrameMs(argv[2]));
        return 0;
    }
    // Peak memory of a reverse play of the last GOP and a half: --rss FPS FILE (0: untimed)
    if (argc == 4 && std::string(argv[1]) == "--rss") {
        const bench::FileIndex index = bench::readIndex(argv[3]);
        const double fps = std::atof(argv[2]);
        int to = 0;
        if (fps > 0 && index.keys.size() > 1) to = index.keys[index.keys.size() - 2];
        double budget = 0;
        const double peak = bench::peakRssPlayMiB(argv[3], index.frames - 1, to, fps, &budget);
        std::printf("%.1f %.1f\n", peak, budget);
        return 0;
    }
    // A paced play on one file, with its stalls: --paced FPS FROM TO PAUSE_MS FILE (FROM -1:
    // the last keyframe; TO -1: one GOP before FROM; PAUSE_MS -1: cold, standing on frame 0)
    if (argc == 7 && std::string(argv[1]) == "--paced") {
        const bench::FileIndex index = bench::readIndex(argv[6]);
        int from = std::atoi(argv[3]);
        int to = std::atoi(argv[4]);
        if (from < 0) from = index.keys.empty() ? 0 : index.keys.back();
        if (to < 0) {
            const int gop = index.keys.size() > 1 ? index.keys[1] - index.keys[0] : 1;
            to = std::max(0, from - gop);
        }
        const double fps = std::atof(argv[2]);
        const auto play = bench::pacedPlay(argv[6], from, to, fps, std::atoi(argv[5]));
        for (const auto& s : play.stalls) std::printf("stall at %d: %.1f ms\n", s.index, s.gapMs);
        std::printf(
            "%d -> %d at %.1f fps: first %.2f ms, on time as seen %.2f %%, on the first "
            "schedule %.2f %%, longest gap %.1f ms\n",
            from, to, fps, play.firstMs, 100 * play.share, 100 * play.firstSchedule, play.maxGapMs);
        return 0;
    }
    // Steps from each keyframe after the first (up to six), 3 times, after a pause, each from
    // a fresh engine: --back PAUSE_MS FILE (back by one), --step BY PAUSE_MS FILE; the
    // latency of each in ms.
    const bool back = argc == 4 && std::string(argv[1]) == "--back";
    if (back || (argc == 5 && std::string(argv[1]) == "--step")) {
        const char* file = argv[argc - 1];
        const bench::FileIndex index = bench::readIndex(file);
        std::vector<int> from;
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 1; i < index.keys.size() && i <= 6; ++i)
                from.push_back(index.keys[i]);
        const int by = back ? -1 : std::atoi(argv[2]);
        for (double t : bench::stepMs(file, from, by, std::atoi(argv[argc - 2])))
            std::printf("%.2f ", t);
        std::printf("\n");
        return 0;
    }
    // Seek play on one file with each tick's latency: --seekplay STEP START FILE
    if (argc == 5 && std::string(argv[1]) == "--seekplay") {
        const int step = std::atoi(argv[2]);
        int late = 0;
        std::vector<double> trace;
        const double share =
            bench::seekPlayShare(argv[4], std::atoi(argv[3]), step, 160, &late, &trace);
        for (double t : trace) std::printf("%.1f ", t);
        std::printf("\n%+d: %.1f %% within 12.5 ms, %d late ticks\n", step, 100 * share, late);
        return 0;
    }
    // Cold exact seeks, back 1 across GOP edges and the cold reverse first picture on one file
    // against the naive way, both in one open file (seek_sessions.h): --seek FILE [ROUNDS]
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--seek") {
        const std::string path = argv[2];
        const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
        const bench::FileIndex index = bench::readIndex(path);
        const int n = index.frames;
        const bool intra = index.keys.size() == static_cast<std::size_t>(n);
        const int gop = index.keys.size() > 1 ? index.keys[1] : 1;
        for (int round = 0; round < rounds; ++round) {
            std::mt19937 random(42 + round);
            std::vector<int> targets;
            if (intra) {
                targets = bench::spreadTargets(random, 2, n - 1, 20);
            } else {
                std::uniform_int_distribution<int> any(std::min(n - 1, gop), n - 1);
                for (int k = 0; k < 20; ++k) targets.push_back(any(random));
            }
            const auto seeks = bench::seekSessions(path, index, targets);
            std::printf(
                "seek:   engine p50 %.2f p99 %.2f   naive p50 %.2f p99 %.2f ms  "
                "(%d opens)  ratio p50 %.2f p99 %.2f\n",
                percentile(seeks.engine, 0.5), percentile(seeks.engine, 0.99),
                percentile(seeks.naive, 0.5), percentile(seeks.naive, 0.99), seeks.opens,
                percentile(seeks.engine, 0.5) / percentile(seeks.naive, 0.5),
                percentile(seeks.engine, 0.99) / percentile(seeks.naive, 0.99));
            std::vector<int> from;
            if (intra) {
                from = {n / 4, n / 2, 3 * n / 4};
            } else {
                for (std::size_t i = 1; i < index.keys.size() && from.size() < 6; ++i)
                    from.push_back(index.keys[i]);
            }
            const std::size_t keys = from.size();
            while (from.size() < 6) from.push_back(from[from.size() % keys]);
            const auto back = bench::stepBackSessions(path, index, from);
            std::printf(
                "back 1: engine p50 %.2f p99 %.2f   plain p50 %.2f p99 %.2f ms  "
                "(%d opens)  ratio p99 %.2f\n",
                percentile(back.engine, 0.5), percentile(back.engine, 0.99),
                percentile(back.naive, 0.5), percentile(back.naive, 0.99), back.opens,
                percentile(back.engine, 0.99) / percentile(back.naive, 0.99));
            const auto cold = bench::pacedPlay(path, n - 1, std::max(0, n - 1 - gop), 25, -1);
            bench::NaiveSeeker naive(path);
            naive.seekMs(0);
            const double plain = naive.seekMs(n - 1);
            std::printf("cold reverse first picture: engine %.2f  plain %.2f ms  ratio %.2f\n",
                        cold.firstMs, plain, cold.firstMs / plain);
        }
        return 0;
    }
    // The cold reverse first picture alone, sampled often enough to see its spread: each
    // sample opens the file on both sides, the engine's play from the last frame first, then a
    // plain decode of that frame; the ratio is taken per sample. --cold FILE [SAMPLES]
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--cold") {
        const std::string path = argv[2];
        const int samples = argc == 4 ? std::max(1, std::atoi(argv[3])) : 15;
        const bench::FileIndex index = bench::readIndex(path);
        const int n = index.frames;
        const int gop = index.keys.size() > 1 ? index.keys[1] : 1;
        std::vector<double> engine, plain, ratio;
        for (int i = 0; i < samples; ++i) {
            const auto cold = bench::pacedPlay(path, n - 1, std::max(0, n - 1 - gop), 25, -1);
            bench::NaiveSeeker naive(path);
            naive.seekMs(0);
            engine.push_back(cold.firstMs);
            plain.push_back(naive.seekMs(n - 1));
            ratio.push_back(engine.back() / plain.back());
        }
        std::printf(
            "cold reverse first picture, %d samples: engine p50 %.2f p90 %.2f  plain p50 %.2f "
            "p90 %.2f ms  ratio p50 %.2f p90 %.2f\n",
            samples, percentile(engine, 0.5), percentile(engine, 0.9), percentile(plain, 0.5),
            percentile(plain, 0.9), percentile(ratio, 0.5), percentile(ratio, 0.9));
        return 0;
    }
    // Untimed throughput of one file against the plain strategies, with the CPU time of each
    // group of the engine's threads: --throughput FILE [ROUNDS]
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--throughput") {
        const std::string path = argv[2];
        const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
        const std::size_t budget = bench::engineFrameBudget(path);
        std::printf("%d usable cores, budget %.0f MiB\n", bench::usableCores(),
                    budget / (1024.0 * 1024.0));
        for (int r = 0; r < rounds; ++r) {
            const double plain = bench::plainForwardFps(path);
            const bench::BestPlain best = bench::bestPlainFps(path, budget);
            const bench::BestPlain any = bench::bestPlainFps(path);
            std::vector<bench::ThreadCpu> cpu;
            double wall = 0;
            bench::ProcessUse use;
            const double rev = bench::engineReverseFps(path, &cpu, &wall, &use);
            const double fwd = bench::engineForwardFps(path);
            std::printf("plain fwd %.1f | best same memory %.1f (%s) | best any %.1f (%s)\n", plain,
                        best.fps, best.name.c_str(), any.fps, any.name.c_str());
            std::printf("engine reverse %.1f fps (%.2fx best, %.2fx plain) forward %.1f fps\n", rev,
                        rev / best.fps, rev / plain, fwd);
            const int n = bench::readIndex(path).frames;
            auto show = [n](const char* what, const bench::ProcessUse& u) {
                std::printf("  %-28s %6.3f s CPU (%4.1f %% kernel), %7.1f page faults per frame\n",
                            what, u.seconds(), u.kernelPercent(),
                            double(u.minorFaults) / std::max(1, n));
            };
            show("best plain, same memory:", best.use);
            show("engine reverse, all threads:", use);
            for (const auto& c : cpu)
                if (c.seconds > 0.0005)
                    std::printf(
                        "  %-16s %2d threads  %6.3f s CPU  (%3.0f %% of the play)  %7.1f "
                        "faults per frame\n",
                        c.name.c_str(), c.threads, c.seconds, 100 * c.seconds / wall,
                        double(c.minorFaults) / std::max(1, n));
        }
        return 0;
    }
    // A looping seek play's wrap, told and not: --seekwrap FILE (backwards by 1 from the end
    // over a GOP and a half, as the table does).
    if (argc == 3 && std::string(argv[1]) == "--seekwrap") {
        const bench::FileIndex index = bench::readIndex(argv[2]);
        const int gop = index.keys.size() > 1 ? index.keys[1] - index.keys[0] : 1;
        const int from = index.frames - 1;
        const int to = std::max(0, from - gop * 3 / 2);
        for (const bool tell : {true, false})
            std::printf("%s %.2f ms\n", tell ? "told" : "not told",
                        bench::seekPlayWrapMs(argv[2], from, to, -1, tell));
        return 0;
    }
    // A loop's wrap: --loop FPS FROM TO TELL FILE (FROM -1: the last frame; TO -1: the frame
    // a GOP and a half before FROM, or after it when FROM is below it; TELL 1: the first play
    // says where its repeat starts, 0: it does not). Prints the wrap's gap, the longest gap in
    // the repeat's first second and the peak memory.
    if (argc == 7 && std::string(argv[1]) == "--loop") {
        const bench::FileIndex index = bench::readIndex(argv[6]);
        int from = std::atoi(argv[3]);
        int to = std::atoi(argv[4]);
        if (from < 0) from = index.frames - 1;
        if (to < 0) {
            const int gop = index.keys.size() > 1 ? index.keys[1] - index.keys[0] : 1;
            to = from >= index.frames / 2 ? std::max(0, from - gop * 3 / 2)
                                          : std::min(index.frames - 1, from + gop * 3 / 2);
        }
        const double fps = std::atof(argv[2]);
        const bool tell = std::atoi(argv[5]) != 0;
        const auto wrap = bench::loopWrap(argv[6], from, to, fps, tell);
        std::printf(
            "%d -> %d at %.1f fps, repeat %s: wrap %.2f ms, longest gap in the repeat's first "
            "second %.2f ms (period %.2f ms), peak RSS %.1f MiB\n",
            from, to, fps, tell ? "told" : "not told", wrap.wrapMs, wrap.maxGapMs, 1000 / fps,
            wrap.peakMiB);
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
    if (argc >= 2 && std::string(argv[1]) == "--large") return reportLarge(dir);
    double load = 0;
    if (FILE* l = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(l, "%lf", &load) != 1) load = 0;
        std::fclose(l);
    }
    const int rounds = quick ? 1 : 3;
    std::printf(
        "zelmor-bench: %d usable cores (of %u), load %.1f at start, %d round(s), corpus in %s\n",
        bench::usableCores(), std::thread::hardware_concurrency(), load, rounds, dir.c_str());

    std::vector<Item> items = {
        {"640x480 MJPEG 25 fps",
         {640, 480, 25, 1, 500, Codec::Mjpeg, 1, 0, false},
         true,
         true,
         0,
         0,
         false,
         true},
        {"640x480 uncompressed 25 fps",
         {640, 480, 25, 1, 200, Codec::Raw, 1, 0, false},
         true,
         true,
         0,
         0,
         false,
         true},
        {"640x480 MPEG-4 GOP 250, B-frames",
         {640, 480, 25, 1, 500, Codec::Mpeg4, 250, 2, false},
         false,
         true,
         0,
         0,
         true,
         true},
    };
    if (testvideo::h264Available()) {
        items.push_back({"1280x720 H.264 GOP 250, B-frames",
                         {1280, 720, 25, 1, 500, Codec::H264, 250, 2, false},
                         false,
                         true,
                         0,
                         431,
                         false,
                         true});
        // The same in MP4, whose packets carry their presentation times, as today's files do.
        items.push_back(
            {"1280x720 H.264 GOP 250, B-frames, MP4",
             {1280, 720, 25, 1, 500, Codec::H264, 250, 2, false, testvideo::Container::Mp4},
             false,
             true,
             0,
             431,
             false,
             true});
        items.push_back({"1280x720 H.264 GOP 1000, B-frames",
                         {1280, 720, 25, 1, 2000, Codec::H264, 1000, 2, false},
                         false,
                         true,
                         0,
                         0,
                         false,
                         false});
        items.push_back({"1920x1080 H.264 GOP 300",
                         {1920, 1080, 25, 1, 600, Codec::H264, 300, 2, false},
                         false,
                         true,
                         0,
                         1043,
                         false,
                         true});
        items.push_back({"3840x2160 H.264 GOP 250, 30 fps",
                         {3840, 2160, 30, 1, 500, Codec::H264, 250, 2, false},
                         false,
                         false,
                         30,
                         0,
                         false,
                         false});
        // The 720p and 1080p files again, ten GOPs long, for throughput only.
        items.push_back({"1280x720 H.264 GOP 250, ten GOPs",
                         {1280, 720, 25, 1, 2500, Codec::H264, 250, 2, false},
                         false,
                         false,
                         0,
                         0,
                         false,
                         false,
                         true});
        items.push_back({"1920x1080 H.264 GOP 300, ten GOPs",
                         {1920, 1080, 25, 1, 3000, Codec::H264, 300, 2, false},
                         false,
                         false,
                         0,
                         0,
                         false,
                         false,
                         true});
        // The 1080p file with a key frame at 298 too: GOPs of 298, 2 and 300 frames.
        testvideo::VideoParams cut{1920, 1080, 25, 1, 600, Codec::H264, 300, 2, false};
        cut.extraKey = 298;
        items.push_back({"1920x1080 H.264 GOP 300, a GOP of 2 at 298", cut, false, false, 0, 0,
                         false, false, false, true});
    } else {
        std::printf("no H.264 encoder: the H.264 files are left out\n");
    }
    std::vector<std::string> paths;
    for (const Item& item : items)
        paths.push_back(quick && !item.quick ? "" : ensure(dir, item.params));
    std::vector<Figures> figures(items.size());
    for (int r = 0; r < rounds; ++r) {
        std::printf("round %d of %d ...\n", r + 1, rounds);
        std::fflush(stdout);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!paths[i].empty()) measure(items[i], paths[i], figures[i], quick, r == 0);
    }
    if (FILE* l = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(l, "%lf", &load) != 1) load = 0;
        std::fclose(l);
    }
    std::printf("\nload %.1f at the end\n", load);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!paths[i].empty()) report(items[i], figures[i]);
    return quick ? 0 : reportLarge(dir);
}
