#include "gop_map.h"

#include <algorithm>
#include <cstdint>

#include "picture_order.h"

namespace zelmor::media {

namespace {
// Packets read after a keyframe to count its open-GOP pictures.
constexpr int kMaxLeading = 16;
// The longest GOP whose order is read (its packets are read with the map locked: at 720p
// 1000 frames take about 2.5 ms).
constexpr int kMaxOrderedGop = 4000;

// The codecs whose display order readOrder() reads: H.264 by its picture order counts, the
// MPEG video codecs by their picture types.
bool ordersByCount(AVCodecID codec) { return codec == AV_CODEC_ID_H264; }

struct ParserCloser {
    void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
}  // namespace

GopMap::GopMap(const Demuxer& demuxer)
    : demuxer_(demuxer),
      keyframes_(demuxer.keyframes()),
      length_(demuxer.frameCount()),
      byCounts_(!demuxer.displayOrdered() && ordersByCount(demuxer.videoCodec())),
      ordersGops_(byCounts_ ||
                  (!demuxer.displayOrdered() && hasDetectableReordering(demuxer.videoCodec()))) {
    // Display-ordered files number each packet by its presentation time: nothing to detect.
    leading_.assign(keyframes_.size(), ordersGops_ ? -1 : 0);
    if (!leading_.empty()) leading_[0] = 0;  // nothing precedes the first keyframe
    if (ordersGops_) {
        ordered_.assign(keyframes_.size(), -1);
        display_.assign(static_cast<std::size_t>(length_), -1);
    }
    for (std::size_t i = 0; i < keyframes_.size(); ++i) {
        const int end = i + 1 < keyframes_.size() ? keyframes_[i + 1] : length_;
        longestGop_ = std::max(longestGop_, end - keyframes_[i]);
    }
    intraOnly_ = static_cast<int>(keyframes_.size()) == length_;
}

GopMap::~GopMap() = default;

int GopMap::leading(int keyIndex) {
    std::lock_guard lock(mutex_);
    if (leading_[keyIndex] < 0 && byCounts_) {
        // Counted from the GOP's order: the pictures shown before the keyframe.
        if (ordered_[keyIndex] < 0) ordered_[keyIndex] = readOrder(keyIndex) ? 1 : 0;
        if (leading_[keyIndex] < 0) leading_[keyIndex] = 0;  // unreadable: none
    }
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

int GopMap::displayOf(int chunk) {
    if (!ordersGops_ || chunk < 0 || chunk >= length_ || keyframes_.empty()) return -1;
    const auto it = std::upper_bound(keyframes_.begin(), keyframes_.end(), chunk);
    const int ki = std::max(0, static_cast<int>(it - keyframes_.begin()) - 1);
    std::lock_guard lock(mutex_);
    if (ordered_[ki] < 0) ordered_[ki] = readOrder(ki) ? 1 : 0;
    return ordered_[ki] ? display_[static_cast<std::size_t>(chunk)] : -1;
}

bool GopMap::readOrder(int keyIndex) {
    const int first = keyframes_[keyIndex];
    const int end =
        keyIndex + 1 < static_cast<int>(keyframes_.size()) ? keyframes_[keyIndex + 1] : length_;
    if (!byCounts_ && leading_[keyIndex] < 0) leading_[keyIndex] = count(keyIndex);
    if (end - first == 1) {  // a keyframe alone: nothing to reorder
        display_[static_cast<std::size_t>(first)] = first;
        if (leading_[keyIndex] < 0) leading_[keyIndex] = 0;
        return leading_[keyIndex] == 0;
    }
    if (end - first > kMaxOrderedGop) return false;
    if (!reader_) reader_ = demuxer_.reopen();
    if (!reader_ || !reader_->seekToChunk(first)) return false;
    const AVCodecID codec = reader_->videoCodec();

    // H.264: each picture's order count, from a parser of the GOP's own (a keyframe that
    // starts decoding also restarts the counts, or carries what they continue from).
    std::unique_ptr<AVCodecParserContext, ParserCloser> parser;
    CodecPtr context;
    if (byCounts_) {
        parser.reset(av_parser_init(codec));
        context.reset(avcodec_alloc_context3(nullptr));
        if (!parser || !context ||
            avcodec_parameters_to_context(context.get(), reader_->videoParameters()) < 0)
            return false;
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }
    std::vector<std::pair<int64_t, int>> counts;  // (order count, chunk)
    // MPEG: a B-picture is shown next; any other picture is shown after the B-pictures that
    // follow it in decode order, when the next one that is not a B-picture comes.
    int shown = first;
    int held = -1;
    PacketPtr p = makePacket();
    for (int expected = first; expected < end;) {
        int c = -1;
        if (!reader_->read(p.get(), &c)) return false;
        if (p->stream_index != reader_->videoStream()) continue;
        if (c != expected) return false;  // a chunk missing or out of place
        ++expected;
        if (parser) {
            uint8_t* out = nullptr;
            int outSize = 0;
            av_parser_parse2(parser.get(), context.get(), &out, &outSize, p->data, p->size,
                             AV_NOPTS_VALUE, AV_NOPTS_VALUE, -1);
            if (outSize <= 0) return false;
            counts.emplace_back(parser->output_picture_number, c);
            continue;
        }
        // A packet of two pictures (packed B-frames): the decoder gives its B-picture out
        // for a later packet; the order is left to counting.
        if (pictureCount(codec, p->data, p->size) != 1) return false;
        const PictureType type = pictureType(codec, p->data, p->size);
        if (type == PictureType::Unknown) return false;
        if (type == PictureType::Bidirectional) {
            display_[static_cast<std::size_t>(c)] = shown++;
        } else {
            if (held >= 0) display_[static_cast<std::size_t>(held)] = shown++;
            held = c;
        }
    }
    if (parser) {
        std::sort(counts.begin(), counts.end());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (i > 0 && counts[i].first == counts[i - 1].first) return false;  // unreadable
            display_[static_cast<std::size_t>(counts[i].second)] = first + static_cast<int>(i);
        }
    } else if (held >= 0) {
        display_[static_cast<std::size_t>(held)] = shown;
    }
    // The decoders skip the keyframe's open-GOP pictures when they start at it. H.264 counts
    // them so (the pictures after it in decode order with lower order counts); the MPEG
    // codecs' count (count()) must agree with the order read. Before the first keyframe there
    // is nothing to refer to.
    const int lead = display_[static_cast<std::size_t>(first)] - first;
    if (leading_[keyIndex] < 0) leading_[keyIndex] = lead;
    return lead == leading_[keyIndex];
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
