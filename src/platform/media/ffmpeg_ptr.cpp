#include "ffmpeg_ptr.h"

#include <new>

namespace zelmor::media {

FramePtr makeFrame() {
    FramePtr f(av_frame_alloc());
    if (!f) throw std::bad_alloc();
    return f;
}

PacketPtr makePacket() {
    PacketPtr p(av_packet_alloc());
    if (!p) throw std::bad_alloc();
    return p;
}

SharedFrame shareFrame(FramePtr frame) { return SharedFrame(frame.release(), FrameFreer{}); }

std::size_t frameBytes(const AVFrame& frame) {
    std::size_t total = 0;
    for (const AVBufferRef* buf : frame.buf) {
        if (buf) total += buf->size;
    }
    return total;
}

std::string errorText(int averror) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

}  // namespace zelmor::media
