/*
 * Moves a window whose outer frame sticks out of its screen back inside. The frame is worked out
 * first, with borrowed border sizes if the window has none yet; it selects the screen, and that
 * screen's available area limits the position. Only the position changes, never the size.
 */
#include "on_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/toolkit/twips.h"

namespace zelmor::toolkit {

namespace {

int inside(int start, int length, int areaStart, int areaLength) {
    // Something too long starts at the area's start, so its far end sticks out; this also keeps
    // the clamp bounds in order. Otherwise a start of 1800 with length 400 in 0 to 1920 becomes
    // 1520.
    if (length >= areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

QMargins marginsOf(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

}  // namespace

QRect outerFrame(QWidget* window) {
    QMargins margins = marginsOf(window);
    // No margins on a window that should have a frame: those of another visible framed window
    // stand in, or zero if there is none.
    if (margins.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other == window || !other->isVisible() ||
                (other->windowFlags() & Qt::FramelessWindowHint))
                continue;
            const QMargins m = marginsOf(other);
            if (!m.isNull()) {
                margins = m;
                break;
            }
        }
    }
    // The position the frame stands at, or is to stand at once framed (FormGeometry).
    const QPoint at = FormGeometry(window).frameRect().topLeft();
    return QRect(at, window->size().grownBy(margins));
}

QPoint placeInside(const QRect& frame, const QRect& area) {
    if (area.isEmpty() || area.contains(frame)) return frame.topLeft();
    return {inside(frame.x(), frame.width(), area.x(), area.width()),
            inside(frame.y(), frame.height(), area.y(), area.height())};
}

QRect screenAreaFor(const QRect& frame) {
    // The screen under the frame's centre wins; failing that, the one sharing the largest area
    // with the frame, then the primary one.
    const QScreen* best = QGuiApplication::screenAt(frame.center());
    if (!best) {
        long long most = 0;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect common = screen->geometry().intersected(frame);
            // 1LL makes the product 64-bit, so a large overlap cannot overflow.
            const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
            if (area > most) {
                most = area;
                best = screen;
            }
        }
    }
    if (!best) best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect frame = outerFrame(window);
    // With no screen at all the area is empty, placeInside returns the old position and nothing
    // moves.
    const QPoint to = placeInside(frame, screenAreaFor(frame));
    if (to != frame.topLeft()) FormGeometry(window).moveFrame(to);
}

}  // namespace zelmor::toolkit
