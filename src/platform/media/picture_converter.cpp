#include "picture_converter.h"

#include <algorithm>

namespace zelmor::media {

namespace {

// The full-range "J" formats are deprecated in swscale: the plain format with its range.
AVPixelFormat plainFormat(AVPixelFormat format, bool* fullRange) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            *fullRange = true;
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            *fullRange = true;
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            *fullRange = true;
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            *fullRange = true;
            return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P:
            *fullRange = true;
            return AV_PIX_FMT_YUV411P;
        default:
            return format;
    }
}

}  // namespace

QImage PictureConverter::convert(const AVFrame& frame, int width, int height) {
    if (frame.width < 1 || frame.height < 1 || frame.format < 0) return {};
    if (width < 1 || height < 1) {
        width = frame.width;
        height = frame.height;
    }
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    const bool same = width == frame.width && height == frame.height;
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = plainFormat(static_cast<AVPixelFormat>(frame.format), &fullRange);
    context_ = sws_getCachedContext(context_, frame.width, frame.height, format, width, height,
                                    AV_PIX_FMT_RGB32, same ? SWS_POINT : SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    holder_.release();
    holder_.reset(context_);
    if (!context_) return {};
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(context_, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    const int rows =
        sws_scale(context_, frame.data, frame.linesize, 0, frame.height, dst, dstStride);
    if (rows <= 0) return {};
    return image;
}

}  // namespace zelmor::media
