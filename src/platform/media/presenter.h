#pragma once
// The presenter thread: runs the current command (seek or play), waits for its frames in the
// cache, paces them by the clock, converts them and hands them to the picture callback.
// Completion is raised here too, so every callback comes from this one thread, in order.
//
// Commands are submitted from the controlling thread. A newer command makes the running one
// stale (a serial number); a play that is replaced raises kDoneSuperseded, one that is
// stopped kDoneAborted, one that shows its last frame kDoneSuccessful: exactly one of them,
// always before anything of the command that replaced it.

#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "decoder_pool.h"
#include "media_engine.h"
#include "picture_converter.h"

namespace zelmor::media {

class AudioPlayer;

struct Command {
    enum Kind { Seek, Play, Stop } kind = Stop;
    int from = 0;    // Play: first frame; Seek: the target
    int to = 0;      // Play: last frame (inclusive)
    int stride = 0;  // Seek: the step of a run of seeks (seek play), 0 if none
    // Play: where the play that follows this one as soon as it completes starts (a loop: the
    // same end, the same direction), -1 if none; its first frames are decoded ahead. Seek
    // play: the frame it wraps to past its end (a loop), -1 if none; the frames it shows first
    // from there are decoded ahead.
    int repeat = -1;
};

struct PresenterCallbacks {
    std::function<void(int, QImage)> picture;
    std::function<void(int)> completion;
};

class Presenter {
  public:
    Presenter(Demuxer& demuxer, FrameCache& cache, DecoderPool& worker,
              std::shared_ptr<Clock> clock, PresenterCallbacks callbacks, AudioPlayer* audio);
    ~Presenter();  // raises kDoneAborted for an unfinished play, then joins

    void start();
    void submit(const Command& command);
    void setSpeed(Speed speed);
    void setDestinationSize(int width, int height);

    int position() const { return position_.load(); }
    bool playing() const { return playing_.load(); }
    QImage currentPicture() const;
    // Any thread: the decoded frame last shown, converted at its own size (decoded afresh by
    // ShownFrame::later when the cache kept it as a smaller window picture).
    ShownFrame shownFrameAtSourceSize() const;

  private:
    void run();
    void execute(const Command& command, unsigned long serial);
    void runSeek(const Command& command, unsigned long serial);
    // Sets the cache's focus and the decoders' want for a seek (any thread); returns the want.
    // `here`: a plain seek's frame is this thread's to decode (Want::firstHere), its decoder
    // not woken for it; else this thread, busy, takes the command later, and the decoder
    // starts at once (this thread still decodes the frame if it gets there first).
    Want aimSeek(const Command& command, bool here);
    // Standing still: starts decoding a play's first frame from the submitting thread (under
    // mutex_), the want runPlay() sets for it, unless the frame is cached. `here` as for
    // aimSeek().
    void aimPlay(const Command& command, bool here);
    // What the decoders do for frame `frame` of a play toward `to` in direction `dir` at
    // `speed`; `alone`: the play's first picture, watched (runPlay()). Paced backwards, *hole
    // (when given) receives pacedReverseWant()'s hole.
    Want playWant(int frame, int to, int dir, Speed speed, bool alone, int* hole = nullptr);
    void runPlay(const Command& command, unsigned long serial);
    bool stale(unsigned long serial) const { return serial_.load() != serial; }
    // The frame once cached or bad; null when the command of `serial` went stale first.
    // `want`: the want set last for it; with Want::firstHere (for `frame`), this thread
    // decodes it itself unless its decoder works on it (DecoderPool::decodeHere()).
    SharedFrame waitFrame(int frame, unsigned long serial, const Want* want = nullptr);
    // Standing still on `frame`: the decoders convert the pictures of a step either way ahead
    // (PictureAhead::openStill()); `shown` is the picture shown until now and its frame, kept
    // there for a step back to it.
    void readySteps(int frame, std::pair<QImage, int> shown = {QImage(), -1});
    // What the decoders do while the player stands on `frame` (decoder_pool.h's Want).
    Want stillWant(int frame);
    // Standing still: pins the frames a repeat of the last play starts with in the cache (a
    // looping play's repeat_, else the GOP of wrap_ when a quarter of the budget holds it) and
    // asks `want` for them. A play or a seek play releases the pin.
    void pinWrap(Want& want);
    // The first frames of a play from `start` to `to` in direction `dir`, kept for a repeat
    // that follows at once: backwards the frames of start's GOP from start down (its top half
    // when `halves`, as a paced pass stores it), forwards the frames a forward play decodes
    // ahead; within a quarter of the budget. [first, end), empty when none.
    std::pair<int, int> repeatRange(int start, int to, int dir, bool halves);
    // Bytes the cache holds with the frames of [first, end) it lacks added.
    std::size_t heldWith(std::pair<int, int> range) const;
    // Bytes of the longest GOP and of the frames of [first, end), at heldFrameBytes() each.
    std::size_t gopAndRepeat(std::pair<int, int> range) const;
    // Bytes of one frame as the cache holds it: the frame shown (4:2:2 and RGB frames are
    // larger than the 4:2:0 plan, window pictures smaller), or the plan before a frame is
    // shown. Locks mutex_.
    std::size_t heldFrameBytes() const;
    void show(int frame, const SharedFrame& picture);
    void redraw();
    void complete(int code);
    Clock::duration framePeriod(Speed speed) const;  // > 0; speed not stopped
    Speed speed() const;
    // Media time of a frame: seconds on the file's timeline, the one the sound's clock counts.
    double frameTime(int frame) const;
    // The frame on screen at media time `seconds`: the last one whose time is at most it (-1
    // before the first frame).
    int frameAt(double seconds) const;

    Demuxer& demuxer_;
    FrameCache& cache_;
    DecoderPool& worker_;
    std::shared_ptr<Clock> clock_;
    PresenterCallbacks callbacks_;
    AudioPlayer* audio_;
    const int length_;
    PictureConverter converter_;
    int wrap_ = -1;  // where a repeat of the last play starts (presenter thread only)
    // The frames a looping play decoded and pinned for its repeat, [first, end); empty when
    // none (presenter thread only).
    std::pair<int, int> repeat_{0, 0};
    // The presenter's decoder stored a frame: the memory of its next one is to be mapped
    // before this thread waits for a command (run()). Presenter thread only.
    bool warmOwed_ = false;

    std::atomic<int> position_{0};
    std::atomic<bool> playing_{false};
    std::atomic<unsigned long> serial_{0};
    // The destination size in pixels as one value (width << 32 | height), so a picture is
    // never converted at a width and height that were not asked for together.
    std::atomic<std::uint64_t> destination_{0};
    std::atomic<unsigned long> resizes_{0};  // setDestinationSize() calls that changed it

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable cv_;
    std::deque<Command> queue_;
    Speed speed_;
    bool owed_ = false;  // the current play has not raised its completion yet
    bool refresh_ = false;
    bool quit_ = false;
    bool waiting_ = false;  // this thread waits for a command: it takes the next one at once
    QImage current_;
    SharedFrame currentFrame_;
    int currentIndex_ = -1;
    std::thread thread_;
};

}  // namespace zelmor::media
