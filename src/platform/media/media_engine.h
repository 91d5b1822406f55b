#pragma once
// The decoding and playback engine behind the AVI device: demux, decode, frame cache, pacing
// and audio, in plain C++ over FFmpeg. It knows nothing of widgets or of command strings.
//
// Threads: every method is called from one controlling thread (the UI thread in the program)
// and returns at once; reading, decoding, conversion and sound run on threads the engine
// owns. onPicture and onCompletion are invoked on one worker thread (the presenter), never
// on the controlling thread and never concurrently, in the order the events happened; the
// caller (the command layer) funnels them to the UI thread. Set both before open(): open()
// takes copies for the file it opens. close() (and open() of another file, and the
// destructor) waits for the workers; an unfinished play raises kDoneAborted during it.
//
// Completion: each play() raises exactly one completion. kDoneSuccessful once its last
// frame is shown (position() is then `to`); kDoneSuperseded when a later play() or seek()
// replaced it, kDoneAborted when stop() or close() ended it. The code of a replaced play is
// raised before any picture of the command that replaced it. Nothing else raises a code.
//
// Frame numbers are display indexes counted from 0; length() frames exist, 0 .. length()-1.
// A position of length() is accepted and shows the last frame (the end of a marked range).
// Sound plays in forward play at speeds of 500 to 2000 thousandths (rounded down) of the
// nominal rate, at its own pitch; otherwise the device is silent. While it plays, the picture
// follows the sound's played position.

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "speed.h"

namespace zelmor::media {

// Time source for pacing. The steady clock in the product; a manual clock in tests.
class Clock {
  public:
    using duration = std::chrono::nanoseconds;
    virtual ~Clock() = default;
    // Counts the calls of wake(); a waiter reads it before it looks at what a wake signals.
    using WakeCount = unsigned long;
    virtual duration now() const = 0;
    // The number of wake() calls so far.
    virtual WakeCount wakes() const = 0;
    // Blocks until now() >= deadline or wake() has been called since wakes() returned `seen`;
    // returns now(). A wake that came after `seen` was read, even before this call, ends the
    // wait at once, so a waiter that reads the count before it checks its stop condition
    // never sleeps through the wake of a stop.
    virtual duration waitUntil(duration deadline, WakeCount seen) = 0;
    // Wakes every waiter early (used when a play is stopped or replaced).
    virtual void wake() = 0;
};
std::shared_ptr<Clock> steadyClock();

// A clock that moves only when advance() is called; waitUntil() blocks until then.
class ManualClock : public Clock {
  public:
    duration now() const override;
    WakeCount wakes() const override;
    duration waitUntil(duration deadline, WakeCount seen) override;
    void wake() override;
    void advance(duration d);
    // The earliest deadline of a thread blocked in waitUntil(), if any (for tests that step
    // the clock from one paced frame to the next).
    std::optional<duration> pendingDeadline() const;
    // Waits (in real time, at most `timeout`) until some thread blocks in waitUntil();
    // returns the earliest pending deadline, or nullopt on timeout.
    std::optional<duration> waitForWaiter(std::chrono::milliseconds timeout) const;

  private:
    struct State;
    std::shared_ptr<State> state_ = makeState();
    static std::shared_ptr<State> makeState();
};

// Largest picture side in pixels, for sources and destinations alike: an 8K screen, and a
// bounded picture buffer.
inline constexpr int kMaxPictureSide = 8192;

// Error codes of open(), as the player relies on them.
enum : int { kErrNone = 0, kErrFileNotFound = 274, kErrNotVideo = 296, kErrOther = 1 };

struct OpenResult {
    int code = kErrNone;  // kErrNone, kErrFileNotFound, kErrNotVideo or kErrOther
    std::string message;  // human text for kErrOther (and filled for the others too)
};

// Completion codes passed to onCompletion.
enum : int { kDoneSuccessful = 1, kDoneSuperseded = 2, kDoneAborted = 4, kDoneFailure = 8 };

class AudioSink;

// A frame as shown, with its display index. Its picture is `image`, or, when the engine kept
// the frame only as a smaller window picture, the one `later` makes on a thread of its own
// (decoded afresh at source size, from a reader of its own: it outlives the file's closing).
struct ShownFrame {
    int index = -1;
    QImage image;
    std::shared_future<QImage> later;

    bool shown() const { return !image.isNull() || later.valid(); }
    // The picture, once made (waits for `later`); a null image when there is none, or when
    // the frame could not be decoded again.
    QImage picture() const { return later.valid() ? later.get() : image; }
};

// Memory for decoded frames, in bytes. The default holds the file's longest GOP as planar
// YUV 4:2:0 at the decoded size (width x height) once for the GOP shown and once for each
// decoder that runs ahead (decoder_pool.h: one per two cores, up to four), with the slack a
// pass plans with and the frames in flight in the decoders' threads, at least kMinFrameBudget. A
// setting (a positive `setting`; in the program the environment variable ZELMOR_FRAME_MEMORY in
// MiB) replaces the default. Either way the budget never exceeds a quarter of physical memory.
inline constexpr std::size_t kMinFrameBudget = 256u << 20;
std::size_t frameBudget(int width, int height, int longestGop, std::size_t setting = 0);
std::size_t physicalMemory();  // bytes
// Cores this process may run on (its CPU affinity, as taskset or a container limits it), at
// least 1: what the decoders and converters are sized by.
int usableCores();
// The setting from ZELMOR_FRAME_MEMORY (MiB), or 0 when unset or not a positive number.
std::size_t frameMemorySetting();

struct EngineOptions {
    std::shared_ptr<Clock> clock;  // null: steadyClock()
    std::size_t cacheBytes = 0;    // frame-cache budget in bytes; 0: frameBudget()'s default
    int decoders = 0;              // decoder instances; 0: by the cores and the budget
    int decoderThreads = 0;        // threads of each decoder; 0: automatic
    bool audio = true;             // false: a null audio sink paced by the clock
    // Used instead of the automatic choice when set (tests). The automatic choice is the
    // default output device, or a null sink paced by the clock when there is none.
    std::shared_ptr<AudioSink> audioSink;
};

class MediaEngine {
  public:
    virtual ~MediaEngine() = default;

    virtual OpenResult open(const std::string& path) = 0;  // closes what was open first
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual int length() const = 0;            // frames, counted from the index
    virtual int nominalRateMilli() const = 0;  // thousandths of a frame per second
    virtual int sourceWidth() const = 0;       // pixels
    virtual int sourceHeight() const = 0;
    virtual int position() const = 0;  // the frame shown or being sought
    virtual bool playing() const = 0;

    // Shows frame `frame` (clamped to 0 .. length()) and stops any play. Asynchronous:
    // position() returns the target at once; the picture follows when decoded.
    virtual void seek(int frame) = 0;
    // The same as one tick of seek play, which moves by `stride` frames a tick (signed; 0 is
    // a plain seek): the frames the next ticks will ask for are decoded ahead.
    void seekStep(int frame, int stride) { seekStep(frame, stride, -1); }
    // The same, for a seek play that the caller wraps to frame `repeat` once it has passed its
    // end, and goes on from there (a loop: -1 for none). While the ticks go on, the frames it
    // shows first from `repeat` on are decoded and kept, as many as a quarter of the frame
    // budget holds, so that the wrap shows at once.
    virtual void seekStep(int frame, int stride, int repeat) = 0;
    // Plays from `from` to `to` inclusive, backwards when from > to. Raises onCompletion once:
    // kDoneSuccessful when `to` is shown, kDoneSuperseded/kDoneAborted when replaced/stopped.
    void play(int from, int to) { play(from, to, -1); }
    // The same, for a play that the caller repeats as soon as it completes (a loop): the next
    // play goes from `repeat` to `to` in the same direction (-1: no repeat). Towards the end
    // of this play the first frames of that one are decoded and kept, when the frame budget
    // holds them beside what this play holds at its most, so that the wrap shows at once.
    virtual void play(int from, int to, int repeat) = 0;
    virtual void stop() = 0;
    virtual void setSpeed(Speed speed) = 0;  // a stopped speed pauses a play
    virtual void setVolume(int volume) = 0;  // 0 .. 1000
    virtual void setSilent(bool silent) = 0;
    // Pixels of the converted picture (below 1: the source's size). Where an RGB picture of
    // this size takes fewer bytes than a decoded frame, the frames kept for stepping and
    // reverse play are kept as such pictures, so the frame budget holds more of them.
    virtual void setDestinationSize(int width, int height) = 0;

    // The last picture delivered (converted to the destination size), or a null image.
    virtual QImage currentPicture() const = 0;
    // The last picture delivered, converted once more at the source size (not the destination
    // size), with its index; nothing while no picture was delivered. Converted on the calling
    // thread from the decoded frame the engine keeps, or made by ShownFrame::later when that
    // frame must be decoded again, so the call returns at once; playback is not disturbed.
    virtual ShownFrame shownFrameAtSourceSize() const = 0;

    // Worker-thread callbacks. picture: a new frame `index` ready to show.
    std::function<void(int index, QImage picture)> onPicture;
    std::function<void(int code)> onCompletion;
};

std::unique_ptr<MediaEngine> createFfmpegEngine(EngineOptions options = {});

// The version of the FFmpeg libraries in use (as they report it at run time).
std::string ffmpegVersion();

}  // namespace zelmor::media
