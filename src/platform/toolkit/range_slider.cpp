/*
 * Paints a selection band under a standard horizontal slider. The selection setters store their
 * values as given and request a repaint; limiting to the slider's range happens only while
 * painting, so the getters return what was set. The step and tick accessors keep no state of their
 * own and go straight to the base slider's properties.
 */
#include "range_slider.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace zelmor::toolkit {

RangeSlider::RangeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
}

int RangeSlider::SelStart() const { return selStart_; }
void RangeSlider::setSelStart(int v) {
    selStart_ = v;
    update();
}
int RangeSlider::SelLength() const { return selLength_; }
void RangeSlider::setSelLength(int v) {
    selLength_ = v;
    update();
}
void RangeSlider::ClearSel() {
    selStart_ = 0;
    selLength_ = 0;
    update();
}
int RangeSlider::SmallChange() const { return singleStep(); }
void RangeSlider::setSmallChange(int v) { setSingleStep(v); }
int RangeSlider::LargeChange() const { return pageStep(); }
void RangeSlider::setLargeChange(int v) { setPageStep(v); }
int RangeSlider::TickFrequency() const { return tickInterval(); }
void RangeSlider::setTickFrequency(int v) { setTickInterval(v); }

void RangeSlider::paintEvent(QPaintEvent* event) {
    if (showSelection_ && selLength_ > 0 && maximum() > minimum()) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        // The handle's centre travels over the groove less one handle width. With a groove at 0,
        // 200 wide, a handle of 10 and a range of 0 to 100, value 50 lands at 0 + 5 + 95 = 100.
        const int span = groove.width() - handle.width();
        auto toX = [&](int v) {
            return groove.x() + handle.width() / 2 +
                   QStyle::sliderPositionFromValue(minimum(), maximum(), v, span);
        };
        const int x0 = toX(std::clamp(selStart_, minimum(), maximum()));
        const int x1 = toX(std::clamp(selStart_ + selLength_, minimum(), maximum()));
        // The painter must end with this block, before the base class opens its own on the same
        // widget. Painting first also leaves the groove and handle on top.
        QPainter p(this);
        p.fillRect(QRect(QPoint(x0, groove.center().y() - 3), QPoint(x1, groove.center().y() + 3)),
                   palette().highlight());
    }
    QSlider::paintEvent(event);
}

}  // namespace zelmor::toolkit
