#pragma once
// A status bar with numbered text panels (from 1) that report clicks. UI thread only.
//
// Each panel is as wide as its text, and never narrower than its reserve text, so that the
// usual changes of a value do not move the panels after it. Panels flow from left to right
// and wrap into as many rows as the bar's width needs: every panel shows its whole text and
// can be clicked at any width. The bar's height is heightForWidth(width()); whoever docks the
// bar gives it that height (onHeightChange says when it changes at the same width).

#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

namespace zelmor::toolkit {

class StatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBar(int panelCount, QWidget* parent = nullptr);
    int panelCount() const;
    QString panelText(int index) const;  // 1-based; "" outside 1 .. panelCount()
    void setPanelText(int index, const QString& text);
    // The panel keeps at least the width of `text` (1-based; ignored outside the range).
    void setPanelReserve(int index, const QString& text);
    // The height of one row, pixels; rows are never lower than their lettering needs.
    void setMinimumRowHeight(int pixels);
    std::function<void(int index)> onPanelClick;  // 1-based
    void clickPanel(int index);                   // as a user's click
    // Called when a change of the texts changes heightForWidth(width()).
    std::function<void()> onHeightChange;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;  // pixels
    int rowCount(int width) const;                 // rows the panels take at `width`
    QSize sizeHint() const override;               // one row of every panel
    QSize minimumSizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int panelWidth(int i) const;  // 0-based
    int rowHeight() const;
    // The panels' rectangles at `width`, in panel order; returns the rows used.
    int flow(int width, std::vector<QRect>* rects) const;
    void placePanels();
    void panelsChanged();

    std::vector<QLabel*> panels_;
    std::vector<QString> reserves_;
    int minimumRowHeight_ = 0;
    int lastHeight_ = -1;
};

}  // namespace zelmor::toolkit
