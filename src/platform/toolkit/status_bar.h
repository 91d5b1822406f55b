#pragma once
// A status bar with numbered text panels (from 1) that report clicks. UI thread only.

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
    std::function<void(int index)> onPanelClick;  // 1-based
    void clickPanel(int index);                   // as a user's click

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeStrip();
    QWidget* strip_ = nullptr;  // the panels side by side, as wide as they need
    std::vector<QLabel*> panels_;
};

}  // namespace zelmor::toolkit
