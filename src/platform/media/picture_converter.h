#pragma once
// Converts decoded pictures to RGB32 images at the destination size (swscale, with slice
// threads), drawn into recycled buffers (picture_pool.h). Used by one thread at a time.

#include <QImage>
#include <utility>

#include "ffmpeg_ptr.h"
#include "media_engine.h"
#include "picture_pool.h"

namespace zelmor::media {

class PictureConverter {
  public:
    // Destination sides beyond kMaxPictureSide are clamped.
    // A null image when the frame cannot be converted.
    QImage convert(const AVFrame& frame, int width, int height);
    // Readies a buffer for the next conversion of a source of srcWidth x srcHeight, so that
    // it maps no fresh memory: for the time a frame is still being decoded.
    void reserve(int srcWidth, int srcHeight, int width, int height);
    // The picture size for a source and an asked size (below 1: the source's), clamped.
    static std::pair<int, int> outputSize(int srcWidth, int srcHeight, int width, int height);

  private:
    struct Key {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, width = 0, height = 0;
        bool fullRange = false;
        bool operator==(const Key&) const = default;
    };
    bool prepare(const Key& key);

    Key key_;
    SwsPtr context_;
};

}  // namespace zelmor::media
