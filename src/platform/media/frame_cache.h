#pragma once
// Decoded frames keyed by display index, bounded by a byte budget. Thread-safe: the decoder
// thread fills it, the presenter thread reads and waits on it.
//
// Eviction follows the play: the focus is the frame shown now and the direction the one the
// play moves in. Frames behind the focus go first (farthest first), then frames farthest
// ahead; pinned frames stay. A new frame is refused when every cached frame is more useful
// than it, so a GOP larger than the budget is kept as the segment nearest the focus.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "ffmpeg_ptr.h"

namespace zelmor::media {

class FrameCache {
  public:
    explicit FrameCache(std::size_t budgetBytes) : total_(budgetBytes), budget_(budgetBytes) {}

    // direction: +1 forwards, -1 backwards, 0 neither (frames nearest the focus are kept).
    void setFocus(int index, int direction);
    // Stores a frame unless the cache is full of more useful frames; returns whether kept.
    // A frame is always kept when the cache is empty, whatever the budget.
    bool put(int index, SharedFrame frame);
    // Frames of [first, end) stay whatever the focus: neither evicted nor dropped behind
    // (the GOP a repeat of the last play starts with). An empty range pins nothing.
    void setPinned(int first, int end);
    // Drops frames more than `keep` frames behind the focus (direction 0: none), so that a
    // play recycles the decoder's buffers instead of growing to the budget.
    void dropBehind(int keep);
    bool contains(int index) const;
    // The frame if cached, else null; never waits.
    SharedFrame find(int index) const;
    // The lowest and highest index cached; {0, -1} when empty.
    std::pair<int, int> span() const;
    // Cached, marked bad, or behind the focus in its direction (a play has passed it):
    // nothing for a decoder to do for it. One lock, so a frame the play shows and drops
    // meanwhile is never taken for missing.
    bool settled(int index) const;
    // The focus and direction of the last setFocus().
    std::pair<int, int> focus() const;
    // Whether put(index) would keep a frame of `bytes` now.
    bool wouldKeep(int index, std::size_t bytes) const;
    // Bytes of frames behind the focus plus the free budget: what new frames may take.
    std::size_t reclaimable() const;
    std::size_t bytes() const;
    std::size_t budget() const;
    // Bytes of the budget the decoder holds outside the cache (frames in flight in its
    // threads): the cache itself keeps to the rest, at least 1/kMinShare of the budget.
    // Each decoder sets its own; the cache keeps to the budget less their sum.
    void setReserve(int decoder, std::size_t bytes);

    // The size of the window pictures the decoders keep frames as (ffmpeg_ptr.h), when one
    // takes fewer bytes than the decoded frame: width x height pixels, or 0 x 0 for none (the
    // decoded frames as they are). A new size drops the window pictures of any other size
    // (shown at another size they would look blurred or cost a conversion); decoded frames
    // stay. From then on put() refuses window pictures of another size (a decoder that
    // converted one before it saw the new size).
    void setPictureSize(int width, int height);
    std::pair<int, int> pictureSize() const;

    // Marks a frame that the decoder cannot produce; waiters for it give up.
    void markBad(int index);
    bool isBad(int index) const;

    // Waits until the frame is cached (returns it) or bad, or until stop() is true when
    // woken (returns null). wake() wakes every waiter to re-check stop().
    SharedFrame waitFor(int index, const std::function<bool()>& stop) const;
    void wake();
    // The frame a presenter waits for now, or -1.
    int awaited() const;

    // The cache keeps at least 1/kMinShare of its budget whatever the reserve.
    static constexpr std::size_t kMinShare = 4;

  private:
    struct Entry {
        SharedFrame frame;
        std::size_t bytes = 0;
    };
    long long cost(int index) const;  // larger: less useful; -1 for pinned frames
    bool pinned(int index) const { return index >= pinFirst_ && index < pinEnd_; }
    bool evictFor(int index, std::size_t bytes, bool evict);

    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::map<int, Entry> frames_;
    std::set<int> bad_;
    const std::size_t total_;
    std::size_t budget_;
    std::vector<std::size_t> reserves_;  // per decoder
    std::size_t bytes_ = 0;
    int pinFirst_ = 0, pinEnd_ = 0;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    int focus_ = 0;
    int direction_ = 0;
    mutable int awaited_ = -1;
};

}  // namespace zelmor::media
