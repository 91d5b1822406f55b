#pragma once
// The program's style: the platform's (or the chosen) style with two drawing changes that
// keep the keyboard focus visible in light and dark palettes alike. UI thread only.
//
// - A text box with the focus gets a 2-pixel ring inside its frame, in the highlighted-text
//   colour when the box is filled with the highlight colour (the locked rate and step boxes,
//   which always look selected), else in the highlight colour.
// - A slider with the focus gets a 2-pixel ring in the highlight colour round it, and its
//   tick marks are drawn in the window-text colour, so that they show on a dark window too.
// Nothing else changes: sizes, behaviour and the other controls are the base style's.

#include <QProxyStyle>

namespace zelmor::toolkit {

class FocusStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

// Puts FocusStyle over the application's current style.
void installFocusStyle();

}  // namespace zelmor::toolkit
