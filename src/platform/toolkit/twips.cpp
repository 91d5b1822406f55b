#include "twips.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <cmath>

namespace zelmor::toolkit {

namespace {
double dpiX() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double dpiY() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}
int menuHeight(const QWidget* w) {
    auto* main = qobject_cast<const QMainWindow*>(w);
    if (!main || !main->menuWidget() || main->menuWidget()->isHidden()) return 0;
    return main->menuWidget()->sizeHint().height();
}
}  // namespace

double twipsPerPixelX() { return 1440.0 / dpiX(); }
double twipsPerPixelY() { return 1440.0 / dpiY(); }
int twipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelY())); }

void FormEvents::notifyResize(const QWidget* window) {
    if (window->size() == lastReported_) return;
    lastReported_ = window->size();
    Form_Resize();
}

FormGeometry::FormGeometry(QWidget* window) : window_(window) {}

double FormGeometry::Width() const { return window_->frameGeometry().width() * twipsPerPixelX(); }
double FormGeometry::Height() const { return window_->frameGeometry().height() * twipsPerPixelY(); }
double FormGeometry::ScaleWidth() const { return window_->width() * twipsPerPixelX(); }
double FormGeometry::ScaleHeight() const {
    return (window_->height() - menuHeight(window_)) * twipsPerPixelY();
}
double FormGeometry::Left() const { return window_->frameGeometry().x() * twipsPerPixelX(); }
double FormGeometry::Top() const { return window_->frameGeometry().y() * twipsPerPixelY(); }

void FormGeometry::resizeClient(int clientWidth, int clientHeight) {
    clientWidth = std::max(clientWidth, 0);
    clientHeight = std::max(clientHeight, 0);
    if (window_->minimumWidth() > clientWidth || window_->minimumHeight() > clientHeight)
        window_->setMinimumSize(std::min(window_->minimumWidth(), clientWidth),
                                std::min(window_->minimumHeight(), clientHeight));
    if (window_->maximumWidth() < clientWidth || window_->maximumHeight() < clientHeight)
        window_->setMaximumSize(std::max(window_->maximumWidth(), clientWidth),
                                std::max(window_->maximumHeight(), clientHeight));
    window_->resize(clientWidth, clientHeight);
    if (auto* events = dynamic_cast<FormEvents*>(window_)) events->notifyResize(window_);
}

void FormGeometry::setWidth(double twips) {
    const int outer = twipsToPixelsX(twips);
    resizeClient(outer - (window_->frameGeometry().width() - window_->width()), window_->height());
}

void FormGeometry::setHeight(double twips) {
    const int outer = twipsToPixelsY(twips);
    resizeClient(window_->width(), outer - (window_->frameGeometry().height() - window_->height()));
}

void FormGeometry::setSize(double width, double height) {
    const QSize extra(window_->frameGeometry().width() - window_->width(),
                      window_->frameGeometry().height() - window_->height());
    resizeClient(twipsToPixelsX(width) - extra.width(), twipsToPixelsY(height) - extra.height());
}

void FormGeometry::setLeft(double twips) {
    window_->move(twipsToPixelsX(twips), window_->frameGeometry().y());
}

void FormGeometry::setTop(double twips) {
    window_->move(window_->frameGeometry().x(), twipsToPixelsY(twips));
}

int FormGeometry::WindowState() const {
    const Qt::WindowStates s = window_->windowState();
    if (s & Qt::WindowMinimized) return kMinimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return kMaximized;
    return kNormal;
}

void FormGeometry::setWindowState(int state) {
    Qt::WindowStates s = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == kMinimized) s |= Qt::WindowMinimized;
    if (state == kMaximized) s |= Qt::WindowMaximized;
    window_->setWindowState(s);
}

}  // namespace zelmor::toolkit
