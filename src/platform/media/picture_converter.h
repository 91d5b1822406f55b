#pragma once
// Converts decoded pictures to RGB32 images at the destination size (swscale, with slice
// threads). Used by the presenter thread only.

#include <QImage>

#include "ffmpeg_ptr.h"
#include "media_engine.h"

namespace zelmor::media {

class PictureConverter {
  public:
    // Destination sides beyond kMaxPictureSide are clamped.
    // A null image when the frame cannot be converted.
    QImage convert(const AVFrame& frame, int width, int height);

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
