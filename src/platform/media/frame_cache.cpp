/*
 * Keeps decoded frames in a map sorted by index, within a byte budget, and gives up those least
 * useful from the current focus and direction. A new frame is ranked by the same cost as the
 * stored ones, so put() refuses it when room could only come from frames at least as useful. The
 * public methods take the one mutex; cost() and evictFor() expect it to be held already. Readers
 * get shared references, so a frame stays valid for them after eviction. put(), markBad() and
 * wake() rouse threads blocked in waitFor().
 */
#include "frame_cache.h"

#include <algorithm>
#include <cstdlib>

namespace zelmor::media {

namespace {
// Larger than any distance between two int indexes, so the two groups cannot overlap.
constexpr long long kBehind = 1LL << 40;  // frames already passed rank below all others
}

// Lower means more worth keeping, and pinned frames rank below zero. With focus 100 playing
// forward, frame 105 costs 5 and frame 98, already passed, costs 2^40 + 2; in reverse, frame 98
// costs 2. Without a direction both sides count by plain distance.
long long FrameCache::cost(int index) const {
    if (pinned(index)) return -1;
    const long long d = static_cast<long long>(index - focus_) * (direction_ ? direction_ : 1);
    if (direction_ == 0) return std::llabs(d);
    return d < 0 ? kBehind - d : d;
}

void FrameCache::setFocus(int index, int direction) {
    std::lock_guard lock(mutex_);
    focus_ = index;
    // Only the sign is kept, because cost() multiplies by it. Nothing is evicted here; the new
    // focus takes effect at the next ranking.
    direction_ = direction > 0 ? 1 : direction < 0 ? -1 : 0;
}

// The least useful frame is always at one end of the index order (the pinned frames passed
// over), since cost() grows monotonically away from the focus on each side.
bool FrameCache::evictFor(int index, std::size_t bytes, bool evict) {
    // Victims are only collected at first, so a refusal leaves the map untouched and wouldKeep()
    // can ask without evicting. Say three frames fit, the focus is 10 going forward, and 8, 11 and
    // 14 are stored: frame 12 pushes out 8, which is passed. With 11, 12 and 14 stored, frame 15
    // is refused, as 14 is nearer.
    std::size_t have = bytes_;
    auto lo = frames_.begin();
    auto hi = frames_.end();
    std::vector<std::map<int, Entry>::iterator> victims;
    const long long mine = cost(index);
    while (have + bytes > budget_) {
        while (lo != hi && pinned(lo->first)) ++lo;
        while (lo != hi && pinned(std::prev(hi)->first)) --hi;
        if (lo == hi) break;
        auto last = std::prev(hi);
        const bool takeLow = cost(lo->first) >= cost(last->first);
        auto victim = takeLow ? lo : last;
        // A tie also refuses, so equally useful frames do not keep displacing each other.
        if (cost(victim->first) <= mine) return false;
        have -= victim->second.bytes;
        victims.push_back(victim);
        if (takeLow)
            ++lo;
        else
            hi = last;
    }
    // With every frame gone the new one is taken whatever its size; pinned frames stay.
    if (have + bytes > budget_ && have > 0) return false;
    if (evict) {
        // Erasing from a std::map leaves the iterators to the other victims valid.
        for (auto victim : victims) frames_.erase(victim);
        bytes_ = have;
    }
    return true;
}

void FrameCache::setPinned(int first, int end) {
    std::lock_guard lock(mutex_);
    pinFirst_ = first;
    // An end before first is raised to it, so the stored range never runs backwards.
    pinEnd_ = std::max(first, end);
}

bool FrameCache::put(int index, SharedFrame frame) {
    const std::size_t size = frameBytes(*frame);
    {
        std::lock_guard lock(mutex_);
        // The stored frame stays and the duplicate is dropped, yet the caller is told the index is
        // present.
        if (frames_.count(index)) return true;
        // A picture converted before the window size changed may arrive late; it could not be
        // shown at the new size.
        if (isWindowPicture(*frame) &&
            (frame->width != pictureWidth_ || frame->height != pictureHeight_))
            return false;
        if (!evictFor(index, size, true)) return false;
        frames_[index] = Entry{std::move(frame), size};
        bytes_ += size;
        bad_.erase(index);
    }
    // Notified after unlocking, so that woken threads do not run straight into a held mutex.
    cv_.notify_all();
    return true;
}

// Spares the last `keep` frames passed: with focus 100 and keep 5, forward play drops those below
// 95 and reverse those above 105. Without a direction nothing counts as behind.
void FrameCache::dropBehind(int keep) {
    std::lock_guard lock(mutex_);
    auto drop = [&](std::map<int, Entry>::iterator from, std::map<int, Entry>::iterator to) {
        for (auto it = from; it != to;) {
            if (pinned(it->first)) {
                ++it;
                continue;
            }
            bytes_ -= it->second.bytes;
            it = frames_.erase(it);
        }
    };
    if (direction_ > 0)
        drop(frames_.begin(), frames_.lower_bound(focus_ - keep));
    else if (direction_ < 0)
        drop(frames_.upper_bound(focus_ + keep), frames_.end());
}

bool FrameCache::contains(int index) const {
    std::lock_guard lock(mutex_);
    return frames_.count(index) != 0;
}

SharedFrame FrameCache::find(int index) const {
    std::lock_guard lock(mutex_);
    auto it = frames_.find(index);
    return it == frames_.end() ? nullptr : it->second.frame;
}

std::pair<int, int> FrameCache::span() const {
    std::lock_guard lock(mutex_);
    // First above last marks an empty cache. Otherwise the range may have gaps.
    if (frames_.empty()) return {0, -1};
    return {frames_.begin()->first, frames_.rbegin()->first};
}

bool FrameCache::settled(int index) const {
    std::lock_guard lock(mutex_);
    // A passed frame counts as settled even if it was never decoded, so nobody needs to work on
    // it.
    if (direction_ != 0 && cost(index) >= kBehind) return true;  // passed
    return frames_.count(index) != 0 || bad_.count(index) != 0;
}

std::pair<int, int> FrameCache::focus() const {
    std::lock_guard lock(mutex_);
    return {focus_, direction_};
}

bool FrameCache::wouldKeep(int index, std::size_t bytes) const {
    std::lock_guard lock(mutex_);
    if (frames_.count(index)) return true;
    // The cast is sound because evictFor() changes nothing when `evict` is false. The answer holds
    // only until the lock is released.
    return const_cast<FrameCache*>(this)->evictFor(index, bytes, false);
}

std::size_t FrameCache::reclaimable() const {
    std::lock_guard lock(mutex_);
    // setReserve() can lower the budget below what is stored, and the unsigned difference would
    // then wrap.
    std::size_t total = budget_ > bytes_ ? budget_ - bytes_ : 0;
    if (direction_ == 0) return total;
    for (const auto& [index, entry] : frames_) {
        if (cost(index) >= kBehind) total += entry.bytes;
    }
    return total;
}

std::size_t FrameCache::budget() const {
    std::lock_guard lock(mutex_);
    return budget_;
}

void FrameCache::setReserve(int decoder, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (decoder < 0) return;
    if (reserves_.size() <= static_cast<std::size_t>(decoder)) reserves_.resize(decoder + 1);
    reserves_[decoder] = bytes;
    // The parameter is reused as the sum over all decoders. Reserves of 100 and 50 MiB out of 1000
    // leave a budget of 850, unless the floor total_ / kMinShare is higher. Stored frames beyond
    // the budget stay until a later put() needs room.
    bytes = 0;
    for (std::size_t r : reserves_) bytes += r;
    budget_ = std::max(total_ / kMinShare, total_ > bytes ? total_ - bytes : 0);
}

std::size_t FrameCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void FrameCache::setPictureSize(int width, int height) {
    std::lock_guard lock(mutex_);
    pictureWidth_ = std::max(0, width);
    pictureHeight_ = std::max(0, height);
    for (auto it = frames_.begin(); it != frames_.end();) {
        const AVFrame& f = *it->second.frame;
        // Only converted pictures depend on the window size; planar frames stay. Pinning does not
        // protect a picture of the wrong size.
        if (isWindowPicture(f) && (f.width != pictureWidth_ || f.height != pictureHeight_)) {
            bytes_ -= it->second.bytes;
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

std::pair<int, int> FrameCache::pictureSize() const {
    std::lock_guard lock(mutex_);
    return {pictureWidth_, pictureHeight_};
}

void FrameCache::markBad(int index) {
    {
        std::lock_guard lock(mutex_);
        bad_.insert(index);
    }
    cv_.notify_all();
}

bool FrameCache::isBad(int index) const {
    std::lock_guard lock(mutex_);
    return bad_.count(index) != 0;
}

SharedFrame FrameCache::waitFor(int index, const std::function<bool()>& stop) const {
    std::unique_lock lock(mutex_);
    awaited_ = index;
    SharedFrame found;
    // The check runs with the mutex held, so stop() must not call back into the cache. A stored
    // frame wins over a bad mark or a stop; null means one of those ended the wait.
    cv_.wait(lock, [&] {
        auto it = frames_.find(index);
        if (it != frames_.end()) found = it->second.frame;
        return found || bad_.count(index) || stop();
    });
    awaited_ = -1;
    return found;
}

void FrameCache::wake() {
    // Under the lock, so that a waiter between its check and its wait cannot miss it.
    { std::lock_guard lock(mutex_); }
    cv_.notify_all();
}

int FrameCache::awaited() const {
    std::lock_guard lock(mutex_);
    return awaited_;
}

}  // namespace zelmor::media
