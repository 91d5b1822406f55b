#pragma once
// Plain arithmetic of the display windows: fitting the picture into a window, the stepped
// resize and the window sizes asked for a newly opened video. No widgets.
//
// Window sizes are twips (1/1440 inch); picture sizes are pixels; tx and ty are the
// screen's twips per pixel across and down. Sizes are held in 32-bit integers, so windows
// wider or higher than 32767 twips (about 2200 pixels at 96 dpi) are sized as asked.

#include <vector>

namespace zelmor::ui {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct TwipSize {
    int width = 0;
    int height = 0;
    bool operator==(const TwipSize&) const = default;
};

// The picture rectangle for a client area of clientW x clientH twips of which the bottom
// `statusTwips` are taken by a status bar, for a source of sw x sh pixels. Without constant
// aspect ratio the picture fills the area above the bar; with it the relatively shorter
// side decides (equal shapes: the width decides). The picture starts at the top-left.
// Never negative: an area shorter than the bar gives a height of 0. A source without a
// width or height (unknown shape) fills the area as without constant aspect ratio.
PixelSize fitPicture(double clientW, double clientH, int statusTwips, int sw, int sh, double tx,
                     double ty, bool constantAspect);

// The outer sizes a stepped resize passes through from (w0, h0) to (width, height), twips:
// at most ten intermediate sizes and then the target itself. Empty when the target equals
// the start (nothing to do). Each pair is applied width first, then height.
std::vector<TwipSize> resizeSteps(int w0, int h0, int width, int height);

// Outer size of the windowed display for a newly opened video. The record's client size
// (both above 0) wins; otherwise the source size in pixels plus the status bar. Frame
// sizes are outer minus client. Rounded half to even, clamped to 0 .. 2^31-1.
TwipSize openedWindowSize(int recordW, int recordH, double outerW, double outerH, double clientW,
                          double clientH, double statusTwips, int sw, int sh, double tx, double ty);

}  // namespace zelmor::ui
