// The display windows' handlers that act on the player: repaint, resize, the close
// question, double click, and the click and key entry points into the control panel.
// UI thread only.

#include <QAction>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/twips.h"
#include "ui/display_window.h"

namespace zelmor::ui {

void DisplayWindow::Form_Paint() {
    // Only the open device can redraw; a window painted with no video (or after a failed
    // open, whose alias names no device) shows its background.
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    if (!engine || !engine->isOpen()) return;
    media::mciExecute(QStringLiteral("update ") + control_.state.CurrentAlias +
                      QStringLiteral(" hdc ") + QString::number(hDC()));
}

// ---- frmDisplay ----

void frmDisplay::Form_Resize() {
    PlayerState& s = control_.state;
    if (s.ResizingDisplay) return;
    if (control_.transport().device().mode() == media::kModePlay) s.ResumeAfterResize = true;
    int16_t resume = 0;
    control_.PlaceVideo(resume);
}

void frmDisplay::Form_Click() { control_.modes().ToggleControlPanel(); }

void frmDisplay::Form_DblClick() { control_.ResetDisplaySize(); }

void frmDisplay::Form_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    LastShift = Shift;
    if (KeyCode == toolkit::kVkF3) {
        Form_Click();
        return;
    }
    control_.statusKeys().HandleDisplayKey(KeyCode, Shift);
}

void frmDisplay::Form_KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) { LastShift = 0; }

void frmDisplay::Form_Unload(bool& Cancel) {
    PlayerState& s = control_.state;
    if (s.Quitting) return;
    // As before the quit question: playback stops first, so that while the question is
    // open no completion moves on to another file; the answer is about the video shown.
    control_.transport().StopFile();
    const int answer =
        toolkit::messages().msgBox(QStringLiteral("Do you want to close the video file?"),
                                   int(toolkit::kYesNo) | int(toolkit::kQuestion),
                                   QStringLiteral("Hey, you're about to close the video!!"));
    if (answer != toolkit::kYes) {
        Cancel = true;
        return;
    }
    control_.transport().device().setCommand(QStringLiteral("close"));
    control_.marks().ResetControls();
    toolkit::FormGeometry(&control_).setWindowState(toolkit::kNormal);
    control_.show();
    control_.activateWindow();
    control_.setFocus();
    // Clearing the entry's flag runs the list's selection handler, which opens the next
    // selected entry in this window or closes the video.
    if (s.CurrentIndex >= 0 && s.CurrentIndex < control_.playlist().widgets().lstFiles->ListCount())
        control_.playlist().widgets().lstFiles->setSelected(s.CurrentIndex, false);
    if (control_.playlist().GetNextSelectedFile(0) != -1) {
        Cancel = true;
    } else {
        s.DeviceClosed = true;
    }
}

// ---- frmDisplayFS ----

void frmDisplayFS::Form_Click() { control_.modes().ToggleControlPanel(); }

void frmDisplayFS::Form_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    control_.statusKeys().HandleDisplayKey(KeyCode, Shift);
}

bool frmDisplayFS::quitting() const { return control_.state.Quitting; }

void frmDisplayFS::leaveFullScreen() {
    // As the full-screen switch turned off: the open video moves to the windowed display.
    if (control_.mnuFullScreen->isChecked()) control_.mnuFullScreen_Click();
    if (isVisible()) hide();
}

}  // namespace zelmor::ui
