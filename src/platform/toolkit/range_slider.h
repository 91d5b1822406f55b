#pragma once
// A horizontal slider that also shows a selection range (the marked range of a video).
// setValue runs valueChanged synchronously and only on a real change; values assigned
// beyond an end are held at that end. The selection is not clamped: it is drawn within the
// range and reported back as it was set.

#include <QSlider>

namespace zelmor::toolkit {

class RangeSlider : public QSlider {
    Q_OBJECT
  public:
    explicit RangeSlider(QWidget* parent = nullptr);
    int SelStart() const;
    void setSelStart(int v);
    int SelLength() const;
    void setSelLength(int v);
    void ClearSel();
    int SmallChange() const;  // = singleStep
    void setSmallChange(int v);
    int LargeChange() const;  // = pageStep
    void setLargeChange(int v);
    int TickFrequency() const;  // = tickInterval
    void setTickFrequency(int v);
    void setSelectionShown(bool on) {
        showSelection_ = on;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int selStart_ = 0;
    int selLength_ = 0;
    bool showSelection_ = true;
};

}  // namespace zelmor::toolkit
