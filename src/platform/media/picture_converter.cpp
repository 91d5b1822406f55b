#include "picture_converter.h"

#include <algorithm>

namespace zelmor::media {

QImage PictureConverter::convert(const AVFrame& frame, int width, int height) {
    if (frame.width < 1 || frame.height < 1 || frame.format < 0) return {};
    if (width < 1 || height < 1) {
        width = frame.width;
        height = frame.height;
    }
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    const bool same = width == frame.width && height == frame.height;
    context_ = sws_getCachedContext(context_, frame.width, frame.height,
                                    static_cast<AVPixelFormat>(frame.format), width, height,
                                    AV_PIX_FMT_RGB32, same ? SWS_POINT : SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    holder_.release();
    holder_.reset(context_);
    if (!context_) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(context_, frame.data, frame.linesize, 0, frame.height, dst,
                               dstStride);
    if (rows <= 0) return {};
    return image;
}

}  // namespace zelmor::media
