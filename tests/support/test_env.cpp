/*
 * Keeps the tests' scratch folder and runs Qt events while they wait.
 */
#include "test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace zelmor::test {

QString scratchDir() {
    static QTemporaryDir dir;
    return dir.path();
}

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        // One last try, so a condition met by the final round of events still counts.
        if (timer.elapsed() > timeout.count()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

}  // namespace zelmor::test
