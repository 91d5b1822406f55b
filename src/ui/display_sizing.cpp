// Binding the video to the display windows and sizing them: placing the picture, the
// stepped resize, the reset to the video's own size, full screen and constant aspect ratio,
// and the display and size a newly opened video gets. Window geometry is twips; the
// device's picture rectangle is pixels. UI thread only.

#include <QAction>

#include "controls/position_marks.h"
#include "controls/transport.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/status_bar.h"
#include "platform/toolkit/twips.h"
#include "playlist/file_settings.h"
#include "playlist/play_list.h"
#include "playlist/records.h"
#include "playlist/settings_files.h"
#include "rules/display_math.h"
#include "rules/playback_math.h"
#include "ui/display_windows.h"

namespace zelmor {

namespace {
// Halves go to the even neighbour, and values beyond the 32-bit range stop at its ends instead of
// overflowing in the conversion.
int wholeTwips(double twips) { return core::saturateInt32(core::roundHalfEven(twips)); }
}  // namespace

// Fits the picture to the active window and redraws the current frame there. A resume of -1
// restarts play at the end, any other value leaves it held. Without a current entry, or with the
// windowed display minimized or without client area, nothing is touched and play is not resumed.
void DisplayWindows::PlaceVideo(int16_t& resume) {
    if (playlist_.currentIndex() < 0) return;
    ui::frmDisplay* display = LoadDisplay();
    const toolkit::FormGeometry windowed(display);
    if (display->isVisible() && windowed.WindowState() == toolkit::kMinimized) return;
    if (windowed.ScaleWidth() == 0 || windowed.ScaleHeight() == 0) return;
    // A playing device is redrawn (and resumed) at its own frame, not at the slider's value
    // of the last status update.
    if (transport_.devicePlaying()) transport_.FollowDevicePosition();

    // Until a display has been chosen, the windowed one stands in.
    ui::DisplayWindow* active = ActiveDisplay_ ? ActiveDisplay_.data() : display;
    // Only the windowed display has a status bar lying over its client area, so only there is
    // height held back from the picture.
    const int statusTwips =
        active == display ? core::saturateInt16(core::roundHalfEven(display->statusBarHeight()))
                          : 0;
    const toolkit::FormGeometry g(active);
    const ui::PixelSize picture = ui::fitPicture(
        g.ScaleWidth(), g.ScaleHeight(), statusTwips, transport_.openVideo().SourceWidth,
        transport_.openVideo().SourceHeight, toolkit::twipsPerPixelX(), toolkit::twipsPerPixelY(),
        w_.mnuConstantAspectRatio->isChecked());
    transport_.setPictureSize(picture.width, picture.height);

    // The entry remembers the client size, without frame or title, unless one display setting is
    // kept for all entries.
    if (!settings_.constantDisplay()) {
        if (FileSettings* record = records_.CurrentRecord()) {
            record->VideoWidth = wholeTwips(g.ScaleWidth());
            record->VideoHeight = wholeTwips(g.ScaleHeight());
        }
    }
    // The new picture size is already set here, so the seek redraws the frame at that size; play
    // resumes only after the repaint.
    active->Cls();
    transport_.seekDevice(marks_.position());
    active->repaint();
    if (resume == -1) transport_.resumeDevicePlay();
}

// Takes outer window sizes in twips. A hidden window gets the size in one go, a visible one in
// steps, and a minimized one is left alone.
void DisplayWindows::ResizeDisplay(int32_t width, int32_t height) {
    ui::frmDisplay* display = LoadDisplay();
    display->Cls();
    toolkit::FormGeometry g(display);
    if (!display->isVisible() || g.WindowState() == toolkit::kMinimized) {
        if (g.WindowState() == toolkit::kMinimized) return;
        g.setWidth(width);
        g.setHeight(height);
        toolkit::keepOnScreen(display);
        return;
    }
    const std::vector<ui::TwipSize> steps =
        ui::resizeSteps(wholeTwips(g.Width()), wholeTwips(g.Height()), width, height);
    if (steps.empty()) return;
    // While this is set, displayResize returns at once, so the intermediate sizes neither hold
    // playback nor place the video.
    ResizingDisplay = true;
    for (const ui::TwipSize& step : steps) {
        g.setWidth(step.width);
        g.setHeight(step.height);
    }
    ResizingDisplay = false;
    toolkit::keepOnScreen(display);  // grown past the screen's edge: moved back onto it
}

void DisplayWindows::ResetDisplaySize() {
    ui::frmDisplay* display = LoadDisplay();
    toolkit::FormGeometry g(display);
    // Outer minus client width is the frame. With 3800 outer, 3675 client and a 320 pixel source
    // at 15 twips per pixel, the width becomes 125 + 4800 = 4925.
    g.setWidth(g.Width() - g.ScaleWidth() +
               transport_.openVideo().SourceWidth * toolkit::twipsPerPixelX());
    // Set after the width, because the bar's panels wrap by window width and its height is
    // measured at the current one. The bar is added since it covers the bottom of the client area.
    g.setHeight(display->statusBarHeight() + (g.Height() - g.ScaleHeight()) +
                transport_.openVideo().SourceHeight * toolkit::twipsPerPixelY());
    toolkit::keepOnScreen(display);
    display->repaint();
    panel_.show();
}

// The check mark flips even with no current entry, so the choice still counts when a video is
// opened later.
void DisplayWindows::mnuFullScreen_Click() {
    w_.mnuFullScreen->setChecked(!w_.mnuFullScreen->isChecked());
    if (playlist_.currentIndex() < 0) return;
    // Read before the windows are switched, so that PlaceVideo can restart a device that was
    // playing.
    int16_t resume = transport_.devicePlaying() ? -1 : 0;
    ui::DisplayWindow* display = LoadDisplay();
    ui::DisplayWindow* fullScreen = LoadDisplayFS();
    ui::DisplayWindow* active = nullptr;
    if (w_.mnuFullScreen->isChecked()) {
        display->hide();
        fullScreen->show();
        active = fullScreen;
    } else {
        fullScreen->hide();
        display->show();
        active = display;
    }
    // PlaceVideo measures the active window, so this must be set, and the video bound to its
    // handle, before the call below.
    ActiveDisplay_ = active;
    transport_.showVideoIn(active->hWnd());
    PlaceVideo(resume);
}

void DisplayWindows::mnuConstantAspectRatio_Click() {
    w_.mnuConstantAspectRatio->setChecked(!w_.mnuConstantAspectRatio->isChecked());
    links_.UpdateStatusBar();
    if (playlist_.currentIndex() >= 0) {
        int16_t resume = transport_.devicePlaying() ? -1 : 0;
        PlaceVideo(resume);
    }
    // The choice is stored with the current entry only when display settings are not held
    // constant.
    if (!settings_.constantDisplay() && playlist_.currentIndex() >= 0) {
        if (FileSettings* record = records_.CurrentRecord())
            record->AspectRatio = w_.mnuConstantAspectRatio->isChecked();
    }
}

void DisplayWindows::mnuResetAVIDisplay_Click() { ResetDisplaySize(); }

void DisplayWindows::chooseDisplayForOpen() {
    ui::frmDisplay* display = LoadDisplay();
    ui::frmDisplayFS* fullScreen = LoadDisplayFS();
    // A device that is still open keeps the display it already has; a window is chosen only for a
    // fresh opening.
    if (!transport_.openVideo().DeviceClosed) return;
    display->Cls();
    fullScreen->Cls();
    if (w_.mnuFullScreen->isChecked()) {
        ActiveDisplay_ = fullScreen;
    } else {
        toolkit::FormGeometry g(display);
        // A minimized window is restored first, since PlaceVideo and ResizeDisplay both return
        // early for one.
        if (g.WindowState() == toolkit::kMinimized) {
            display->show();
            g.setWindowState(toolkit::kNormal);
        }
        ActiveDisplay_ = display;
    }
}

// Converts the wanted video size into an outer window size and hands it to ResizeDisplay. The bar
// is measured at the source's width, not the window's present one, as a narrower client can wrap
// the panels into more rows.
void DisplayWindows::sizeForOpenedFile(int32_t videoWidth, int32_t videoHeight) {
    ui::frmDisplay* display = LoadDisplay();
    const toolkit::FormGeometry g(display);
    const ui::TwipSize size = ui::openedWindowSize(
        videoWidth, videoHeight, g.Width(), g.Height(), g.ScaleWidth(), g.ScaleHeight(),
        display->statusBarHeight(transport_.openVideo().SourceWidth),
        transport_.openVideo().SourceWidth, transport_.openVideo().SourceHeight,
        toolkit::twipsPerPixelX(), toolkit::twipsPerPixelY());
    ResizeDisplay(size.width, size.height);
}

// Sets the mark to a given state and places nothing itself, unlike the click handler, which
// toggles it and then places the video.
void DisplayWindows::setConstantAspectRatio(bool on) { w_.mnuConstantAspectRatio->setChecked(on); }

void DisplayWindows::setFullScreen(bool on) { w_.mnuFullScreen->setChecked(on); }

}  // namespace zelmor
