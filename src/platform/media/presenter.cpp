#include "presenter.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <tuple>

#include "audio_player.h"
#include "paced_reverse.h"

namespace zelmor::media {

namespace {
// Frames decoded ahead of a forward play.
constexpr int kForwardHorizon = 48;
// A play's want moves on every horizon / kLagShare frames (long GOPs: at most kLongGopLag).
constexpr int kLagShare = 4;
constexpr int kLongGopLag = 8;
// Frames kept behind a run of seeks, for steps back against its direction. A play frees each
// frame once it has shown it.
constexpr int kKeepBehind = 32;
// Frames before a seek's target stored on the way to it; the rest of its GOP follows later.
constexpr int kSeekKeepBefore = 16;
// The scheduler slice of the presenter thread (wakePromptly()).
constexpr std::uint64_t kPromptSliceNs = 500'000;
// The fastest play (times the nominal rate) whose first picture has its decoder alone; see
// runPlay.
constexpr double kWatchedSpeed = 4;
// Standing still, the GOP a repeat of the last play starts with is decoded and kept when it
// takes no more than 1/kWrapShare of the frame budget.
constexpr std::size_t kWrapShare = 4;
// How long a play waits for its sound to be heard before the clock paces it alone, and how
// often it looks meanwhile.
constexpr std::chrono::milliseconds kSoundStartWait{500};
constexpr std::chrono::milliseconds kSoundPoll{5};
// The longest frame period, whatever the speed: far beyond the slowest rate the player asks
// for (one frame every 11 s), and far inside the clock's range.
constexpr std::chrono::nanoseconds kLongestPeriod = std::chrono::hours(24 * 365);

// Asks the scheduler to give the calling thread a core promptly when it wakes. This thread
// wakes for each command and each frame due, often while every core decodes in the background
// (standing still, the GOPs around the frame shown are filled): with a normal thread's slice
// it may then wait milliseconds for one (2-4 ms measured at 4K, for a step whose picture was
// ready). A short slice, the runtime of sched_setattr() for a normal thread, makes it preempt
// at once and changes no share of the CPU. Kernels before 6.12 ignore it; it needs no
// privilege, and a refusal changes nothing else.
void wakePromptly() {
    struct {  // struct sched_attr of <linux/sched/types.h>, whose sched_param clashes with libc's
        std::uint32_t size, policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime, deadline, period;  // ns
    } attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = static_cast<std::int32_t>(getpriority(PRIO_PROCESS, 0));
    attr.runtime = kPromptSliceNs;
    syscall(SYS_sched_setattr, 0, &attr, 0);
}
}  // namespace

Presenter::Presenter(Demuxer& demuxer, FrameCache& cache, DecoderPool& worker,
                     std::shared_ptr<Clock> clock, PresenterCallbacks callbacks, AudioPlayer* audio)
    : demuxer_(demuxer),
      cache_(cache),
      worker_(worker),
      clock_(std::move(clock)),
      callbacks_(std::move(callbacks)),
      audio_(audio),
      length_(demuxer.frameCount()),
      converter_(demuxer.shape()) {}

Presenter::~Presenter() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        ++serial_;
    }
    cv_.notify_all();
    clock_->wake();
    cache_.wake();
    if (thread_.joinable()) thread_.join();
}

void Presenter::start() {
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "zelmor-present");
        wakePromptly();
        worker_.warmHere(true);
        run();
    });
}

void Presenter::submit(const Command& command) {
    {
        std::lock_guard lock(mutex_);
        if (command.kind == Command::Play) {
            // As for a plain seek below: from a standstill the decoder of the first frame
            // starts now, not once this thread has woken.
            if (!playing_) aimPlay(command, waiting_);
            playing_ = true;
            position_ = command.from;
        } else {
            playing_ = false;
            if (command.kind == Command::Seek) position_ = command.from;
        }
        // A plain seek's decoding starts here, on the caller's thread, rather than once this
        // thread has woken and taken the command: a wake-up less before the decoder starts (on
        // a busy machine waking this thread can take milliseconds). runSeek asks for the same
        // again. Under the lock, so that this want cannot come after the ones this thread
        // sets for the command (the fill of the GOP once the frame is shown): a caller
        // preempted after queueing it left the decoders idle on the bare seek.
        if (command.kind == Command::Seek && command.stride == 0) aimSeek(command, waiting_);
        queue_.push_back(command);
        ++serial_;
    }
    cv_.notify_all();
    clock_->wake();
    cache_.wake();
}

Want Presenter::aimSeek(const Command& command, bool here) {
    const int frame = std::clamp(command.from, 0, length_ - 1);
    const int stride = command.stride;
    // Nothing but the target is decoded until it is shown; then a plain seek fills its GOP.
    Want want{frame, stride ? stride : 1, 1, false};
    want.firstPicture = true;
    if (stride == 0) {
        want.keepFrom = frame - kSeekKeepBefore;
        want.firstHere = here;
    }
    if (stride > 0) {
        want.count = std::max(4, kForwardHorizon / stride + 1);
        want.keepFrom = frame;
        want.keepEvery = stride;
    }
    if (stride < 0) {
        want.count = worker_.reverseHorizon() / -stride + 1;
        want.keepEvery = -stride;
    }
    // A looping seek play: the frames it shows first once it wraps, pinned, are decoded once
    // the ticks ahead are (presenter thread: a seek play is never aimed on the caller's).
    if (stride != 0 && command.repeat >= 0) pinWrap(want);
    cache_.setFocus(frame, stride > 0 ? 1 : stride < 0 ? -1 : 0);
    if (stride != 0) cache_.dropBehind(kKeepBehind * std::abs(stride));
    worker_.setWant(want);
    return want;
}

void Presenter::aimPlay(const Command& command, bool here) {
    const int frame = std::clamp(command.from, 0, length_ - 1);
    if (cache_.contains(frame)) return;
    const int dir = command.to >= command.from ? 1 : -1;
    const bool watched = speed_.factor() <= kWatchedSpeed;
    Want want = playWant(frame, command.to, dir, speed_, watched);
    want.firstPicture = watched;
    want.firstHere = watched && here;
    worker_.setWant(want);
}

Want Presenter::playWant(int frame, int to, int dir, Speed speed, bool alone, int* hole) {
    Want want;
    // Backwards at the video's own rate or slower, the play holds only the GOP shown and the
    // one being decoded; faster, it has the decoders work ahead on the horizon.
    if (dir < 0 && !speed.stopped() && speed.thousandthsRoundedDown() <= 1000) {
        want = pacedReverseWant(frame, std::clamp(to, 0, frame), framePeriod(speed), worker_,
                                cache_, hole);
    } else {
        want = Want{frame, dir, dir > 0 ? kForwardHorizon : worker_.reverseHorizon(), false};
        if (dir > 0) want.keepFrom = frame;
    }
    want.alone = alone;
    return want;
}

void Presenter::setSpeed(Speed speed) {
    {
        std::lock_guard lock(mutex_);
        speed_ = speed;
    }
    clock_->wake();
}

Speed Presenter::speed() const {
    std::lock_guard lock(mutex_);
    return speed_;
}

void Presenter::setDestinationSize(int width, int height) {
    const std::uint64_t size = (std::uint64_t{static_cast<std::uint32_t>(width)} << 32) |
                               static_cast<std::uint32_t>(height);
    {
        std::lock_guard lock(mutex_);
        if (destination_.exchange(size) == size) return;
        refresh_ = true;
    }
    // The decoders keep frames as pictures at this size where those take fewer bytes.
    if (width >= 1 && height >= 1) {
        const auto [w, h] =
            PictureConverter::outputSize(demuxer_.width(), demuxer_.height(), width, height);
        cache_.setPictureSize(w, h);
    } else {
        cache_.setPictureSize(0, 0);
    }
    ++resizes_;
    cv_.notify_all();
    cache_.wake();  // a redraw waiting for the picture of the old size
}

ShownFrame Presenter::shownFrameAtSourceSize() const {
    SharedFrame frame;
    int index = -1;
    {
        std::lock_guard lock(mutex_);
        frame = currentFrame_;
        index = currentIndex_;
    }
    if (!frame) return {};
    if (isWindowPicture(*frame)) {
        // The picture is smaller than the frame: the frame is decoded afresh (on a long 4K GOP
        // about half a second), on a thread of its own that owns all it reads, so that the
        // caller (the UI thread, whose dialog comes next) does not wait, and the file may close.
        std::shared_ptr<Demuxer> reader = demuxer_.reopen();
        if (!reader) return {};
        ShownFrame shown{index, QImage(), {}};
        shown.later = std::async(std::launch::async, [reader, index] {
                          const SharedFrame decoded = DecoderPool::decodeAlone(*reader, index);
                          if (!decoded) return QImage();
                          PictureConverter converter(reader->shape());
                          return converter.convert(*decoded, 0, 0);  // at the source's size
                      }).share();
        return shown;
    }
    // Its own converter: the presenter's belongs to the presenter thread.
    PictureConverter converter(demuxer_.shape());
    return {index, converter.convert(*frame, 0, 0), {}};  // at the source's size
}

QImage Presenter::currentPicture() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void Presenter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        waiting_ = true;
        if (warmOwed_ && !quit_ && queue_.empty() && !refresh_) {
            // Mapping the memory the next decodeHere() takes costs up to a page fault per
            // 4 KiB (an uncompressed 640x480 frame: 0.6-0.9 ms). Done while no command waits,
            // and left off for one (a step right after arriving) within a few pages: this
            // thread still counts as waiting meanwhile, and takes it at once.
            const unsigned long serial = serial_.load();
            const unsigned long resizes = resizes_.load();
            lock.unlock();
            warmOwed_ = !worker_.warmHere(
                false, [&] { return serial_.load() != serial || resizes_.load() != resizes; });
            lock.lock();
            continue;
        }
        cv_.wait(lock, [&] { return quit_ || !queue_.empty() || refresh_; });
        waiting_ = false;
        if (quit_) break;
        if (queue_.empty()) {
            refresh_ = false;
            lock.unlock();
            redraw();
            lock.lock();
            continue;
        }
        std::deque<Command> batch;
        batch.swap(queue_);
        // Taken with the batch: the completions below run unlocked, and a command (or the
        // quit) that arrives meanwhile makes the one executed here stale at once, so it is
        // looked at next instead of being missed.
        const unsigned long serial = serial_;
        for (const Command& c : batch) {
            if (owed_) {
                owed_ = false;
                lock.unlock();
                complete(c.kind == Command::Stop ? kDoneAborted : kDoneSuperseded);
                lock.lock();
            }
            if (c.kind == Command::Play) owed_ = true;
        }
        refresh_ = false;
        lock.unlock();
        execute(batch.back(), serial);
        lock.lock();
    }
    if (owed_) {
        owed_ = false;
        lock.unlock();
        complete(kDoneAborted);
    }
}

void Presenter::complete(int code) {
    if (callbacks_.completion) callbacks_.completion(code);
}

void Presenter::execute(const Command& command, unsigned long serial) {
    switch (command.kind) {
        case Command::Seek:
            runSeek(command, serial);
            break;
        case Command::Play:
            runPlay(command, serial);
            break;
        case Command::Stop: {
            // Keep decoding the neighbourhood of the frame shown, for steps either way.
            const int frame = std::clamp(position_.load(), 0, length_ - 1);
            cache_.setFocus(frame, 0);
            const Want want = stillWant(frame);
            // Under the lock, unless a newer command has come: its want, set by submit(),
            // must not be overwritten with this one.
            {
                std::lock_guard lock(mutex_);
                if (!stale(serial)) worker_.setWant(want);
            }
            worker_.settleMemory();
            readySteps(frame);
            break;
        }
    }
}

SharedFrame Presenter::waitFrame(int frame, unsigned long serial, const Want* want) {
    if (!cache_.contains(frame)) {
        // While the frame decodes, the memory its picture will be drawn into is mapped.
        const std::uint64_t size = destination_.load();
        converter_.reserve(demuxer_.width(), demuxer_.height(), static_cast<int>(size >> 32),
                           static_cast<int>(size & 0xffffffffu));
        // The first picture of a seek or a watched play, on an intra-only file: decoded on this
        // thread unless its decoder has begun it.
        if (want && want->firstHere && want->start == frame) worker_.decodeHere(frame);
    }
    return cache_.waitFor(frame, [&] { return stale(serial); });
}

void Presenter::readySteps(int frame, std::pair<QImage, int> shown) {
    const std::uint64_t size = destination_.load();
    worker_.ahead().openStill(frame, static_cast<int>(size >> 32),
                              static_cast<int>(size & 0xffffffffu), demuxer_.width(),
                              demuxer_.height(), shown.second, std::move(shown.first));
}

void Presenter::show(int frame, const SharedFrame& picture) {
    const std::uint64_t size = destination_.load();
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xffffffffu);
    QImage image = worker_.ahead().take(frame, width, height);
    if (image.isNull()) image = converter_.convert(*picture, width, height);
    {
        std::lock_guard lock(mutex_);
        current_ = image;
        currentFrame_ = picture;
        currentIndex_ = frame;
    }
    if (!image.isNull() && callbacks_.picture) callbacks_.picture(frame, image);
}

void Presenter::redraw() {
    SharedFrame frame;
    int index = -1;
    const unsigned long serial = serial_.load();
    const unsigned long resizes = resizes_.load();
    {
        std::lock_guard lock(mutex_);
        frame = currentFrame_;
        index = currentIndex_;
    }
    if (!frame) return;
    show(index, frame);
    readySteps(index);
    const std::uint64_t size = destination_.load();
    if (!isWindowPicture(*frame) ||
        PictureConverter::showsAsIs(*frame, static_cast<int>(size >> 32),
                                    static_cast<int>(size & 0xffffffffu)))
        return;
    // The frame shown is a window picture of another size, scaled for now: the decoders make
    // it again (the cache dropped it), at the new size, with the frames around it, and it is
    // shown once more, unless a command comes first.
    const Want want = stillWant(index);
    {
        std::lock_guard lock(mutex_);
        if (stale(serial)) return;
        worker_.setWant(want);
    }
    // A newer size ends the wait: the next redraw asks for that one.
    const SharedFrame again =
        cache_.waitFor(index, [&] { return stale(serial) || resizes_.load() != resizes; });
    if (again && !stale(serial)) show(index, again);
}

Clock::duration Presenter::framePeriod(Speed speed) const {
    // rateMilli thousandths of a frame per second at speed.factor() times the nominal rate;
    // at most kLongestPeriod, so that the slowest speeds stay in the clock's range.
    const long double ns =
        1e9L * 1000.0L / (static_cast<long double>(demuxer_.rateMilli()) * speed.factor());
    return Clock::duration(static_cast<Clock::duration::rep>(
        std::clamp(ns, 1.0L, static_cast<long double>(kLongestPeriod.count()))));
}

void Presenter::runSeek(const Command& command, unsigned long serial) {
    const int frame = std::clamp(command.from, 0, length_ - 1);
    const int stride = command.stride;
    if (stride != 0) {
        // Seek play moves on: nothing is held for a repeat but the frames a looping one shows
        // first once it wraps: from the frame it wraps to on in its direction, as many as a
        // play's repeat holds (repeatRange(); pinned by aimSeek()).
        repeat_ = {0, 0};
        if (command.repeat >= 0) {
            wrap_ = std::clamp(command.repeat, 0, length_ - 1);
            const int dir = stride > 0 ? 1 : -1;
            repeat_ = repeatRange(wrap_, dir > 0 ? length_ - 1 : 0, dir, false);
        } else {
            cache_.setPinned(0, 0);
        }
    }
    Want want = aimSeek(command, true);
    std::pair<QImage, int> previous{QImage(), -1};  // the picture shown before this seek's
    if (stride == 0) {
        std::lock_guard lock(mutex_);
        previous = {current_, currentIndex_};
    }
    const SharedFrame picture = waitFrame(frame, serial, &want);
    if (stale(serial)) return;
    if (picture) show(frame, picture);
    if (stride == 0) {
        want.fillGop = true;
        // This thread's decoder may have stored this frame, and stores the one before next:
        // the memory of its next one is mapped once no command waits (run()), also when a
        // command comes meanwhile.
        warmOwed_ = true;
        // Intra-only with a decoder of this thread's: the frame a step back shows is decoded
        // here next, by the decoder still hot from this frame (its tables, reader and memory
        // in this core's caches), while the decoders fill the rest. A step back that comes
        // meanwhile waits for no other thread.
        want.beforeHere = worker_.decodesHere() && frame > 0 && !cache_.contains(frame - 1);
        pinWrap(want);
        // As for a stop (execute()): not over the want of a newer command.
        {
            std::lock_guard lock(mutex_);
            if (!stale(serial)) worker_.setWant(want);
        }
        if (want.beforeHere && !stale(serial)) {
            worker_.decodeHere(frame - 1);
            // A command that came meanwhile (the step back) is taken at once; it sets what
            // the decoders do from there.
            if (stale(serial)) return;
        }
        // The picture this step replaced is one step away from here: shown as it is if the
        // user steps back to it. After the frame before is decoded: the decoder this wakes to
        // convert the steps' pictures would otherwise find that frame first.
        readySteps(frame, std::move(previous));
        worker_.settleMemory();
    } else {
        worker_.ahead().close();  // seek play: its own steps move on from here
    }
}

Want Presenter::stillWant(int frame) {
    Want want{frame, 1, 1, true};
    pinWrap(want);
    return want;
}

void Presenter::pinWrap(Want& want) {
    auto [first, end] = repeat_;
    if (end <= first) {
        if (wrap_ < 0) return;
        std::tie(first, end) = worker_.gopRange(wrap_);
        const std::size_t frame = demuxer_.plannedFrameBytes();
        if (static_cast<std::size_t>(end - first) * frame > cache_.budget() / kWrapShare) {
            cache_.setPinned(0, 0);
            return;
        }
    }
    cache_.setPinned(first, end);
    want.alsoFirst = first;
    want.alsoEnd = end;
}

std::size_t Presenter::gopAndRepeat(std::pair<int, int> range) const {
    const int frames = worker_.longestGop() + (range.second - range.first);
    return static_cast<std::size_t>(frames) * heldFrameBytes();
}

std::size_t Presenter::heldWith(std::pair<int, int> range) const {
    std::size_t missing = 0;
    for (int frame = range.first; frame < range.second; ++frame) missing += !cache_.contains(frame);
    return cache_.bytes() + missing * heldFrameBytes();
}

std::size_t Presenter::heldFrameBytes() const {
    const std::size_t planned = demuxer_.plannedFrameBytes();
    std::lock_guard lock(mutex_);
    if (!currentFrame_) return planned;
    // Window pictures are smaller than the plan: the cache holds them as they are.
    const std::size_t shown = frameBytes(*currentFrame_);
    return isWindowPicture(*currentFrame_) ? shown : std::max(planned, shown);
}

std::pair<int, int> Presenter::repeatRange(int start, int to, int dir, bool halves) {
    const int last = length_ - 1;
    start = std::clamp(start, 0, last);
    to = std::clamp(to, 0, last);
    const std::size_t frame = demuxer_.plannedFrameBytes();
    const int most = static_cast<int>(
        std::max<std::size_t>(1, cache_.budget() / kWrapShare / std::max<std::size_t>(1, frame)));
    if (dir > 0)
        return {start, std::max(start, std::min({start + kForwardHorizon, start + most, to + 1}))};
    const auto [first, end] = worker_.gopRange(start);
    int low = std::max({first, to, start + 1 - most});
    if (halves) low = std::max(low, start + 1 - (end - first + 1) / 2);
    return low > start ? std::pair{0, 0} : std::pair{low, start + 1};
}

// Display-ordered files: the frame's presentation time (variable rates and edit lists that
// start the presentation later included); past the last frame, the last one's time plus
// nominal periods. AVI, which is constant-rate and starts at 0: frame / nominal rate.
double Presenter::frameTime(int frame) const {
    const AVRational rate = demuxer_.frameRate();
    const double period = rate.num > 0 ? static_cast<double>(rate.den) / rate.num
                                       : 1000.0 / std::max(1, demuxer_.rateMilli());
    const FrameIndex& index = *demuxer_.index();
    if (!index.displayOrdered || index.shownPts.empty() || index.ptsTimeBase.num <= 0 ||
        index.ptsTimeBase.den <= 0)
        return frame * period;
    const int last = static_cast<int>(index.shownPts.size()) - 1;
    const int shown = std::clamp(frame, 0, last);
    return static_cast<double>(index.shownPts[static_cast<std::size_t>(shown)]) *
               av_q2d(index.ptsTimeBase) +
           (frame - shown) * period;
}

int Presenter::frameAt(double seconds) const {
    if (!demuxer_.index()->displayOrdered) {
        const double into = std::floor(seconds / frameTime(1));
        return static_cast<int>(std::clamp(into, -1.0, static_cast<double>(length_)));
    }
    int low = 0;  // the first frame whose time is past `seconds`, by bisection
    int high = length_;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (frameTime(mid) <= seconds)
            low = mid + 1;
        else
            high = mid;
    }
    return low - 1;
}

void Presenter::runPlay(const Command& command, unsigned long serial) {
    const int dir = command.to >= command.from ? 1 : -1;
    const int last = length_ - 1;
    const int horizon = dir > 0 ? kForwardHorizon : worker_.reverseHorizon();
    // Frames between two wants: a quarter of the horizon for intra-only files (their decoders
    // take a frame each), at most kLongGopLag otherwise (a decoder waits for the next GOP to
    // come into view).
    const int lag = std::max(
        1, worker_.intraOnly() ? horizon / kLagShare : std::min(horizon / kLagShare, kLongGopLag));
    int wantFrom = -1;  // the start of the last want
    int shown = -1;
    Speed speed = this->speed();
    // A repeat of this play (a wrap to the mark it started at, another play from there)
    // starts at `from`, or at `repeat` when the caller said so: its first frames are decoded
    // and kept while the player stands still afterwards (pinWrap). During a play nothing is
    // pinned, a play holds only what it shows next; but a looping play (command.repeat), whose
    // repeat follows at once, decodes and pins the first frames of its repeat near its end
    // (repeatRange), once nothing it still shows is waiting for them: forwards and in fast
    // plays once the want reaches the play's end (the budget bounds them); backwards at the
    // video's own rate or slower once nothing down to the end is left to decode and the frames
    // held with the repeat's take no more than this play has held at its most, so the repeat
    // adds nothing to the play's peak, or than the GOP shown and the repeat's (the GOP shown
    // and the one being decoded; a play that holds less, such as an intra-only one).
    cache_.setPinned(0, 0);
    wrap_ = std::clamp(command.repeat >= 0 ? command.repeat : command.from, 0, last);
    repeat_ = {0, 0};
    const int end = std::clamp(command.to, 0, last);
    bool repeating = false;   // repeat_ is set and part of every want from now on
    std::size_t peak = 0;     // the most bytes the cache held at a frame of this play
    Want want;                // the want last set
    bool scheduled = false;   // base is set once the first frame is shown
    Clock::duration base{0};  // frame n is due at base + (n - n0) * period
    long long n0 = 0;
    Clock::duration lastDue{0};
    // Sound plays forwards at the speeds it has a tempo for; while it is heard, its clock is
    // the master and the picture follows it: frame n is due when the sound reaches the
    // frame's media time, and frames the sound has left behind by more than a period are
    // dropped. Until the sound is heard (for at most kSoundStartWait) and once it has ended,
    // the clock's own schedule paces, continued from the last frame shown.
    bool sound = false;
    Clock::duration soundStarted{0};
    auto startSound = [&](int frame, Clock::duration now) {
        sound = audio_ && dir > 0 && AudioPlayer::sounds(speed);
        if (!sound) return;
        audio_->start(frameTime(frame), speed.factor());
        soundStarted = now;
    };
    auto heard = [&](Clock::duration now) -> std::optional<double> {
        return sound ? audio_->heardAt(now) : std::nullopt;
    };
    bool finished = false;
    // Waits until frame n of the play is due, following speed changes; `now` ends as the
    // clock time at which it became due.
    auto waitDue = [&](long long n, Clock::duration& now) {
        // Past the last frame (To = length) this is the end of the last frame's period.
        const int frame = command.from + static_cast<int>(n * dir);
        while (scheduled) {
            // Read before the stop and speed checks: a stop or speed change after them wakes
            // the wait below even when it comes before the wait begins.
            const Clock::WakeCount seen = clock_->wakes();
            if (stale(serial)) return;
            const Speed s = this->speed();
            if (s != speed) {  // the schedule goes on from the last frame at the new pace
                speed = s;
                base = lastDue;
                n0 = n - 1;
                if (sound) audio_->stop();
                startSound(shown, clock_->now());
            }
            if (speed.stopped()) {
                clock_->waitUntil(Clock::duration::max() / 2, seen);
                continue;
            }
            const Clock::duration period = framePeriod(speed);
            now = clock_->now();
            if (const std::optional<double> media = heard(now)) {
                const double ahead = (frameTime(frame) - *media) / speed.factor();  // seconds
                const auto wait = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(ahead));
                if (wait > Clock::duration::zero()) {
                    clock_->waitUntil(now + std::min(wait, period), seen);
                    continue;
                }
                base = lastDue = now + wait;  // when the sound reached the frame
                n0 = n;
                return;
            }
            if (sound && now - soundStarted < kSoundStartWait) {
                clock_->waitUntil(now + kSoundPoll, seen);
                continue;
            }
            const Clock::duration due = base + (n - n0) * period;
            if (now >= due) {
                lastDue = due;
                if (now - due > period) {  // late: restart the schedule
                    base = now;
                    n0 = n;
                    lastDue = now;
                }
                return;
            }
            clock_->waitUntil(due, seen);
        }
    };
    for (long long n = 0; !stale(serial); ++n) {
        if (scheduled) {
            if (const std::optional<double> media = heard(clock_->now())) {
                // The frame the sound is in; those before it are over and are dropped.
                const long long inSound = frameAt(*media) - command.from;
                n = std::clamp(inSound, n, static_cast<long long>(command.to - command.from));
            }
        }
        const int target = command.from + static_cast<int>(n * dir);
        const int frame = std::clamp(target, 0, last);
        if (frame == shown && target == command.to && n > 0) {
            // The end lies past the last frame (To = length): the last frame stays on screen
            // for its own period before the play completes.
            Clock::duration now = clock_->now();
            waitDue(n, now);
            if (stale(serial)) break;
        }
        if (frame != shown) {
            cache_.setFocus(frame, dir);
            cache_.dropBehind(0);
            // The want (playWant()): backwards at the video's own rate or slower, set for
            // every frame; otherwise it moves on every `lag` frames, or when this frame is not
            // there yet: the decoders skip the frames passed (decode_worker.cpp), and are woken
            // once for a run of frames instead of for every picture.
            const Speed s = this->speed();
            // The first picture of a play is decoded with the cores to its decoder alone, as
            // long as the play is watched: faster plays are about throughput, for which all
            // decoders start together.
            const bool alone = !scheduled && speed.factor() <= kWatchedSpeed;
            const bool paced = dir < 0 && !s.stopped() && s.thousandthsRoundedDown() <= 1000;
            bool set = false;
            // Paced: all the play still shows is cached, or only its last frame is decoded now
            // (intra-only plays decode each frame as it comes).
            bool endNear = false;
            if (paced) {
                int hole = 0;
                want = playWant(frame, command.to, dir, s, alone, &hole);
                want.firstPicture = alone;
                want.firstHere = alone;
                endNear = hole < std::min(end, frame) || (hole == frame && frame == end);
                set = true;
                wantFrom = -1;
            } else if (wantFrom < 0 || std::abs(frame - wantFrom) >= lag ||
                       !cache_.contains(frame)) {
                want = playWant(frame, command.to, dir, s, alone);
                want.firstPicture = alone;
                want.firstHere = alone;
                // A loop's decoders stop at its end, and turn to the repeat.
                if (command.repeat >= 0)
                    want.count = std::min(want.count, std::abs(end - frame) + 1);
                set = true;
                wantFrom = frame;
            }
            if (command.repeat >= 0 && !repeating) {
                peak = std::max(peak, cache_.bytes());
                if (paced ? endNear : std::abs(end - frame) < horizon) {
                    // Paced, the repeat's pass stores what a paced pass would: half a GOP when
                    // the decoders are that fast (paced_reverse.h).
                    const double perFrame = worker_.secondsPerFrame();
                    const double seconds = std::chrono::duration<double>(framePeriod(s)).count();
                    const std::pair<int, int> range = repeatRange(
                        command.repeat, end, dir, paced && perFrame > 0 && perFrame < seconds / 3);
                    if (!paced || heldWith(range) <= std::max(peak, gopAndRepeat(range))) {
                        repeating = true;
                        repeat_ = range;
                        cache_.setPinned(range.first, range.second);
                        set = true;
                    }
                }
            }
            if (set) {
                want.alsoFirst = repeat_.first;
                want.alsoEnd = repeat_.second;
                worker_.setWant(want);
            }
            if (s.thousandthsRoundedDown() > 1000) {
                // Faster than the video's own rate: the decoders convert the next pictures.
                const std::uint64_t size = destination_.load();
                worker_.ahead().open(frame, dir, static_cast<int>(size >> 32),
                                     static_cast<int>(size & 0xffffffffu), demuxer_.width(),
                                     demuxer_.height());
            } else if (scheduled) {
                // Not before the first frame: it may be one a step from where the player
                // stood, converted ahead (readySteps()).
                worker_.ahead().close();
            }
            const SharedFrame picture = waitFrame(frame, serial, set ? &want : nullptr);
            Clock::duration now = clock_->now();
            waitDue(n, now);
            if (stale(serial)) break;
            if (const std::optional<double> media = heard(now);
                media && target != command.to && *media >= frameTime(frame + 1))
                continue;  // the sound has left this frame behind while it was awaited
            const bool first = !scheduled;
            if (first) {
                scheduled = true;
                base = lastDue = now;
                n0 = n;
            }
            if (picture) show(frame, picture);
            shown = frame;
            if (first) startSound(frame, clock_->now());
        }
        {
            // Under the lock of submit(): a command submitted while this frame was shown has
            // set its own position, which stays.
            std::lock_guard lock(mutex_);
            if (stale(serial)) break;
            position_ = target;
        }
        if (target == command.to) {
            finished = true;
            break;
        }
    }
    if (sound) audio_->stop();
    worker_.ahead().close();
    if (!finished) return;
    bool raise = false;
    {
        std::lock_guard lock(mutex_);
        if (!stale(serial)) {
            owed_ = false;
            playing_ = false;
            raise = true;
        }
    }
    if (raise) complete(kDoneSuccessful);
    // Standing still on the last frame: no direction, so the frames the play passed in its
    // GOP count as wanted again (a step either way).
    const int frame = std::clamp(command.to, 0, last);
    cache_.setFocus(frame, 0);
    worker_.setWant(stillWant(frame));
    worker_.settleMemory();
    readySteps(frame);
}

}  // namespace zelmor::media
