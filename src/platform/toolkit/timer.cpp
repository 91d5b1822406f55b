/*
 * Passes each timeout of a precise QTimer to onTimer, or drops it while no callback is set; a
 * negative interval stops the timer and reads back as 0.
 */
#include "timer.h"

namespace zelmor::toolkit {

Timer::Timer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

void Timer::setInterval(int ms) {
    if (ms <= 0) {
        interval_ = 0;
        timer_.stop();
        return;
    }
    if (ms == interval_ && timer_.isActive()) return;  // keep the phase of a running timer
    interval_ = ms;
    timer_.start(ms);
}

void Timer::fire() {
    if (onTimer) onTimer();
}

}  // namespace zelmor::toolkit
