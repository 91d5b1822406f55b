#pragma once
// A timer whose interval is also its state: 0 means stopped, above 0 means running with that
// period in milliseconds. Ticks arrive on the UI thread through onTimer. UI thread only.

#include <QObject>
#include <QTimer>
#include <functional>

namespace zelmor::toolkit {

class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr);
    int Interval() const { return interval_; }
    void setInterval(int ms);  // 0 stops; above 0 (re)starts with that period
    std::function<void()> onTimer;
    void fire();  // runs one tick now, as the timer would (tests)

  private:
    QTimer timer_;
    int interval_ = 0;
};

}  // namespace zelmor::toolkit
