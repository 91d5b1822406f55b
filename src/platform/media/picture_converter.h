#pragma once
// Converts decoded pictures to RGB32 images at the destination size (swscale, with slice
// threads), drawn into recycled buffers (picture_pool.h), in the file's shape (square pixels,
// turned upright: picture_shape.h), with the colour matrix the picture states (BT.601, BT.709,
// BT.2020; untagged: BT.709 from 1280 x 720 up, else BT.601). Used by one thread at a time.

#include <QImage>
#include <utility>

#include "ffmpeg_ptr.h"
#include "media_engine.h"
#include "picture_pool.h"
#include "picture_shape.h"

namespace zelmor::media {

class PictureConverter {
  public:
    // shape: applied to every decoded picture converted (not to window pictures, shaped
    // already). Sizes asked for and returned are of the shaped picture, the source's too (a
    // frame 1920 x 1080 turned once shows as 1080 x 1920).
    explicit PictureConverter(PictureShape shape = {}) : shape_(shape) { shape_.turns &= 3; }

    // Destination sides beyond kMaxPictureSide are clamped.
    // A null image when the frame cannot be converted. A window picture (ffmpeg_ptr.h) at the
    // size asked for is not converted: the image is drawn over its pixels (read-only) and
    // holds a reference to the frame until the image and its copies are gone.
    QImage convert(const AVFrame& frame, int width, int height);
    // The frame converted to a window picture of width x height (each >= 1, clamped): RGB32 in
    // the byte order of QImage::Format_RGB32, in a buffer of its own (makeImageFrame(),
    // `mapped` as there), marked as a window picture. Null when it cannot be converted.
    FramePtr toWindowPicture(const AVFrame& frame, int width, int height, bool mapped);
    // Whether convert(frame, width, height) only draws over the frame's pixels.
    static bool showsAsIs(const AVFrame& frame, int width, int height);
    // Readies a buffer for the next conversion of a source of srcWidth x srcHeight, so that
    // it maps no fresh memory: for the time a frame is still being decoded.
    void reserve(int srcWidth, int srcHeight, int width, int height);
    // The picture size for a source and an asked size (below 1: the source's), clamped.
    static std::pair<int, int> outputSize(int srcWidth, int srcHeight, int width, int height);

  private:
    struct Key {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, width = 0, height = 0;
        bool fullRange = false;
        int matrix = 0;  // SWS_CS_*: how the source's YUV encodes RGB (matrixOf())
        bool operator==(const Key&) const = default;
    };
    bool prepare(const Key& key);
    // Scales `frame` into dst (RGB32, its size and planes set), turned; false when it cannot.
    bool scale(const AVFrame& frame, AVFrame* dst);
    bool scaleUnturned(const AVFrame& frame, AVFrame* dst);
    // The turns `frame` takes (none for a window picture, upright already), and the size it
    // shows at: its own in the shape (a window picture's own).
    int turnsOf(const AVFrame& frame) const;
    std::pair<int, int> shownSize(const AVFrame& frame) const;

    PictureShape shape_;
    Key key_;
    SwsPtr context_;
    FramePtr unturned_;  // the picture scaled before it is turned, reused
};

}  // namespace zelmor::media
