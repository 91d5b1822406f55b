#include "twips.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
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

// True when the window system has framed the window, so that its frame margins are known.
bool framed(const QWidget* w) {
    const QWindow* handle = w->windowHandle();
    return w->isVisible() && handle && handle->isExposed();
}

bool inNormalState(const QWidget* w) {
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Places a framed window's outer frame at `frame`, pixels. The margins come from the window
// system each time: Qt's own copy may still be the empty frame of before the exposure.
void placeFramed(QWidget* w, QPoint frame) {
    const QMargins m = w->windowHandle()->frameMargins();
    const QPoint client = frame + QPoint(m.left(), m.top());
    if (w->geometry().topLeft() != client) w->setGeometry(QRect(client, w->size()));
}

// The frame position of a window not framed yet, kept until its first exposure: before that
// Qt knows no frame and would take the position for the client area's. A child object of the
// window, so it goes with it.
class FramePlacement : public QObject {
  public:
    static FramePlacement* of(QWidget* w) {
        return w->findChild<FramePlacement*>(kName, Qt::FindDirectChildrenOnly);
    }
    static FramePlacement* make(QWidget* w) {
        if (FramePlacement* p = of(w)) return p;
        return new FramePlacement(w);
    }

    void setWanted(QPoint frame) {
        wanted_ = frame;
        watchHandle();
    }
    QPoint wanted() const { return wanted_; }

    // Places the frame at the wanted point now that the frame is known, and forgets the point.
    void apply() {
        QWidget* w = widget();
        deleteLater();
        setParent(nullptr);  // of() no longer finds it
        placeFramed(w, wanted_);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!parent()) return false;  // applied, waiting to be deleted
        if (watched == parent() && event->type() == QEvent::Show) watchHandle();
        // The position is that of the normal state: a minimised or maximised window takes it
        // once it is back in the normal state.
        const bool chance = (watched != parent() && event->type() == QEvent::Expose) ||
                            (watched == parent() && event->type() == QEvent::WindowStateChange);
        if (chance && framed(widget()) && inNormalState(widget())) apply();
        return false;
    }

  private:
    static constexpr const char* kName = "zelmor-frame-placement";
    explicit FramePlacement(QWidget* w) : QObject(w) {
        setObjectName(QLatin1String(kName));
        w->installEventFilter(this);
    }
    QWidget* widget() const { return static_cast<QWidget*>(parent()); }
    // The native window exists from the widget's first showing on.
    void watchHandle() {
        QWindow* handle = widget()->windowHandle();
        if (handle && handle != watched_) {
            handle->installEventFilter(this);
            watched_ = handle;
        }
    }

    QPoint wanted_;
    QWindow* watched_ = nullptr;
};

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

double FormGeometry::Width() const { return frameRect().width() * twipsPerPixelX(); }
double FormGeometry::Height() const { return frameRect().height() * twipsPerPixelY(); }
double FormGeometry::ScaleWidth() const { return window_->width() * twipsPerPixelX(); }
double FormGeometry::ScaleHeight() const {
    return (window_->height() - menuHeight(window_)) * twipsPerPixelY();
}
double FormGeometry::Left() const { return frameRect().x() * twipsPerPixelX(); }
double FormGeometry::Top() const { return frameRect().y() * twipsPerPixelY(); }

QRect FormGeometry::frameRect() const {
    QRect frame = window_->frameGeometry();
    if (framed(window_)) {  // the same margins as placeFramed() uses
        const QMargins m = window_->windowHandle()->frameMargins();
        frame = window_->geometry().adjusted(-m.left(), -m.top(), m.right(), m.bottom());
    }
    if (const FramePlacement* p = FramePlacement::of(window_)) frame.moveTopLeft(p->wanted());
    return frame;
}

void FormGeometry::moveFrame(QPoint pixels) {
    const bool known = framed(window_);
    if (known && inNormalState(window_)) {
        // The frame is known: place it now. A placement still waiting goes.
        if (FramePlacement* p = FramePlacement::of(window_)) {
            p->setParent(nullptr);
            delete p;
        }
        placeFramed(window_, pixels);
        return;
    }
    // Not framed yet, or minimised or maximised: the frame goes there when it can.
    FramePlacement::make(window_)->setWanted(pixels);
    if (!known) window_->move(pixels);  // as near as can be until the frame is known
}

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
    resizeClient(outer - (frameRect().width() - window_->width()), window_->height());
}

void FormGeometry::setHeight(double twips) {
    const int outer = twipsToPixelsY(twips);
    resizeClient(window_->width(), outer - (frameRect().height() - window_->height()));
}

void FormGeometry::setSize(double width, double height) {
    const QSize extra(frameRect().width() - window_->width(),
                      frameRect().height() - window_->height());
    resizeClient(twipsToPixelsX(width) - extra.width(), twipsToPixelsY(height) - extra.height());
}

void FormGeometry::setLeft(double twips) {
    moveFrame(QPoint(twipsToPixelsX(twips), frameRect().y()));
}

void FormGeometry::setTop(double twips) {
    moveFrame(QPoint(frameRect().x(), twipsToPixelsY(twips)));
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
