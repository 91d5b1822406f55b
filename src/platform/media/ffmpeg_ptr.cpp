/*
 * Allocates FFmpeg frames and packets into owning handles and copies decoded pictures into memory
 * mappings of their own. The make functions throw when allocation fails, while compactCopy()
 * returns null and frees what it had taken so far. A copy's mapping belongs to its buffer
 * reference, whose free callback unmaps it.
 */
#include "ffmpeg_ptr.h"

#include <sys/mman.h>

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

// If allocating the shared count throws, the shared_ptr constructor still runs FrameFreer on the
// released pointer, so the frame does not leak.
SharedFrame shareFrame(FramePtr frame) { return SharedFrame(frame.release(), FrameFreer{}); }

namespace {
constexpr int kRowAlign = 64;  // bytes; what swscale's vector code reads best

// munmap needs the mapped length, slack included, which the buffer does not record; it travels in
// the opaque pointer as an integer.
void unmap(void* opaque, std::uint8_t* data) {
    munmap(data, static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(opaque)));
}
}  // namespace

FramePtr compactCopy(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int size = av_image_get_buffer_size(format, frame.width, frame.height, kRowAlign);
    if (size <= 0 || frame.hw_frames_ctx) return nullptr;
    // Vector code reads past a plane's last row (swscale does): slack beyond the planes, as
    // FFmpeg's own buffers have.
    const std::size_t slack = 2 * static_cast<std::size_t>(frame.width) * 4 + 4096;
    // At width 1920 the slack is 2 * 1920 * 4 + 4096 = 19456 bytes. The buffer is declared with
    // size alone, so frameBytes() leaves the slack out.
    const auto bytes = static_cast<std::size_t>(size) + slack;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    AVBufferRef* buffer =
        av_buffer_create(static_cast<std::uint8_t*>(memory), static_cast<std::size_t>(size), unmap,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(bytes)), 0);
    if (!buffer) {
        munmap(memory, bytes);
        return nullptr;
    }
    FramePtr copy(av_frame_alloc());
    if (!copy) {
        av_buffer_unref(&buffer);
        return nullptr;
    }
    // From here the frame owns the buffer, so the failure return below unmaps the memory through
    // the frame's deleter.
    copy->buf[0] = buffer;
    copy->format = frame.format;
    copy->width = frame.width;
    copy->height = frame.height;
    if (av_image_fill_arrays(copy->data, copy->linesize, buffer->data, format, frame.width,
                             frame.height, kRowAlign) < 0 ||
        av_frame_copy(copy.get(), &frame) < 0 || av_frame_copy_props(copy.get(), &frame) < 0)
        return nullptr;
    return copy;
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
