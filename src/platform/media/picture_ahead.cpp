#include "picture_ahead.h"

#include <algorithm>

#include "picture_converter.h"

namespace zelmor::media {

int PictureAhead::windowFrames(int width, int height) const {
    const std::size_t picture = std::max<std::size_t>(
        1, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto fits = static_cast<int>(std::min<std::size_t>(kMaxBytes / picture, 1 << 20));
    return std::max(2, std::min(fits, kPerDecoder * decoders_ + kExtra));
}

bool PictureAhead::waiting(const SharedFrame& frame) const {
    return frame && !PictureConverter::showsAsIs(*frame, width_, height_);
}

bool PictureAhead::inWindow(int index) const {
    const int offset = (index - from_) * dir_;
    return open_ && offset >= 0 && offset < count_ && index >= 0 && index < length_;
}

void PictureAhead::open(int from, int dir, int width, int height, int srcWidth, int srcHeight) {
    const auto [w, h] = PictureConverter::outputSize(srcWidth, srcHeight, width, height);
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        dir = dir < 0 ? -1 : 1;
        if (!open_ || dir != dir_ || width != width_ || height != height_) {
            ++generation_;
            slots_.clear();
            dir_ = dir;
            width_ = width;
            height_ = height;
            count_ = windowFrames(w, h);
        }
        open_ = true;
        from_ = from;
        for (auto it = slots_.begin(); it != slots_.end();)
            it = inWindow(it->first) ? std::next(it) : slots_.erase(it);
        // Frames that came into the window cached, waiting for a decoder.
        for (int i = 1; i < count_ && !wake; ++i) {
            const int index = from_ + i * dir_;
            if (!inWindow(index)) break;
            wake = !slots_.count(index) && waiting(cache_.find(index));
        }
        dirty_ = dirty_ || wake;
    }
    if (wake && wake_) wake_();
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
        slots_[index].state = Slot::Taken;  // the presenter converts it
        return {};
    }
    const unsigned long generation = it->second.generation;
    // A conversion in flight ends in bounded time: the decoder holds no other lock meanwhile.
    cv_.wait(lock, [&] {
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
        const int at = from_ + i * dir_;
        if (!inWindow(at)) break;
        if (slots_.count(at)) continue;
        frame = cache_.find(at);
        if (waiting(frame)) {
            index = at;
            break;
        }
    }
    if (index < 0) {
        dirty_ = false;
        return false;
    }
    const unsigned long generation = generation_;
    Slot& slot = slots_[index];
    slot.state = Slot::Converting;
    slot.generation = generation;
    const int width = width_, height = height_;
    lock.unlock();
    QImage image = converter.convert(*frame, width, height);
    frame.reset();
    lock.lock();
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

void PictureAhead::noteCached(int index) {
    std::lock_guard lock(mutex_);
    if (inWindow(index) && !slots_.count(index)) dirty_ = true;
}

}  // namespace zelmor::media
