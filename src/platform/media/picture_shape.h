#pragma once
// How a file's decoded pictures are shown: stretched to square pixels by the pixel aspect
// ratio its container or stream states (DV, HDV, anamorphic DVD video), then turned upright by
// its display matrix (portrait video from phones). Fixed at open (Demuxer::shape()).

#include <algorithm>
#include <cmath>
#include <utility>

#include "media_engine.h"

namespace zelmor::media {

struct PictureShape {
    // Quarter turns clockwise, 0 to 3.
    int turns = 0;
    // Width over height of one stored pixel, as a fraction (1/1: square). Only ratios from
    // kMinPixelAspect to kMaxPixelAspect are applied; others (a damaged header) count as 1.
    int pixelNum = 1, pixelDen = 1;
    static constexpr double kMinPixelAspect = 0.125, kMaxPixelAspect = 8.0;

    // The size a decoded picture of width x height pixels shows at, in square pixels: wide
    // pixels make it wider and narrow ones taller, so that no stored pixel is lost; then
    // turned. Each side at least 1 and at most kMaxPictureSide.
    std::pair<int, int> shownSize(int width, int height) const {
        double w = width, h = height;
        const double aspect = pixelDen > 0 ? static_cast<double>(pixelNum) / pixelDen : 1.0;
        if (aspect >= kMinPixelAspect && aspect <= kMaxPixelAspect) {
            if (aspect > 1) w *= aspect;
            if (aspect < 1) h /= aspect;
        }
        const auto side = [](double v) {
            return static_cast<int>(std::clamp<long long>(std::llround(v), 1, kMaxPictureSide));
        };
        if (turns % 2) return {side(h), side(w)};
        return {side(w), side(h)};
    }
    bool operator==(const PictureShape&) const = default;
};

}  // namespace zelmor::media
