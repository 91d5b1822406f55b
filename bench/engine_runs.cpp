/*
 * Drives the media engine through plays, seeks and steps, and works out rates, latencies and gaps
 * from the moments its pictures arrive. A Recorder wraps one engine and logs pictures and
 * completions under a mutex; the measuring functions give a command, wait on that log, then use
 * its times. Where a frame may be shown more than once, they note the picture count before the
 * command, so that an older picture can't pass for the answer. The order is the same throughout:
 * open, bring the engine to its starting state, read the clock, then command.
 */
#include "engine_runs.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "baseline.h"
#include "platform/media/media_engine.h"

namespace zelmor::bench {

using namespace zelmor::media;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr auto kPeriod = std::chrono::microseconds(12500);  // 80 per second
// Given to Speed::thousandths(), this asks for a million times normal speed, so that pacing
// doesn't hold the play back.
constexpr int kUntimedSpeed = 1000 * 1000 * 1000;

double ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The destination size from ZELMOR_BENCH_WINDOW ("WxH" in pixels), for measuring a player
// whose window is smaller than the video; unset (or not WxH): none, pictures at source size.
std::pair<int, int> windowFromEnvironment() {
    const char* text = std::getenv("ZELMOR_BENCH_WINDOW");
    int width = 0, height = 0;
    if (!text || std::sscanf(text, "%dx%d", &width, &height) != 2 || width < 1 || height < 1)
        return {0, 0};
    return {width, height};
}

// Records every picture and completion of an engine with its arrival time.
class Recorder {
  public:
    // Audio is off whatever the caller's options say. The window size and the callbacks are in
    // place before the caller can open a file, so its first picture is recorded too.
    explicit Recorder(EngineOptions options = {}) {
        options.audio = false;
        engine = createFfmpegEngine(options);
        const auto [width, height] = windowFromEnvironment();
        if (width > 0) engine->setDestinationSize(width, height);
        engine->onPicture = [this](int index, QImage) {
            // The time is read under the lock, which keeps the events in the list in time order.
            std::lock_guard lock(mutex_);
            pictures_.push_back({index, SteadyClock::now()});
            cv_.notify_all();
        };
        engine->onCompletion = [this](int code) {
            std::lock_guard lock(mutex_);
            completions_.push_back({code, SteadyClock::now()});
            cv_.notify_all();
        };
    }
    // `engine` is declared first and would be destroyed last, after the mutex and lists its
    // callbacks use. Resetting it here ends it while they still exist.
    ~Recorder() { engine.reset(); }

    struct Event {
        int value;
        SteadyClock::time_point at;
    };

    // The arrival of a picture of `index` at or after event number `after`.
    SteadyClock::time_point waitPicture(int index, std::size_t after = 0) {
        std::unique_lock lock(mutex_);
        SteadyClock::time_point at{};
        // The predicate is also tested before sleeping, so a picture that came before this call is
        // found as well. After 60 s without one, `at` is still the zero time_point, which
        // EngineSeeker's constructor tests for.
        cv_.wait_for(lock, std::chrono::seconds(60), [&] {
            for (std::size_t i = after; i < pictures_.size(); ++i)
                if (pictures_[i].value == index) return at = pictures_[i].at, true;
            return false;
        });
        return at;
    }
    // A completion already recorded satisfies this at once, so it can wait for the first play on a
    // Recorder but not for a second. After 300 s without one it returns the current time.
    SteadyClock::time_point waitCompletion() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(300), [&] { return !completions_.empty(); });
        return completions_.empty() ? SteadyClock::now() : completions_.back().at;
    }
    std::vector<Event> pictures() {
        std::lock_guard lock(mutex_);
        return pictures_;
    }
    std::size_t pictureCount() {
        std::lock_guard lock(mutex_);
        return pictures_.size();
    }

    std::unique_ptr<MediaEngine> engine;

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Event> pictures_;
    std::vector<Event> completions_;
};

// What one thread of this process has used so far.
struct ThreadUse {
    std::string name;
    double seconds = 0;  // on a CPU, to the nanosecond (the thread's CPU clock)
    long long minorFaults = 0;
};

// Each thread of this process by id.
std::map<int, ThreadUse> threadTimes() {
    std::map<int, ThreadUse> out;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        const int tid = std::atoi(task.path().filename().c_str());
        std::ifstream stat(task.path() / "stat");
        std::string line;
        // A thread may end between the listing and this read; it is then left out.
        if (!std::getline(stat, line)) continue;
        // The thread's name stands in parentheses and may itself hold spaces or parentheses, hence
        // the first '(' and the last ')'.
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ThreadUse& use = out[tid];
        use.name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        // The text left over starts at field 3 of the stat line, the thread's state; field 10
        // counts its minor faults.
        for (int i = 3; i <= 10 && rest >> field; ++i)
            if (i == 10) use.minorFaults = std::atoll(field.c_str());
        // Any thread of the process may read another's CPU clock: the id Linux gives the
        // clock of thread `tid` (what pthread_getcpuclockid() returns for a pthread_t).
        const clockid_t clock = (~static_cast<clockid_t>(tid) << 3) | 6;
        // For thread 1234 the id works out as (-1235 << 3) | 6 = -9874. If the clock can't be
        // read, the seconds stay 0.
        timespec t{};
        if (clock_gettime(clock, &t) == 0) use.seconds = t.tv_sec + t.tv_nsec / 1e9;
    }
    return out;
}

// Subtracts each thread's earlier figures and adds up the differences by thread name. A thread not
// in `before` counts from zero. One that has ended is no longer listed, so this has to run while
// the engine still lives. Groups come out sorted by name, and `threads` includes those that used
// no time.
std::vector<ThreadCpu> cpuSince(const std::map<int, ThreadUse>& before) {
    std::map<std::string, ThreadCpu> groups;
    for (const auto& [tid, now] : threadTimes()) {
        auto it = before.find(tid);
        const bool known = it != before.end();
        ThreadCpu& g = groups[now.name];
        g.name = now.name;
        ++g.threads;
        g.seconds += now.seconds - (known ? it->second.seconds : 0);
        g.minorFaults += now.minorFaults - (known ? it->second.minorFaults : 0);
    }
    std::vector<ThreadCpu> out;
    for (auto& [name, g] : groups) out.push_back(g);
    return out;
}

// Engine options from the environment, for trying other shapes of the engine by hand:
// ZELMOR_BENCH_DECODERS, ZELMOR_BENCH_THREADS (each decoder's), ZELMOR_FRAME_MEMORY (MiB); the
// window size: ZELMOR_BENCH_WINDOW (windowFromEnvironment()).
EngineOptions optionsFromEnvironment() {
    EngineOptions options;
    if (const char* d = std::getenv("ZELMOR_BENCH_DECODERS")) options.decoders = std::atoi(d);
    if (const char* t = std::getenv("ZELMOR_BENCH_THREADS")) options.decoderThreads = std::atoi(t);
    return options;
}

double untimedPlayFps(const std::string& path, bool reverse, std::vector<ThreadCpu>* cpu,
                      double* wallSeconds, ProcessUse* use) {
    Recorder r(optionsFromEnvironment());
    if (r.engine->open(path).code != kErrNone) return 0;
    const int n = r.engine->length();
    r.engine->setSpeed(Speed::thousandths(kUntimedSpeed));
    // The walk through /proc comes before the process snapshot here and after it below, so its own
    // cost stays out of *use.
    const auto before = threadTimes();
    const ProcessUse processBefore = processUse();
    const auto start = SteadyClock::now();
    if (reverse)
        r.engine->play(n - 1, 0);
    else
        r.engine->play(0, n - 1);
    const auto end = r.waitCompletion();
    if (use) *use = useSince(processBefore);
    if (cpu) *cpu = cpuSince(before);
    if (std::getenv("ZELMOR_BENCH_TRACE")) {
        // When each tenth of the pictures had come, in ms from play().
        const auto pictures = r.pictures();
        // With 1200 frames this prints every 120th picture. max() keeps the step at 1 for files
        // under ten frames, where a step of 0 would never advance.
        for (std::size_t k = 0; k < pictures.size(); k += std::max<std::size_t>(1, n / 10))
            std::printf("%.0f ", ms(pictures[k].at - start));
        std::printf("(ms to pictures 0, 10 %%, 20 %% ...)\n");
        if (std::string(std::getenv("ZELMOR_BENCH_TRACE")) == "all") {
            for (std::size_t k = 0; k < pictures.size() && k < 60; ++k)
                std::printf("%.2f ", ms(pictures[k].at - start));
            std::printf("(ms to each of the first pictures)\n");
        }
    }
    const double wall = std::chrono::duration<double>(end - start).count();
    if (wallSeconds) *wallSeconds = wall;
    // The rate counts the file's frames, not the pictures received.
    return n / wall;
}

}  // namespace

double engineForwardFps(const std::string& path, std::vector<ThreadCpu>* cpu, double* wallSeconds,
                        ProcessUse* use) {
    return untimedPlayFps(path, false, cpu, wallSeconds, use);
}
double engineReverseFps(const std::string& path, std::vector<ThreadCpu>* cpu, double* wallSeconds,
                        ProcessUse* use) {
    return untimedPlayFps(path, true, cpu, wallSeconds, use);
}

struct EngineSeeker::Impl {
    Recorder recorder;
    bool ok = false;
};

EngineSeeker::EngineSeeker(const std::string& path, int first) : impl_(std::make_unique<Impl>()) {
    Recorder& r = impl_->recorder;
    if (r.engine->open(path).code != kErrNone) return;
    r.engine->seek(first);
    // Waiting for this picture keeps the cost of opening out of the first seekMs().
    impl_->ok = r.waitPicture(first) != SteadyClock::time_point{};
}

EngineSeeker::~EngineSeeker() = default;
bool EngineSeeker::ok() const { return impl_->ok; }

double EngineSeeker::seekMs(int target) {
    Recorder& r = impl_->recorder;
    // Noted before the seek: a target shown earlier must be timed by its new picture, not matched
    // with the old one.
    const std::size_t after = r.pictureCount();
    const auto start = SteadyClock::now();
    r.engine->seek(target);
    return ms(r.waitPicture(target, after) - start);
}

std::vector<double> repeatedSeekMs(const std::string& path, int first,
                                   const std::vector<int>& targets) {
    std::vector<double> out;
    Recorder r;
    if (r.engine->open(path).code != kErrNone) return out;
    r.engine->seek(first);
    r.waitPicture(first);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the rest of the GOP decodes
    for (int t : targets) {  // visit each once, so intra-only files have them decoded too
        const std::size_t after = r.pictureCount();
        r.engine->seek(t);
        r.waitPicture(t, after);
    }
    for (int t : targets) {
        const std::size_t after = r.pictureCount();
        const auto start = SteadyClock::now();
        r.engine->seek(t);
        out.push_back(ms(r.waitPicture(t, after) - start));
    }
    return out;
}

std::vector<double> stepMs(const std::string& path, const std::vector<int>& from, int by,
                           int pauseMs) {
    std::vector<double> out;
    for (int f : from) {
        // A new engine for each start keeps frames decoded for one step from speeding up the next.
        Recorder r;
        if (r.engine->open(path).code != kErrNone) return out;
        r.engine->seek(f);
        r.waitPicture(f);
        std::this_thread::sleep_for(milliseconds(pauseMs));
        const std::size_t after = r.pictureCount();
        const auto start = SteadyClock::now();
        r.engine->seek(f + by);
        out.push_back(ms(r.waitPicture(f + by, after) - start));
    }
    return out;
}

double seekPlayShare(const std::string& path, int start, int step, int ticks, int* late,
                     std::vector<double>* trace) {
    Recorder r;
    if (r.engine->open(path).code != kErrNone) return 0;
    const int n = r.engine->length();
    if (start < 0) start = n - 1;  // the last frame
    r.engine->seek(start);
    r.waitPicture(start);
    // A user stands on a frame before stepping off: the device fills its GOP meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    struct Tick {
        int target;
        SteadyClock::time_point at;
    };
    std::vector<Tick> sent;
    // Ticks are due at fixed moments counted from t0, so one late wake doesn't push back those
    // after it: the third is due at t0 + 25 ms.
    const auto t0 = SteadyClock::now() + kPeriod;
    for (int k = 1; k <= ticks; ++k) {
        const int target = start + k * step;
        // Stops at either end of the file, so fewer than `ticks` may be sent.
        if (target < 0 || target >= n) break;
        std::this_thread::sleep_until(t0 + (k - 1) * kPeriod);
        sent.push_back(
            {target, SteadyClock::now()});  // before the seek: its picture may come at once
        r.engine->seekStep(target, step);
    }
    std::this_thread::sleep_for(milliseconds(200));
    const auto pictures = r.pictures();
    // A tick this program issued late, or one whose period it cut short by issuing the next
    // one early (a loaded machine), says nothing of the engine: counted apart.
    *late = 0;
    int counted = 0;
    int onTime = 0;
    for (std::size_t k = 0; k < sent.size(); ++k) {
        const Tick& t = sent[k];
        // sent[k] holds tick k + 1, due k periods after t0. It is set aside when sent more than
        // 6.25 ms late, or when the next one followed in under 11.25 ms and so cut its period
        // short.
        const auto due = t0 + static_cast<int>(k) * kPeriod;
        const bool cut = k + 1 < sent.size() && sent[k + 1].at - t.at < kPeriod * 9 / 10;
        if (t.at - due > kPeriod / 2 || cut) {
            ++*late;
            continue;
        }
        ++counted;
        // Stays -1 when no picture of the target came after the tick. One that came after more
        // than 12.5 ms goes into the trace but isn't on time.
        double latency = -1;
        for (const auto& p : pictures) {
            if (p.value == t.target && p.at >= t.at) {
                latency = ms(p.at - t.at);
                break;
            }
        }
        if (latency >= 0 && latency <= ms(kPeriod)) ++onTime;
        if (trace) trace->push_back(latency);
    }
    return counted == 0 ? 0 : double(onTime) / counted;
}

namespace {
// An fps of 0 or less asks for an untimed play. Otherwise both sides are in thousandths of a frame
// per second: 50 fps on a 25 fps file gives 50000 to 25000, double speed. Callers open the file
// first, as the nominal rate comes from the engine.
Speed speedFor(const MediaEngine& engine, double fps) {
    if (fps <= 0) return Speed::thousandths(kUntimedSpeed);
    return Speed::ratio(fps * 1000, engine.nominalRateMilli());
}
}  // namespace

PacedPlay pacedPlay(const std::string& path, int from, int to, double fps, int pauseMs) {
    PacedPlay out;
    Recorder r;
    if (r.engine->open(path).code != kErrNone) return out;
    if (pauseMs >= 0) {
        r.engine->seek(from);
        r.waitPicture(from);
        std::this_thread::sleep_for(milliseconds(pauseMs));
    } else {  // cold: the player stood on frame 0, far from the play
        r.engine->seek(0);
        r.waitPicture(0);
    }
    r.engine->setSpeed(speedFor(*r.engine, fps));
    const std::size_t after = r.pictureCount();
    const auto start = SteadyClock::now();
    r.engine->play(from, to);
    r.waitCompletion();
    const auto all = r.pictures();
    // Leaves out the pictures of the seek above, so that the play's own are judged.
    const std::vector<Recorder::Event> pictures(all.begin() + static_cast<long>(after), all.end());
    if (pictures.empty()) return out;
    // From here on fps has to be above 0, though speedFor() accepts 0.
    const double period = 1000.0 / fps;  // ms
    const int count = std::abs(to - from) + 1;
    const int dir = to >= from ? 1 : -1;
    int onTime = 0;
    long long late = 0;  // periods late, as seen
    double anchor = 0;   // ms after play(): frame n is due by anchor + (n - anchorN + 1) periods
    long long anchorN = 0;
    double previous = 0;
    for (const auto& p : pictures) {
        // Counts from the start of the play in either direction: playing down from 100, picture 97
        // is n = 3.
        const long long n = static_cast<long long>(p.value - from) * dir;
        const double at = ms(p.at - start);
        if (at <= (n + 1) * period) ++onTime;
        const double due = anchor + static_cast<double>(n - anchorN + 1) * period;
        // At 50 fps a period is 20 ms and frame 4 is due at 100 ms. If it comes at 130 ms, it is
        // ceil(30 / 20) = 2 periods late and becomes the anchor: frame 5 is then due at 130 + 2 *
        // 20 = 170 ms, where the fixed schedule above still says 120.
        if (at > due) {
            late += static_cast<long long>(std::ceil((at - due) / period));
            anchor = at;
            anchorN = n;
        }
        const double gap = at - previous;
        out.maxGapMs = std::max(out.maxGapMs, gap);
        if (gap > 2 * period) out.stalls.push_back({p.value, gap});
        previous = at;
    }
    // Each frame without a picture adds one late period. max() covers a play that gives more
    // pictures than it has frames.
    late += std::max<long long>(0, count - static_cast<long long>(pictures.size()));
    // The first picture that changes the screen: `from` itself, shown again by play(), does
    // not when the player stood on it.
    const int before = pauseMs >= 0 ? from : 0;
    for (const auto& p : pictures) {
        if (p.value != before) {
            out.firstMs = ms(p.at - start);
            break;
        }
    }
    out.firstSchedule = double(onTime) / count;
    // Long stalls can add up to more periods than there are frames, hence the floor at 0.
    out.share = std::max(0.0, double(count - late) / count);
    return out;
}

double openToFirstFrameMs(const std::string& path) {
    Recorder r;
    // Creating the engine is left out of the time; opening the file is in it.
    const auto start = SteadyClock::now();
    if (r.engine->open(path).code != kErrNone) return 0;
    r.engine->seek(0);
    return ms(r.waitPicture(0) - start);
}

namespace {
double vmHwmMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Reading word by word leaves the number next in the stream once its label is found. Linux
    // gives it in units of 1024 bytes, so dividing by 1024 makes MiB. Without the label the result
    // is 0.
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    }
    return 0;
}
}  // namespace

std::size_t engineFrameBudget(const std::string& path) {
    Recorder r;
    if (r.engine->open(path).code != kErrNone) return 0;
    const FileIndex index = readIndex(path);
    // Longest distance from one key frame to the next or to the end: keys {0, 250, 500} with 600
    // frames give 250. An index with no keys leaves 1.
    int longest = 1;
    for (std::size_t i = 0; i < index.keys.size(); ++i)
        longest = std::max(longest, (i + 1 < index.keys.size() ? index.keys[i + 1] : index.frames) -
                                        index.keys[i]);
    return frameBudget(r.engine->sourceWidth(), r.engine->sourceHeight(), longest,
                       frameMemorySetting());
}

double peakRssPlayMiB(const std::string& path, int from, int to, double fps, double* budgetMiB) {
    *budgetMiB = engineFrameBudget(path) / (1024.0 * 1024.0);
    // engineFrameBudget() has already destroyed its own engine, so two are not alive at once
    // during the play.
    Recorder r;
    if (r.engine->open(path).code != kErrNone) return 0;
    // The temporary stream closes at the end of the statement, which flushes the write, so the
    // peak restarts from what is resident now, before the play begins.
    std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak measure here
    r.engine->setSpeed(speedFor(*r.engine, fps));
    r.engine->play(from, to);
    r.waitCompletion();
    return vmHwmMiB();
}

LoopWrap loopWrap(const std::string& path, int from, int to, double fps, bool tell) {
    LoopWrap out;
    Recorder r;
    if (r.engine->open(path).code != kErrNone) return out;
    const int last = r.engine->length() - 1;
    r.engine->seek(from);
    r.waitPicture(std::clamp(from, 0, last));
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak of the plays alone
    r.engine->setSpeed(speedFor(*r.engine, fps));
    const int repeat = tell ? from : -1;
    r.engine->play(from, to, repeat);
    r.waitCompletion();
    // The loop: played again as soon as the completion is heard, as the player does.
    const std::size_t after = r.pictureCount();
    r.engine->play(from, to, repeat);
    const int dir = to >= from ? 1 : -1;
    // The frame one second into the repeat: from 100 at 25 fps it is 125, or 75 in reverse. The
    // wait is for a picture because waitCompletion() would return at once on the first play's
    // completion.
    const int second = std::clamp(from + dir * static_cast<int>(std::lround(fps)), 0, last);
    r.waitPicture(second, after);
    r.engine->stop();
    out.peakMiB = vmHwmMiB();
    const auto pictures = r.pictures();
    if (after == 0 || pictures.size() <= after) return out;
    out.wrapMs = ms(pictures[after].at - pictures[after - 1].at);
    for (std::size_t i = after; i < pictures.size(); ++i) {
        out.maxGapMs = std::max(out.maxGapMs, ms(pictures[i].at - pictures[i - 1].at));
        if (pictures[i].value == second) break;
    }
    return out;
}

double seekPlayWrapMs(const std::string& path, int from, int to, int step, bool tell) {
    Recorder r;
    // With a step of 0 the loop below would never end.
    if (r.engine->open(path).code != kErrNone || step == 0) return 0;
    r.engine->seek(from);
    r.waitPicture(from);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto t0 = SteadyClock::now() + kPeriod;
    int k = 1;
    // Multiplying by step lets one test serve both directions: from 10 to 0 by -4 sends 6 and 2,
    // then -2 gives (-2 - 0) * -4 = 8 and ends the loop.
    for (int target = from + step; (target - to) * step <= 0; target += step, ++k) {
        std::this_thread::sleep_until(t0 + (k - 1) * kPeriod);
        r.engine->seekStep(target, step, tell ? from : -1);
    }
    // k has moved on to the tick after the last one sent, so the seek back keeps the rhythm of the
    // play.
    std::this_thread::sleep_until(t0 + (k - 1) * kPeriod);
    const std::size_t after = r.pictureCount();
    const auto start = SteadyClock::now();
    r.engine->seek(from);
    return ms(r.waitPicture(from, after) - start);
}

}  // namespace zelmor::bench
