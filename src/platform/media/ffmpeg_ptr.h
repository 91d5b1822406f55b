#pragma once
// Owning handles for FFmpeg objects: each is a std::unique_ptr with the matching free
// function, so no FFmpeg object outlives its owner or leaks on an early return.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace zelmor::media {

struct FormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};
struct SwrFreer {
    void operator()(SwrContext* p) const { swr_free(&p); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFreer>;

// A decoded picture shared between the cache, the decoder thread and the presenter.
using SharedFrame = std::shared_ptr<const AVFrame>;

// Allocation helpers; they throw std::bad_alloc when FFmpeg is out of memory.
FramePtr makeFrame();
PacketPtr makePacket();
SharedFrame shareFrame(FramePtr frame);

// A copy of a decoded picture in a mapping of its own: its planes packed at the picture's own
// size (rows aligned to 64 bytes), the decoder's padding and buffer pool left behind, and the
// memory returned to the system as soon as the last reference goes. Null when the format is
// not a plain image or the memory cannot be had (the caller keeps the original then).
FramePtr compactCopy(const AVFrame& frame);

// Bytes held by a frame's reference-counted buffers.
std::size_t frameBytes(const AVFrame& frame);

// A frame of `format` at width x height pixels in a buffer of its own (rows aligned to 64
// bytes), its pixels undefined: in a mapping of its own, returned to the system when the last
// reference goes, when `mapped`; else from the heap. Null when out of memory or the format is
// not a plain image.
FramePtr makeImageFrame(AVPixelFormat format, int width, int height, bool mapped);

// A decoded frame converted to an RGB32 picture for the window (picture_converter.h), kept
// instead of the planar frame: it shows at its own size only. The mark travels with the
// frame's references and copies.
void markWindowPicture(AVFrame& frame);
bool isWindowPicture(const AVFrame& frame);
// Bytes of such a picture of width x height pixels (makeImageFrame()'s rows).
std::size_t windowPictureBytes(int width, int height);

// Bytes of a planar 4:2:0 picture of width x height pixels, unpadded: the planning size of one
// decoded frame before the decoder has given a real one.
inline std::size_t plannedFrameBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 / 2;
}

std::string errorText(int averror);

}  // namespace zelmor::media
