/*
 * Works out, for each keyframe, where its decoding pass begins and ends in display order. The
 * constructor takes what the demuxer already knows; leading() fills in the rest on demand, calling
 * count() under the mutex and storing the answer. passKey() and gopRange() build on leading(), so
 * they must not be called with the mutex held.
 */
#include "gop_map.h"

#include <algorithm>

#include "picture_order.h"

namespace zelmor::media {

namespace {
// Packets read after a keyframe to count its open-GOP pictures.
constexpr int kMaxLeading = 16;
}  // namespace

GopMap::GopMap(const Demuxer& demuxer)
    : demuxer_(demuxer), keyframes_(demuxer.keyframes()), length_(demuxer.frameCount()) {
    // Display-ordered files number each packet by its presentation time: nothing to detect.
    const bool reorder =
        !demuxer.displayOrdered() && hasDetectableReordering(demuxer.videoCodec());
    // -1 sends leading() to the packets; 0 is final, so without detectable reordering no second
    // reader is opened.
    leading_.assign(keyframes_.size(), reorder ? -1 : 0);
    if (!leading_.empty()) leading_[0] = 0;  // nothing precedes the first keyframe
    for (std::size_t i = 0; i < keyframes_.size(); ++i) {
        const int end = i + 1 < keyframes_.size() ? keyframes_[i + 1] : length_;
        longestGop_ = std::max(longestGop_, end - keyframes_[i]);
    }
    intraOnly_ = static_cast<int>(keyframes_.size()) == length_;
}

GopMap::~GopMap() = default;

int GopMap::leading(int keyIndex) {
    std::lock_guard lock(mutex_);
    if (leading_[keyIndex] < 0) leading_[keyIndex] = count(keyIndex);
    return leading_[keyIndex];
}

// All counts share one reader and move its position, hence the mutex. A failed reopen or seek
// gives 0, which leading() then keeps.
int GopMap::count(int keyIndex) {
    if (!reader_) reader_ = demuxer_.reopen();
    const int chunk = keyframes_[keyIndex];
    if (!reader_ || !reader_->seekToChunk(chunk)) return 0;
    PacketPtr p = makePacket();
    int n = 0;
    for (int read = 0; read < kMaxLeading; ++read) {
        int c = -1;
        if (!reader_->read(p.get(), &c)) break;
        if (p->stream_index != reader_->videoStream() || c <= chunk) continue;
        if (pictureType(reader_->videoCodec(), p->data, p->size) != PictureType::Bidirectional)
            break;
        ++n;
    }
    return n;
}

int GopMap::passKey(int frame) {
    if (keyframes_.empty()) return 0;
    // With keyframes 0, 12, 24 and two leading pictures at 12, frame 13 first finds index 1; 12 +
    // 2 > 13 moves it back to 0.
    auto it = std::upper_bound(keyframes_.begin(), keyframes_.end(), frame);
    int ki = std::max(0, static_cast<int>(it - keyframes_.begin()) - 1);
    while (ki > 0 && keyframes_[ki] + leading(ki) > frame) --ki;
    return ki;
}

std::pair<int, int> GopMap::gopRange(int frame) {
    const int ki = passKey(frame);
    const int first = keyframes_.empty() ? 0 : keyframes_[ki] + leading(ki);
    const int kn = ki + 1;
    const int end =
        kn < static_cast<int>(keyframes_.size()) ? keyframes_[kn] + leading(kn) : length_;
    // Even when the computed end is not past first, the range holds one frame.
    return {first, std::max(first + 1, end)};
}

}  // namespace zelmor::media
