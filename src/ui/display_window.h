#pragma once
// The two windows the device draws the video into.
//
// frmDisplay: a sizable window with a black background, the video surface above and the
// eleven-panel status bar stbStatus (255 twips) docked at the bottom. Its client area, in
// twips, includes the status bar strip. Closing it asks whether to close the video.
// frmDisplayFS: a borderless window covering the whole screen, kept out of the task bar.
// Its close key (Alt+F4) and Escape leave full screen instead of closing anything.
//
// Both hand the events that act on the player to their DisplayHost (the display windows
// subsystem), inside the event. UI thread only.

#include <QWidget>
#include <cstdint>

#include "platform/toolkit/twips.h"

namespace zelmor::media {
class VideoSurface;
}
namespace zelmor::toolkit {
class StatusBar;
}

namespace zelmor::ui {

// What the display windows ask of the player. Each call runs inside the window's event
// that raised it; key codes and shift states are passed by reference as the events take them.
class DisplayHost {
  public:
    // Form_Paint of either window: the device redraws its current frame into `hdc`.
    virtual void displayPaint(qintptr hdc) = 0;
    // Form_Resize of frmDisplay.
    virtual void displayResize() = 0;
    // Form_Click of either window (and F3 on frmDisplay): shows or hides the control panel.
    virtual void displayClick() = 0;
    // Form_DblClick of frmDisplay: the window takes the video's own size.
    virtual void displayDblClick() = 0;
    // A key on either window that it does not handle itself.
    virtual void displayKeyDown(int16_t& KeyCode, int16_t& Shift) = 0;
    // A click on panel 1 .. 11 of frmDisplay's status bar.
    virtual void displayPanelClick(int16_t Panel) = 0;
    // Form_Unload of frmDisplay (the close question); Cancel true keeps the window.
    virtual void displayUnload(bool& Cancel) = 0;
    // The full-screen window's close key: the full-screen switch turns off if it is on.
    virtual void leaveFullScreen() = 0;
    // True once the user confirmed quitting: windows then close without questions.
    virtual bool quitting() const = 0;

  protected:
    ~DisplayHost() = default;
};

// What the two display windows share: the surface, clearing and the event forwarding.
class DisplayWindow : public QWidget, public toolkit::FormEvents {
    Q_OBJECT
  public:
    media::VideoSurface* surface() const { return surface_; }
    // The handle the device draws into (the media control's display-window property).
    qintptr hWnd() const;
    // The drawing-context handle that "update <alias> hdc" names; the surface's handle.
    qintptr hDC() const;
    // Clears the picture to the window's background.
    void Cls();
    // Sends "update <alias> hdc <handle>": the device redraws the current frame.
    void Form_Paint();
    // A click on the video (shows or hides the control panel).
    virtual void Form_Click();
    virtual void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) = 0;

  protected:
    DisplayWindow(DisplayHost& host, Qt::WindowFlags flags);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    virtual void Form_DblClick() {}
    virtual void Form_KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) {}
    virtual void layoutChildren();

    DisplayHost& host_;
    media::VideoSurface* surface_;

  private:
    bool swallowRelease_ = false;  // the release that ends a double click is no click
};

class frmDisplay : public DisplayWindow {
    Q_OBJECT
  public:
    explicit frmDisplay(DisplayHost& host);

    toolkit::StatusBar* stbStatus;
    // Shift state of the last key pressed on this window, 0 after a release.
    int16_t LastShift = 0;

    // Status bar height in twips at the window's client width, or at `clientWidth` pixels:
    // the panels wrap into more rows on a narrower window.
    double statusBarHeight() const;
    double statusBarHeight(int clientWidth) const;

    void Form_Resize() override;
    void Form_DblClick() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    // The close question; Cancel true keeps the window.
    void Form_Unload(bool& Cancel);

    // Back to the size and place of a newly created window (client 3675 x 2280 twips at
    // left 180, top 4170), picture cleared and caption emptied.
    void restoreDesignGeometry();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void layoutChildren() override;
};

class frmDisplayFS : public DisplayWindow {
    Q_OBJECT
  public:
    explicit frmDisplayFS(DisplayHost& host);

    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    // Leaves full screen for the windowed display (the close key and Escape).
    void leaveFullScreen();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void coverScreen();
};

}  // namespace zelmor::ui
