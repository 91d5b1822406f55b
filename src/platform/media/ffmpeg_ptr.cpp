/*
 * Allocates FFmpeg frames and packets into owning handles and builds picture frames whose planes
 * all lie in one buffer, taken from an anonymous mapping or from FFmpeg's allocator. compactCopy()
 * fills such a mapped frame from a decoded one. The plain allocators throw when memory runs out,
 * while the picture builders return null, which callers must check. Each buffer carries its own
 * release function, so dropping the last reference frees it the right way.
 */
#include "ffmpeg_ptr.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

extern "C" {
#include <libavutil/imgutils.h>
}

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

// If allocating the shared count throws, shared_ptr runs the deleter on the released pointer, so
// the frame does not leak.
SharedFrame shareFrame(FramePtr frame) { return SharedFrame(frame.release(), FrameFreer{}); }

namespace {
constexpr int kRowAlign = 64;  // bytes; what swscale's vector code reads best

// The opaque pointer is not an address but the mapping's full length, slack included; the buffer's
// own size is smaller and would leave the tail mapped.
void unmap(void* opaque, std::uint8_t* data) {
    munmap(data, static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(opaque)));
}
}  // namespace

FramePtr makeImageFrame(AVPixelFormat format, int width, int height, bool mapped) {
    const int size = av_image_get_buffer_size(format, width, height, kRowAlign);
    if (size <= 0) return nullptr;
    FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    // Vector code reads past a plane's last row (swscale does): slack beyond the planes, as
    // FFmpeg's own buffers have, left out of the buffer's size so that frameBytes() counts the
    // picture alone.
    const std::size_t slack = 2 * static_cast<std::size_t>(width) * 4 + 4096;
    AVBufferRef* buffer = nullptr;
    if (mapped) {
        // At a width of 1920 the slack is 2 * 1920 * 4 + 4096 = 19456 bytes.
        const auto bytes = static_cast<std::size_t>(size) + slack;
        // MAP_POPULATE brings the pages in here, not one fault at a time during the copy. Failure
        // is MAP_FAILED, not null.
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        buffer =
            av_buffer_create(static_cast<std::uint8_t*>(memory), static_cast<std::size_t>(size),
                             unmap, reinterpret_cast<void*>(static_cast<std::uintptr_t>(bytes)), 0);
        // Until the buffer exists nothing owns the memory, so it is released by hand.
        if (!buffer) {
            munmap(memory, bytes);
            return nullptr;
        }
    } else {
        auto* memory =
            static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(size) + slack));
        if (!memory) return nullptr;
        buffer = av_buffer_create(memory, static_cast<std::size_t>(size), av_buffer_default_free,
                                  nullptr, 0);
        if (!buffer) {
            av_free(memory);
            return nullptr;
        }
    }
    // From here the frame owns the buffer, and a failure below frees both.
    frame->buf[0] = buffer;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // The alignment must match the one the size was computed with, or the planes would not fit the
    // buffer.
    if (av_image_fill_arrays(frame->data, frame->linesize, buffer->data, format, width, height,
                             kRowAlign) < 0)
        return nullptr;
    return frame;
}

FramePtr compactCopy(const AVFrame& frame) {
    // A hardware frame's pixels are in device surfaces, not in planes that can be packed here.
    if (frame.hw_frames_ctx) return nullptr;
    FramePtr copy =
        makeImageFrame(static_cast<AVPixelFormat>(frame.format), frame.width, frame.height, true);
    // av_frame_copy() moves pixels only; timestamps and the window mark in opaque come with the
    // properties.
    if (!copy || av_frame_copy(copy.get(), &frame) < 0 ||
        av_frame_copy_props(copy.get(), &frame) < 0)
        return nullptr;
    return copy;
}

namespace {
// What a window picture's opaque field points at: an address no other frame carries.
const char kWindowPictureMark = 0;
}  // namespace

void markWindowPicture(AVFrame& frame) { frame.opaque = const_cast<char*>(&kWindowPictureMark); }

bool isWindowPicture(const AVFrame& frame) { return frame.opaque == &kWindowPictureMark; }

std::size_t windowPictureBytes(int width, int height) {
    // Rows are padded: 100 x 50 pixels take 448 bytes a row, not 400, so 22400 in all.
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGB32, std::max(1, width),
                                              std::max(1, height), kRowAlign);
    return static_cast<std::size_t>(std::max(0, size));
}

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
