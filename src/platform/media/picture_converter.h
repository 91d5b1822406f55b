#pragma once
// Converts decoded pictures to RGB32 images at the destination size (swscale). Used by the
// presenter thread only.

#include <QImage>

#include "ffmpeg_ptr.h"

namespace zelmor::media {

class PictureConverter {
  public:
    // Largest destination side accepted, in pixels; larger requests are clamped.
    static constexpr int kMaxSide = 8192;

    // A null image when the frame cannot be converted.
    QImage convert(const AVFrame& frame, int width, int height);

  private:
    SwsContext* context_ = nullptr;  // owned by holder_
    SwsPtr holder_;
};

}  // namespace zelmor::media
