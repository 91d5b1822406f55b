/*
 * Keeps a sliding window of frames around the play position and a map of slots recording who has
 * claimed each one. The presenter moves the window and takes pictures out; decoder threads claim
 * cached frames and convert them without holding the lock. A slot goes from Converting to Done to
 * Taken, and its presence alone stops another claim. The generation number tells a finishing
 * conversion whether its size and direction still apply.
 */
#include "picture_ahead.h"

#include <algorithm>

#include "picture_converter.h"

namespace zelmor::media {

// At 1920x1080 a picture takes 8294400 bytes, so 12 fit in kMaxBytes; four decoders allow 20,
// giving 12, while one decoder allows 8, giving 8. The floor of one byte avoids a division by
// zero.
int PictureAhead::windowFrames(int width, int height) const {
    const std::size_t picture = std::max<std::size_t>(
        1, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto fits = static_cast<int>(std::min<std::size_t>(kMaxBytes / picture, 1 << 20));
    return std::max(2, std::min(fits, kPerDecoder * decoders_ + kExtra));
}

bool PictureAhead::waiting(const SharedFrame& frame) const {
    return frame && !PictureConverter::showsAsIs(*frame, width_, height_);
}

// False for every index while closed. Playing backwards from 100 with a count of 8, frame 97 has
// offset 3 and the window is 100 down to 93. A still window excludes from_ itself.
bool PictureAhead::inWindow(int index) const {
    if (!open_ || index < 0 || index >= length_) return false;
    if (still_) return index == from_ - 1 || index == from_ + 1;
    const int offset = (index - from_) * dir_;
    return offset >= 0 && offset < count_;
}

void PictureAhead::open(int from, int dir, int width, int height, int srcWidth, int srcHeight) {
    const auto [w, h] = PictureConverter::outputSize(srcWidth, srcHeight, width, height);
    reopen(from, dir < 0 ? -1 : 1, false, width, height, srcWidth, srcHeight, windowFrames(w, h));
}

void PictureAhead::openStill(int at, int width, int height, int srcWidth, int srcHeight,
                             int shownIndex, QImage shown) {
    // A count of 3 makes the loops over 1 <= i < count_ visit exactly the two neighbours.
    reopen(at, 1, true, width, height, srcWidth, srcHeight, 3, shownIndex, std::move(shown));
}

void PictureAhead::reopen(int from, int dir, bool still, int width, int height, int srcWidth,
                          int srcHeight, int count, int shownIndex, QImage shown) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // From a still window to any other at the same size, the pictures in both stay: the
        // frames a step from there shows are the first of a play from there.
        const bool kept = open_ && (still_ || (!still && dir == dir_));
        if (!kept || width != width_ || height != height_) {
            // A conversion still running for the old size or direction then finds no slot of its
            // generation and drops its picture.
            ++generation_;
            slots_.clear();
            width_ = width;
            height_ = height;
            const auto [w, h] = PictureConverter::outputSize(srcWidth, srcHeight, width, height);
            pictureWidth_ = w;
            pictureHeight_ = h;
        }
        open_ = true;
        still_ = still;
        dir_ = dir;
        count_ = count;
        from_ = from;
        // Taken slots go too, so a frame that enters the window again later can be claimed afresh.
        for (auto it = slots_.begin(); it != slots_.end();)
            it = inWindow(it->first) ? std::next(it) : slots_.erase(it);
        if (!shown.isNull() && shown.width() == pictureWidth_ && shown.height() == pictureHeight_ &&
            inWindow(shownIndex) && !slots_.count(shownIndex)) {
            Slot& slot = slots_[shownIndex];
            slot.state = Slot::Done;
            slot.generation = generation_;
            slot.image = std::move(shown);
        }
        // Frames that came into the window cached, waiting for a decoder.
        for (int i = 1; i < count_ && !wake; ++i) {
            const int index = windowIndex(i);
            wake = inWindow(index) && !slots_.count(index) && waiting(cache_.find(index));
        }
        dirty_ = dirty_ || wake;
    }
    if (wake && wake_) wake_();
}

bool PictureAhead::holds(int index) const {
    std::lock_guard lock(mutex_);
    const auto it = slots_.find(index);
    return it != slots_.end() && it->second.state == Slot::Done && inWindow(index);
}

void PictureAhead::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    dirty_ = false;
    ++generation_;
    slots_.clear();
}

QImage PictureAhead::take(int index, int width, int height) {
    std::unique_lock lock(mutex_);
    if (!open_ || width != width_ || height != height_ || !inWindow(index)) return {};
    auto it = slots_.find(index);
    if (it == slots_.end()) {
        // Marks the frame before the lock is released, so no decoder converts it a second time.
        slots_[index].state = Slot::Taken;  // the presenter converts it
        return {};
    }
    const unsigned long generation = it->second.generation;
    // A conversion in flight ends in bounded time: the decoder holds no other lock meanwhile.
    cv_.wait(lock, [&] {
        // Looked up afresh on each wake-up, because the map may change while the wait has released
        // the lock.
        it = slots_.find(index);
        return it == slots_.end() || it->second.generation != generation ||
               it->second.state != Slot::Converting;
    });
    if (it == slots_.end() || it->second.generation != generation) return {};
    QImage image = std::move(it->second.image);
    it->second.image = QImage();
    it->second.state = Slot::Taken;
    return image;
}

bool PictureAhead::convertOne(PictureConverter& converter) {
    std::unique_lock lock(mutex_);
    if (!open_ || !dirty_) return false;
    int index = -1;
    SharedFrame frame;
    for (int i = 1; i < count_; ++i) {  // the frame shown next is the presenter's own
        const int at = windowIndex(i);
        if (!inWindow(at) || slots_.count(at)) continue;
        frame = cache_.find(at);
        if (waiting(frame)) {
            index = at;
            break;
        }
    }
    if (index < 0) {
        // No wake-up is lost here: a frame cached after this scan sets the flag again through
        // noteCached().
        dirty_ = false;
        return false;
    }
    const unsigned long generation = generation_;
    Slot& slot = slots_[index];
    slot.state = Slot::Converting;
    slot.generation = generation;
    // Copied under the lock, since reopen() may change the members during the conversion.
    const int width = width_, height = height_;
    lock.unlock();
    QImage image = converter.convert(*frame, width, height);
    frame.reset();
    lock.lock();
    // The slot may have been erased meanwhile, so the earlier reference must not be used. If it
    // was erased and claimed again in the same generation, the first conversion to finish fills it
    // and the other's picture is dropped.
    auto it = slots_.find(index);
    if (it != slots_.end() && it->second.generation == generation &&
        it->second.state == Slot::Converting) {
        // A frame that cannot be converted is the presenter's again (take() gives no picture).
        it->second.state = image.isNull() ? Slot::Taken : Slot::Done;
        it->second.image = std::move(image);
    }
    lock.unlock();
    cv_.notify_all();
    return true;
}

bool PictureAhead::stillWaiting() const {
    std::lock_guard lock(mutex_);
    // Only a hint: dirty_ may be set with nothing left to convert, until convertOne() scans and
    // clears it.
    return open_ && still_ && dirty_;
}

void PictureAhead::noteCached(int index) {
    std::lock_guard lock(mutex_);
    if (inWindow(index) && !slots_.count(index)) dirty_ = true;
}

}  // namespace zelmor::media
