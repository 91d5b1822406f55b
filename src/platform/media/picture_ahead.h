#pragma once
// Pictures converted ahead of a fast play by the decoder threads, so that the presenter only
// hands them out. On an intra-only file every decoder then decodes and converts its own frames
// side by side; on a long-GOP file the decoders that have finished their GOPs convert the
// frames of the GOP being shown, instead of the presenter converting them one at a time.
//
// The presenter opens a window before it waits for each frame of the play: that frame and
// the next ones in the play's direction, at the destination size, as many as kMaxBytes of
// pictures hold (at least 2, at most kPerDecoder per decoder and kExtra more). A decoder
// thread claims the cached frame of the window nearest its start (but never its first: the
// presenter is about to take that one, and converting it itself costs it no wake-up), converts
// it with its own converter and puts the picture; the presenter takes the picture of the frame
// it shows (waiting while a decoder converts it), or converts the frame itself when none
// claimed it.
// A picture is converted once: what the presenter takes is no longer claimed by anyone.
// Pictures outside the window are dropped as it moves; a new size or direction drops them all.
// Frames the cache keeps as window pictures at the window's size are left alone.
//
// Standing still, the window is the two frames a step either way shows (openStill()): the
// decoders convert them once they are cached, so that a step shows its picture at once, and
// the picture the presenter showed before its step is kept there.
//
// Thread-safe. Lock order: this object's lock, then the frame cache's (never the other way).

#include <QImage>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>

#include "frame_cache.h"

namespace zelmor::media {

class PictureConverter;

class PictureAhead {
  public:
    static constexpr std::size_t kMaxBytes = std::size_t{96} << 20;
    static constexpr int kPerDecoder = 4;
    static constexpr int kExtra = 4;

    PictureAhead(FrameCache& cache, int length) : cache_(cache), length_(length) {}

    // Called (outside the lock) when frames of the window wait to be converted: wakes the
    // decoder threads. Set before any thread uses this object.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }
    void setDecoders(int decoders) { decoders_ = decoders < 1 ? 1 : decoders; }

    // Presenter thread: the window starts at `from` (the frame shown next) and goes in
    // direction `dir` (+1 / -1); pictures are converted at width x height (below 1: the
    // source's size, as PictureConverter does).
    void open(int from, int dir, int width, int height, int srcWidth, int srcHeight);
    // Presenter thread: the player stands on `at`; the window is at - 1 and at + 1. Pictures of
    // an earlier still window at the same size that are in this one stay, as they do when a
    // play opens its window from here. `shown`, when not null, is the picture of frame
    // `shownIndex` at this size that the presenter showed last: kept for take() if that frame
    // is in the window and has none.
    void openStill(int at, int width, int height, int srcWidth, int srcHeight, int shownIndex = -1,
                   QImage shown = {});
    // Presenter thread: no more conversions ahead; pictures converted are dropped.
    void close();
    // Presenter thread: the picture of frame `index` converted at width x height, waiting
    // while a decoder converts it; null when none was (then no decoder will: convert it).
    QImage take(int index, int width, int height);
    // Whether a picture of frame `index` is converted and waiting to be taken.
    bool holds(int index) const;

    // Decoder threads: converts the unclaimed cached frame of the window nearest its start
    // with `converter` (the calling thread's own); false if there was none.
    bool convertOne(PictureConverter& converter);
    // Decoder threads: whether a still window's frame may wait to be converted (a step's
    // picture, wanted before the decoders' background work goes on).
    bool stillWaiting() const;
    // Decoder threads: frame `index` was just put in the cache.
    void noteCached(int index);

    // Frames the window holds for pictures of width x height pixels.
    int windowFrames(int width, int height) const;

  private:
    struct Slot {
        enum State { Converting, Done, Taken } state = Converting;
        unsigned long generation = 0;
        QImage image;
    };
    // Opens the window (still or in direction `dir`) of `count` frames (under neither lock).
    void reopen(int from, int dir, bool still, int width, int height, int srcWidth, int srcHeight,
                int count, int shownIndex = -1, QImage shown = {});
    bool inWindow(int index) const;  // under mutex_
    // The i-th frame of the window, 1 <= i < count_; may be outside the file (under mutex_).
    int windowIndex(int i) const {
        return still_ ? (i == 1 ? from_ - 1 : from_ + 1) : from_ + i * dir_;
    }
    // A cached frame that needs converting: not a window picture at the window's size, which
    // the presenter shows as it is (under mutex_).
    bool waiting(const SharedFrame& frame) const;

    FrameCache& cache_;
    const int length_;
    int decoders_ = 1;
    std::function<void()> wake_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;  // a conversion finished
    bool open_ = false;
    bool dirty_ = false;  // the window may hold cached frames nobody has claimed
    bool still_ = false;  // the window is the two frames beside from_
    int pictureWidth_ = 0, pictureHeight_ = 0;  // of the pictures converted
    int from_ = 0, dir_ = 1, count_ = 0, width_ = 0, height_ = 0;
    unsigned long generation_ = 0;  // moves on with each new size or direction
    std::map<int, Slot> slots_;
};

}  // namespace zelmor::media
