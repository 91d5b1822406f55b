#pragma once
// Design geometry of the control panel in twips, and conversion of design rectangles to
// pixels with the screen's twips per pixel (pixels = twips / twipsPerPixel, rounded).

#include <QRect>
#include <QSize>

#include "platform/toolkit/twips.h"

namespace zelmor::ui {

inline constexpr int kPanelClientWidth = 6810;   // twips
inline constexpr int kPanelClientHeight = 3030;  // twips, full size
inline constexpr int kPanelLeft = 135;           // design position of the client area
inline constexpr int kPanelTop = 675;
inline constexpr int kPanelFullHeight = 3690;     // outer, twips
inline constexpr int kPanelCompactHeight = 1930;  // outer, twips
// Caption, menu and border heights together in the design (outer minus client height).
inline constexpr int kPanelFrameAllowance = kPanelFullHeight - kPanelClientHeight;

inline int pixelsX(double twips) { return toolkit::twipsToPixelsX(twips); }
inline int pixelsY(double twips) { return toolkit::twipsToPixelsY(twips); }

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(pixelsX(left), pixelsY(top), pixelsX(width), pixelsY(height));
}
inline QSize twipsSize(int width, int height) { return QSize(pixelsX(width), pixelsY(height)); }

}  // namespace zelmor::ui
