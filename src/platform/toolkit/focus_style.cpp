/*
 * Lets the base style paint first and then draws over its result: a ring for a focused text box or
 * slider, and tick marks for a slider. The base style is kept from painting its own ticks by a
 * changed copy of the slider's option, while the unchanged option tells what to draw afterwards.
 * The helpers save and restore the painter, so nothing they set leaks into later drawing.
 */
#include "focus_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QVector>

namespace zelmor::toolkit {

namespace {

constexpr int kRing = 2;  // pixels

// Colour distance, enough to tell a box filled with the highlight colour.
int distance(const QColor& a, const QColor& b) {
    // The sum over the three channels, from 0 (equal) to 765 (black against white); alpha does not
    // count.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

void drawRing(QPainter* painter, const QRect& rect, const QColor& colour) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, kRing);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen of width 2 is centred on the line: inset by one pixel to stay inside `rect`.
    painter->drawRect(rect.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2));
    painter->restore();
}

// Tick marks below and/or above a horizontal slider, or beside a vertical one, one per
// tick interval (the page step when none is set), in the window-text colour.
void drawTicks(const QStyle* style, const QStyleOptionSlider& s, QPainter* painter,
               const QWidget* widget) {
    const bool horizontal = s.orientation == Qt::Horizontal;
    // At least 1, so that the loop below moves forward even when both the tick interval and the
    // page step are 0.
    const int interval = s.tickInterval > 0 ? s.tickInterval : std::max(1, s.pageStep);
    const int handle = style->pixelMetric(QStyle::PM_SliderLength, &s, widget);
    const int size = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &s, widget);
    // The handle's near edge travels over this length, not over the whole slider; adding half a
    // handle below puts each tick under the handle's centre.
    const int span = (horizontal ? s.rect.width() : s.rect.height()) - handle;
    QColor colour = s.palette.color(QPalette::WindowText);
    colour.setAlpha(170);
    QVector<QLine> lines;
    // Runs up to one interval past the maximum so that the maximum gets a tick even off the grid:
    // for 0 to 10 by 4, v is 0, 4, 8, 12, and 12 is drawn as 10. The 64-bit counter keeps the sum
    // from overflowing near the largest int.
    for (long long v = s.minimum; v <= s.maximum + static_cast<long long>(interval) - 1;
         v += interval) {
        const int value = int(std::min<long long>(v, s.maximum));
        const int at =
            QStyle::sliderPositionFromValue(s.minimum, s.maximum, value, span, s.upsideDown) +
            handle / 2;
        // The ticks at both ends start one pixel nearer the edge, so they are a pixel longer than
        // the others.
        const int gap = (value == s.minimum || value == s.maximum) ? 1 : 2;
        if (horizontal) {
            const int x = s.rect.left() + at;
            if (s.tickPosition & QSlider::TicksAbove)
                lines << QLine(x, s.rect.top() + gap, x, s.rect.top() + size);
            if (s.tickPosition & QSlider::TicksBelow)
                lines << QLine(x, s.rect.bottom() - gap, x, s.rect.bottom() - size);
        } else {
            // For a vertical slider Qt gives TicksLeft the value of TicksAbove and TicksRight that
            // of TicksBelow, so the same two flags serve here.
            const int y = s.rect.top() + at;
            if (s.tickPosition & QSlider::TicksAbove)
                lines << QLine(s.rect.left() + gap, y, s.rect.left() + size, y);
            if (s.tickPosition & QSlider::TicksBelow)
                lines << QLine(s.rect.right() - gap, y, s.rect.right() - size, y);
        }
        if (value == s.maximum) break;
    }
    painter->save();
    painter->setPen(colour);
    painter->drawLines(lines);
    painter->restore();
}

}  // namespace

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_PanelLineEdit || !(option->state & State_HasFocus)) return;
    const QPalette& p = option->palette;
    // White (255, 255, 255) against a highlight of (0, 120, 215) gives 255 + 135 + 40 = 430, an
    // ordinary box; a box filled with the highlight itself gives 0, where a ring in that colour
    // would not show.
    const bool filledAsSelected =
        distance(p.color(QPalette::Base), p.color(QPalette::Highlight)) < 60;
    drawRing(painter, option->rect.adjusted(1, 1, -1, -1),
             p.color(filledAsSelected ? QPalette::HighlightedText : QPalette::Highlight));
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionSlider plain(*slider);
    const bool ticks =
        (slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks;
    // Cleared in the copy only; its tickPosition stays, so the base style still knows on which
    // side ticks are wanted.
    plain.subControls &= ~SC_SliderTickmarks;
    QProxyStyle::drawComplexControl(control, &plain, painter, widget);
    if (ticks) drawTicks(this, *slider, painter, widget);
    if (slider->state & State_HasFocus)
        drawRing(painter, slider->rect, slider->palette.color(QPalette::Highlight));
}

void installFocusStyle() {
    // The proxy takes the current style over; QApplication owns the proxy.
    QApplication::setStyle(new FocusStyle(QApplication::style()->name()));
}

}  // namespace zelmor::toolkit
