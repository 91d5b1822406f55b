/*
 * Computes picture and window sizes, with twips coming in and either pixels or twips going out.
 * fitPicture rounds down through floorToPixels so that the picture does not outgrow its area,
 * while openedWindowSize rounds to nearest through roundTwips. resizeSteps works apart from them
 * and returns the whole path of a resize as a list. Nothing is stored between calls.
 */
#include "rules/display_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zelmor::ui {
namespace {

// The negated test also sends NaN to 0. The upper limit is tested before the cast, because
// converting a double outside the int range is undefined.
int floorToPixels(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::floor(v));
}

int roundTwips(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

PixelSize fitPicture(double clientW, double clientH, int statusTwips, int sw, int sh, double tx,
                     double ty, bool constantAspect) {
    const double above = clientH - statusTwips;
    if (!constantAspect || sw <= 0 || sh <= 0)
        return {floorToPixels(clientW / tx), floorToPixels(above / ty)};
    // The source size in twips is formed in single precision.
    const double swTwips = static_cast<float>(sw) * static_cast<float>(tx);
    const double shTwips = static_cast<float>(sh) * static_cast<float>(ty);
    // Compares the scale each side allows. At 15 twips per pixel, a 320 x 240 source is 4800 x
    // 3600 twips; in a 6000 x 3000 area the scales are 1.25 and 0.83, so the height decides and
    // the picture is 266 x 200 pixels.
    if (clientW / swTwips > above / shTwips)
        return {floorToPixels(above * sw / shTwips), floorToPixels(above / ty)};
    return {floorToPixels(clientW / tx), floorToPixels(clientW * sh / swTwips)};
}

std::vector<TwipSize> resizeSteps(int w0, int h0, int width, int height) {
    std::vector<TwipSize> steps;
    const long long n = std::max(std::llabs(static_cast<long long>(width) - w0),
                                 std::llabs(static_cast<long long>(height) - h0));
    // Leaving here also keeps the divisions by n below from dividing by zero.
    if (n == 0) return steps;
    const float dw = static_cast<float>(width - static_cast<long long>(w0)) / n;
    const float dh = static_cast<float>(height - static_cast<long long>(h0)) / n;
    const float increment = static_cast<float>(n) / 10.0f;
    int passes = 0;
    // From 100 x 100 to 120 x 110, n is 20 and i runs 1, 3 .. 19, giving 101 x 100, 103 x 101 ..
    // 119 x 109. The pass count holds the limit of ten even if float rounding keeps i from passing
    // n.
    for (float i = 1.0f; i <= static_cast<float>(n) && passes < 10; i += increment, ++passes) {
        steps.push_back(
            {w0 + static_cast<int>(std::floor(dw * i)), h0 + static_cast<int>(std::floor(dh * i))});
    }
    // The loop may stop short of the target, so the exact size is added last.
    steps.push_back({width, height});
    return steps;
}

TwipSize openedWindowSize(int recordW, int recordH, double outerW, double outerH, double clientW,
                          double clientH, double statusTwips, int sw, int sh, double tx,
                          double ty) {
    const double frameW = outerW - clientW;
    const double frameH = outerH - clientH;
    if (recordW > 0 && recordH > 0)
        return {roundTwips(frameW + recordW), roundTwips(frameH + recordH)};
    // The bar is added only here, since it lies inside the client area that a recorded size
    // already covers.
    return {roundTwips(tx * sw + frameW), roundTwips(statusTwips + frameH + ty * sh)};
}

}  // namespace zelmor::ui
