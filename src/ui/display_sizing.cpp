// Binding the video to the display windows and sizing them: placing the picture, the
// stepped resize, the reset to the video's own size, full screen and constant aspect ratio.
// Window geometry is twips; the device's picture rectangle is pixels. UI thread only.

#include <QAction>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/status_bar.h"
#include "platform/toolkit/twips.h"
#include "rules/display_math.h"
#include "rules/playback_math.h"
#include "ui/display_window.h"
#include "ui/program_icon.h"

namespace zelmor {

namespace {
int wholeTwips(double twips) { return core::saturateInt32(core::roundHalfEven(twips)); }
}  // namespace

QWidget* frmControl::LoadDisplay() {
    if (!frmDisplay) {
        auto* display = new ui::frmDisplay(*this);
        display->setWindowIcon(ui::programIcon());
        display->stbStatus->onPanelClick = [this](int panel) {
            status_->stbStatus_PanelClick(static_cast<int16_t>(panel));
        };
        frmDisplay = display;
    }
    return frmDisplay;
}

QWidget* frmControl::LoadDisplayFS() {
    if (!frmDisplayFS) frmDisplayFS = new ui::frmDisplayFS(*this);
    return frmDisplayFS;
}

void frmControl::PlaceVideo(int16_t& resume) {
    if (state.CurrentIndex < 0) return;
    auto* display = static_cast<ui::frmDisplay*>(LoadDisplay());
    const toolkit::FormGeometry windowed(display);
    if (display->isVisible() && windowed.WindowState() == toolkit::kMinimized) return;
    if (windowed.ScaleWidth() == 0 || windowed.ScaleHeight() == 0) return;
    // A playing device is redrawn (and resumed) at its own frame, not at the slider's value
    // of the last status update.
    if (transport_->device().mode() == media::kModePlay) transport_->FollowDevicePosition();

    auto* active = qobject_cast<ui::DisplayWindow*>(state.ActiveDisplay.data());
    if (!active) active = display;
    const int statusTwips =
        active == display ? core::saturateInt16(core::roundHalfEven(display->statusBarHeight()))
                          : 0;
    const toolkit::FormGeometry g(active);
    const ui::PixelSize picture = ui::fitPicture(
        g.ScaleWidth(), g.ScaleHeight(), statusTwips, state.SourceWidth, state.SourceHeight,
        toolkit::twipsPerPixelX(), toolkit::twipsPerPixelY(), mnuConstantAspectRatio->isChecked());
    media::mciExecute(QStringLiteral("put %1 destination at 0 0 %2 %3")
                          .arg(state.CurrentAlias)
                          .arg(picture.width)
                          .arg(picture.height));

    if (!settingsFiles().widgets().mnuUseConstantDisplay->isChecked()) {
        if (FileSettings* record = records_->CurrentRecord()) {
            record->VideoWidth = wholeTwips(g.ScaleWidth());
            record->VideoHeight = wholeTwips(g.ScaleHeight());
        }
    }
    active->Cls();
    transport_->device().To = marks_->position();
    transport_->device().setCommand(QStringLiteral("seek"));
    active->repaint();
    if (resume == -1) transport_->device().setCommand(QStringLiteral("play"));
}

void frmControl::ResizeDisplay(int32_t width, int32_t height) {
    auto* display = static_cast<ui::frmDisplay*>(LoadDisplay());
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
    state.ResizingDisplay = true;
    for (const ui::TwipSize& step : steps) {
        g.setWidth(step.width);
        g.setHeight(step.height);
    }
    state.ResizingDisplay = false;
    toolkit::keepOnScreen(display);  // grown past the screen's edge: moved back onto it
}

void frmControl::ResetDisplaySize() {
    auto* display = static_cast<ui::frmDisplay*>(LoadDisplay());
    toolkit::FormGeometry g(display);
    g.setWidth(g.Width() - g.ScaleWidth() + state.SourceWidth * toolkit::twipsPerPixelX());
    g.setHeight(display->statusBarHeight() + (g.Height() - g.ScaleHeight()) +
                state.SourceHeight * toolkit::twipsPerPixelY());
    toolkit::keepOnScreen(display);
    display->repaint();
    show();
}

void frmControl::mnuFullScreen_Click() {
    mnuFullScreen->setChecked(!mnuFullScreen->isChecked());
    if (state.CurrentIndex < 0) return;
    int16_t resume = transport_->device().mode() == media::kModePlay ? -1 : 0;
    auto* display = static_cast<ui::DisplayWindow*>(LoadDisplay());
    auto* fullScreen = static_cast<ui::DisplayWindow*>(LoadDisplayFS());
    ui::DisplayWindow* active = nullptr;
    if (mnuFullScreen->isChecked()) {
        display->hide();
        fullScreen->show();
        active = fullScreen;
    } else {
        fullScreen->hide();
        display->show();
        active = display;
    }
    state.ActiveDisplay = active;
    transport_->device().setHWndDisplay(active->hWnd());
    PlaceVideo(resume);
}

void frmControl::mnuConstantAspectRatio_Click() {
    mnuConstantAspectRatio->setChecked(!mnuConstantAspectRatio->isChecked());
    status_->UpdateStatusBar();
    if (state.CurrentIndex >= 0) {
        int16_t resume = transport_->device().mode() == media::kModePlay ? -1 : 0;
        PlaceVideo(resume);
    }
    if (!settingsFiles().widgets().mnuUseConstantDisplay->isChecked() && state.CurrentIndex >= 0) {
        if (FileSettings* record = records_->CurrentRecord())
            record->AspectRatio = mnuConstantAspectRatio->isChecked();
    }
}

void frmControl::mnuResetAVIDisplay_Click() { ResetDisplaySize(); }

}  // namespace zelmor
