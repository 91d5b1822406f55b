#pragma once
// A horizontal slider that also shows a selection range (the marked range of a video).
// setValue runs valueChanged synchronously and only on a real change.

#include <QSlider>

namespace zelmor::toolkit {

class RangeSlider : public QSlider {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget* parent = nullptr);
    int SelStart() const; void setSelStart(int v);
    int SelLength() const; void setSelLength(int v);
    void ClearSel();
    int SmallChange() const; void setSmallChange(int v);   // = singleStep
    int LargeChange() const; void setLargeChange(int v);   // = pageStep
    int TickFrequency() const; void setTickFrequency(int v);
};

}  // namespace zelmor::toolkit
