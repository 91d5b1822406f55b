#include "picture_converter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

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
        // *fullRange keeps the caller's value here, so a range read from the frame itself
        // survives.
        default:
            return format;
    }
}

// Threads for one conversion: a 1080p picture takes several milliseconds on one core, while
// for a small one waking helper threads costs more than it saves.
int converterThreads(int width, int height) {
    const long long pixels = std::max<long long>(1LL * width * height, 0);
    // 1920x1080 is 2073600 pixels and asks for 6 threads, 640x480 asks for 1; half the usable
    // cores is the upper limit.
    const int wanted = static_cast<int>(std::min<long long>(8, pixels / 300000));
    const int cores = static_cast<int>(std::max(1, usableCores() / 2));
    return std::clamp(wanted, 1, cores);
}

// The matrix that turns the picture's YUV into RGB, as swscale names it. A picture that states
// none, or one no AVColorSpace names, is taken as what its size suggests: high definition (from
// 1280 x 720) BT.709, smaller BT.601, as video of those sizes is made.
int matrixOf(const AVFrame& frame) {
    // Read as a number: decoders copy the matrix from the stream unchecked (MPEG-4 takes any
    // byte), and a value outside the enumeration may not be read as one.
    int stated = 0;
    static_assert(sizeof stated == sizeof frame.colorspace);
    std::memcpy(&stated, &frame.colorspace, sizeof stated);
    switch (stated) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return SWS_CS_ITU601;
        default:
            return frame.width >= 1280 || frame.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

}  // namespace

bool PictureConverter::prepare(const Key& key) {
    if (context_ && key == key_) return true;
    context_.reset(sws_alloc_context());
    key_ = key;
    SwsContext* c = context_.get();
    if (!c) return false;
    const bool same = key.width == key.srcWidth && key.height == key.srcHeight;
    av_opt_set_int(c, "srcw", key.srcWidth, 0);
    av_opt_set_int(c, "srch", key.srcHeight, 0);
    av_opt_set_int(c, "src_format", key.srcFormat, 0);
    av_opt_set_int(c, "dstw", key.width, 0);
    av_opt_set_int(c, "dsth", key.height, 0);
    av_opt_set_int(c, "dst_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(c, "sws_flags", same ? SWS_POINT : SWS_BILINEAR, 0);
    av_opt_set_int(c, "src_range", key.fullRange ? 1 : 0, 0);
    av_opt_set_int(c, "dst_range", 1, 0);
    av_opt_set_int(
        c, "threads",
        converterThreads(std::max(key.width, key.srcWidth), std::max(key.height, key.srcHeight)),
        0);
    if (sws_init_context(c, nullptr, nullptr) < 0) {
        context_.reset();
        return false;
    }
    const AVPixFmtDescriptor* source =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(key.srcFormat));
    if (source && !(source->flags & AV_PIX_FMT_FLAG_RGB) && source->nb_components >= 3) {
        // The destination's table is unused for RGB; brightness, contrast and saturation as
        // swscale's defaults (0, 1 and 1 in 16.16 fixed point).
        sws_setColorspaceDetails(c, sws_getCoefficients(key.matrix), key.fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    return true;
}

std::pair<int, int> PictureConverter::outputSize(int srcWidth, int srcHeight, int width,
                                                 int height) {
    // One side below 1 replaces both, so an asked width is never paired with the source's height.
    if (width < 1 || height < 1) {
        width = srcWidth;
        height = srcHeight;
    }
    return {std::clamp(width, 1, kMaxPictureSide), std::clamp(height, 1, kMaxPictureSide)};
}

void PictureConverter::reserve(int srcWidth, int srcHeight, int width, int height) {
    if (srcWidth < 1 || srcHeight < 1) return;
    // Sized by the same function as in convert(), because the pool only reuses a buffer whose
    // width and height match exactly.
    const auto [w, h] = outputSize(srcWidth, srcHeight, width, height);
    PicturePool::instance().reserve(w, h);
}

namespace {
// Turns the RGB32 picture `src` clockwise by `turns` quarter turns (1 to 3) into dst, whose
// size is src's turned. In tiles, so that the rows read and the rows written both stay in the
// cache.
void turnPicture(const AVFrame& src, AVFrame* dst, int turns) {
    constexpr int kTile = 32;
    const std::ptrdiff_t line = src.linesize[0], pixel = 4;
    const int sw = src.width, sh = src.height, dw = dst->width, dh = dst->height;
    // Where the source pixel of dst's (0, 0) is, and how far it moves for a step right and a
    // step down in dst.
    const std::uint8_t* origin = src.data[0];
    std::ptrdiff_t right = 0, down = 0;
    switch (turns) {
        case 1:  // the left column, bottom first, becomes the top row
            origin += (sh - 1) * line;
            right = -line;
            down = pixel;
            break;
        case 2:
            origin += (sh - 1) * line + (sw - 1) * pixel;
            right = -pixel;
            down = -line;
            break;
        default:  // 3: the right column, top first, becomes the top row
            origin += (sw - 1) * pixel;
            right = line;
            down = -pixel;
            break;
    }
    for (int ty = 0; ty < dh; ty += kTile) {
        for (int tx = 0; tx < dw; tx += kTile) {
            const int yEnd = std::min(dh, ty + kTile), xEnd = std::min(dw, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(dst->data[0] +
                                                             std::ptrdiff_t{y} * dst->linesize[0]);
                const std::uint8_t* from = origin + tx * right + y * down;
                for (int x = tx; x < xEnd; ++x, from += right)
                    row[x] = *reinterpret_cast<const std::uint32_t*>(from);
            }
        }
    }
}
}  // namespace

int PictureConverter::turnsOf(const AVFrame& frame) const {
    return isWindowPicture(frame) ? 0 : shape_.turns;  // a window picture is upright already
}

std::pair<int, int> PictureConverter::shownSize(const AVFrame& frame) const {
    if (isWindowPicture(frame)) return {frame.width, frame.height};
    return shape_.shownSize(frame.width, frame.height);
}

bool PictureConverter::scale(const AVFrame& frame, AVFrame* dst) {
    const int turns = turnsOf(frame);
    if (turns == 0) return scaleUnturned(frame, dst);
    const int w = turns % 2 ? dst->height : dst->width;
    const int h = turns % 2 ? dst->width : dst->height;
    if (!unturned_ || unturned_->width != w || unturned_->height != h)
        unturned_ = makeImageFrame(AV_PIX_FMT_RGB32, w, h, false);
    if (!unturned_ || !scaleUnturned(frame, unturned_.get())) return false;
    turnPicture(*unturned_, dst, turns);
    return true;
}

bool PictureConverter::scaleUnturned(const AVFrame& frame, AVFrame* dst) {
    if (frame.width < 1 || frame.height < 1 || frame.format < 0) return false;
    Key key;
    key.srcWidth = frame.width;
    key.srcHeight = frame.height;
    key.width = dst->width;
    key.height = dst->height;
    key.fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    key.srcFormat = plainFormat(static_cast<AVPixelFormat>(frame.format), &key.fullRange);
    key.matrix = matrixOf(frame);
    if (!prepare(key)) return false;
    FramePtr src = makeFrame();
    if (av_frame_ref(src.get(), &frame) < 0) return false;
    src->format = key.srcFormat;  // the plain twin of a "J" format
    return sws_scale_frame(context_.get(), dst, src.get()) >= 0;
}

bool PictureConverter::showsAsIs(const AVFrame& frame, int width, int height) {
    // A window picture is never the source's own size (width or height below 1).
    if (!isWindowPicture(frame) || frame.format != AV_PIX_FMT_RGB32 || !frame.buf[0] || width < 1 ||
        height < 1)
        return false;
    const auto [w, h] = outputSize(frame.width, frame.height, width, height);
    return w == frame.width && h == frame.height;
}

namespace {
void releaseFrame(void* info) {
    AVFrame* frame = static_cast<AVFrame*>(info);
    av_frame_free(&frame);
}
}  // namespace

QImage PictureConverter::convert(const AVFrame& frame, int width, int height) {
    if (frame.width < 1 || frame.height < 1 || frame.format < 0) return {};
    if (showsAsIs(frame, width, height)) {
        AVFrame* held = av_frame_clone(&frame);
        if (!held) return {};
        // The const constructor: an image whose holder changes it gets pixels of its own.
        QImage image(static_cast<const uchar*>(held->data[0]), held->width, held->height,
                     held->linesize[0], QImage::Format_RGB32, releaseFrame, held);
        if (image.isNull()) av_frame_free(&held);
        return image;
    }
    const auto [shownWidth, shownHeight] = shownSize(frame);
    const auto [w, h] = outputSize(shownWidth, shownHeight, width, height);
    QImage image = PicturePool::instance().take(w, h);
    if (image.isNull()) return {};
    FramePtr dst = makeFrame();
    dst->width = w;
    dst->height = h;
    dst->format = AV_PIX_FMT_RGB32;
    // The scaler takes references to its frames: the image's pixels, not owned by FFmpeg.
    dst->buf[0] = av_buffer_create(
        image.bits(), static_cast<size_t>(image.sizeInBytes()), [](void*, uint8_t*) {}, nullptr, 0);
    if (!dst->buf[0]) return {};
    dst->data[0] = image.bits();
    dst->linesize[0] = static_cast<int>(image.bytesPerLine());
    if (!scale(frame, dst.get())) return {};
    return image;
}

FramePtr PictureConverter::toWindowPicture(const AVFrame& frame, int width, int height,
                                           bool mapped) {
    const auto [shownWidth, shownHeight] = shownSize(frame);
    const auto [w, h] = outputSize(shownWidth, shownHeight, width, height);
    FramePtr picture = makeImageFrame(AV_PIX_FMT_RGB32, w, h, mapped);
    if (!picture || !scale(frame, picture.get())) return nullptr;
    // What shows of the frame: its picture, its timing and its colour description (the
    // pixels are full-range RGB now).
    if (av_frame_copy_props(picture.get(), &frame) < 0) return nullptr;
    picture->color_range = AVCOL_RANGE_JPEG;
    picture->colorspace = AVCOL_SPC_RGB;
    markWindowPicture(*picture);
    return picture;
}

}  // namespace zelmor::media
