#include "ui/display_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "platform/media/video_surface.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/status_bar.h"
#include "rules/status_panels.h"

namespace zelmor::ui {

namespace {
constexpr double kStatusBarTwips = 255;
// Design-time client area and frame position of the windowed display, twips.
constexpr double kDesignClientWidth = 3675, kDesignClientHeight = 2280;
constexpr double kDesignLeft = 180, kDesignTop = 4170;
}  // namespace

DisplayWindow::DisplayWindow(DisplayHost& host, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), host_(host), surface_(new media::VideoSurface(this)) {
    setFocusPolicy(Qt::StrongFocus);
    surface_->setFocusPolicy(Qt::NoFocus);
    surface_->installEventFilter(this);
    surface_->onPaint = [this] { Form_Paint(); };
}

qintptr DisplayWindow::hWnd() const { return surface_->handle(); }
qintptr DisplayWindow::hDC() const { return surface_->handle(); }

void DisplayWindow::Cls() { surface_->clearPicture(); }

void DisplayWindow::layoutChildren() { surface_->setGeometry(rect()); }

bool DisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_) {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            swallowRelease_ = true;
            Form_DblClick();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (swallowRelease_) {
                swallowRelease_ = false;
                return true;
            }
            Form_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DisplayWindow::Form_Paint() { host_.displayPaint(hDC()); }

void DisplayWindow::Form_Click() { host_.displayClick(); }

void DisplayWindow::keyPressEvent(QKeyEvent* event) {
    int16_t key = toolkit::virtualKey(*event);
    int16_t shift = toolkit::shiftState(*event);
    if (key == 0) return QWidget::keyPressEvent(event);
    Form_KeyDown(key, shift);
}

void DisplayWindow::keyReleaseEvent(QKeyEvent* event) {
    int16_t key = toolkit::virtualKey(*event);
    int16_t shift = toolkit::shiftState(*event);
    Form_KeyUp(key, shift);
}

// ---- frmDisplay ----

frmDisplay::frmDisplay(DisplayHost& host)
    : DisplayWindow(host, Qt::Window), stbStatus(new toolkit::StatusBar(kStatusPanelCount, this)) {
    setObjectName(QStringLiteral("frmDisplay"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    surface_->setPalette(pal);
    surface_->setAutoFillBackground(false);
    // One row of panels is the design's 255 twips; a narrow window wraps them into more rows.
    stbStatus->setMinimumRowHeight(toolkit::twipsToPixelsY(kStatusBarTwips));
    const auto reserves = statusPanelReserves();
    for (int i = 0; i < kStatusPanelCount; ++i)
        stbStatus->setPanelReserve(i + 1, reserves[std::size_t(i)]);
    stbStatus->onHeightChange = [this] { layoutChildren(); };
    stbStatus->onPanelClick = [this](int index) {
        host_.displayPanelClick(static_cast<int16_t>(index));
    };
    restoreDesignGeometry();
}

void frmDisplay::Form_Resize() { host_.displayResize(); }

void frmDisplay::Form_DblClick() { host_.displayDblClick(); }

void frmDisplay::Form_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    LastShift = Shift;
    if (KeyCode == toolkit::kVkF3) {
        Form_Click();
        return;
    }
    host_.displayKeyDown(KeyCode, Shift);
}

void frmDisplay::Form_KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) { LastShift = 0; }

void frmDisplay::Form_Unload(bool& Cancel) { host_.displayUnload(Cancel); }

double frmDisplay::statusBarHeight() const { return statusBarHeight(width()); }

double frmDisplay::statusBarHeight(int clientWidth) const {
    return stbStatus->heightForWidth(clientWidth) * toolkit::twipsPerPixelY();
}

void frmDisplay::restoreDesignGeometry() {
    Cls();
    setWindowTitle(QString());
    resize(toolkit::twipsToPixelsX(kDesignClientWidth),
           toolkit::twipsToPixelsY(kDesignClientHeight));
    move(toolkit::twipsToPixelsX(kDesignLeft), toolkit::twipsToPixelsY(kDesignTop));
    toolkit::keepOnScreen(this);  // a small or scaled screen may not reach the design place
    layoutChildren();
}

void frmDisplay::layoutChildren() {
    // The surface fills the client area; the status bar lies over its bottom strip, so the
    // picture placed above the bar is never covered.
    surface_->setGeometry(rect());
    const int bar = stbStatus->heightForWidth(width());
    stbStatus->setGeometry(0, height() - bar, width(), bar);
    stbStatus->raise();
}

void frmDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
    notifyResize(this);
}

void frmDisplay::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
    // The next use finds the window as newly created.
    QWidget::hide();
    restoreDesignGeometry();
}

// ---- frmDisplayFS ----

frmDisplayFS::frmDisplayFS(DisplayHost& host)
    : DisplayWindow(host, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmDisplayFS"));
    setWindowTitle(QStringLiteral("frmDisplayFS"));
    setAutoFillBackground(true);
    coverScreen();
}

void frmDisplayFS::coverScreen() {
    // Sized to the screen while still hidden too, so that placing the picture before the
    // window is shown uses the full-screen client size.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
    layoutChildren();
}

void frmDisplayFS::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!(windowState() & Qt::WindowFullScreen)) coverScreen();
}

void frmDisplayFS::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void frmDisplayFS::closeEvent(QCloseEvent* event) {
    // Alt+F4 or the window manager's close: the program has no close handler for this
    // window, so closing it leaves full screen and the video goes on in the windowed display.
    // When the program ends the window simply closes.
    if (host_.quitting()) {
        event->accept();
        return;
    }
    event->ignore();
    leaveFullScreen();
}

void frmDisplayFS::Form_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    host_.displayKeyDown(KeyCode, Shift);
}

void frmDisplayFS::leaveFullScreen() {
    // As the full-screen switch turned off: the open video moves to the windowed display.
    host_.leaveFullScreen();
    if (isVisible()) hide();
}

void frmDisplayFS::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        leaveFullScreen();
        return;
    }
    DisplayWindow::keyPressEvent(event);
}

}  // namespace zelmor::ui
