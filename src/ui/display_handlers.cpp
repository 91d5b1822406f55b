// The display windows as the subsystem loads them, and their events that act on the player:
// repaint, resize, the close question, click, double click, keys and status-bar panels.
// UI thread only.

#include <QAction>
#include <utility>

#include "controls/position_marks.h"
#include "controls/transport.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/twips.h"
#include "playlist/play_list.h"
#include "ui/display_windows.h"
#include "ui/program_icon.h"

namespace zelmor {

DisplayWindows::DisplayWindows(const DisplayWidgets& widgets, QWidget& panel, Transport& transport,
                               PositionMarks& marks, Records& records, PlayList& playlist,
                               const SettingsFiles& settings, DisplayLinks links)
    : w_(widgets),
      panel_(panel),
      transport_(transport),
      marks_(marks),
      records_(records),
      playlist_(playlist),
      settings_(settings),
      links_(std::move(links)) {}

DisplayWindows::~DisplayWindows() {
    delete frmDisplay_.data();
    delete frmDisplayFS_.data();
}

ui::frmDisplay* DisplayWindows::LoadDisplay() {
    if (!frmDisplay_) {
        frmDisplay_ = new ui::frmDisplay(*this);
        frmDisplay_->setWindowIcon(ui::programIcon());
    }
    return frmDisplay_;
}

ui::frmDisplayFS* DisplayWindows::LoadDisplayFS() {
    if (!frmDisplayFS_) frmDisplayFS_ = new ui::frmDisplayFS(*this);
    return frmDisplayFS_;
}

void DisplayWindows::unloadWindows() {
    const auto unload = [](auto& window) {
        if (!window) return;
        window->close();
        delete window.data();  // unloaded: the next use would load it anew
    };
    unload(frmDisplay_);
    unload(frmDisplayFS_);
}

void DisplayWindows::hideActiveDisplay() {
    if (ActiveDisplay_) ActiveDisplay_->hide();
}

bool DisplayWindows::displayShown() const {
    return (frmDisplay_ && frmDisplay_->isVisible()) ||
           (frmDisplayFS_ && frmDisplayFS_->isVisible());
}

toolkit::StatusBar* DisplayWindows::statusBar() const {
    return frmDisplay_ ? frmDisplay_->stbStatus : nullptr;
}

int16_t DisplayWindows::lastShift() const { return frmDisplay_ ? frmDisplay_->LastShift : 0; }

void DisplayWindows::repaintDisplay() {
    if (frmDisplay_) frmDisplay_->repaint();
}

bool DisplayWindows::fullScreen() const { return w_.mnuFullScreen->isChecked(); }

bool DisplayWindows::constantAspectRatio() const { return w_.mnuConstantAspectRatio->isChecked(); }

// ---- the windows' events ----

void DisplayWindows::displayPaint(qintptr hdc) { transport_.paintVideo(hdc); }

void DisplayWindows::displayResize() {
    if (ResizingDisplay) return;
    transport_.holdPlayForResize();
    int16_t resume = 0;
    PlaceVideo(resume);
}

void DisplayWindows::displayClick() { links_.ToggleControlPanel(); }

void DisplayWindows::displayDblClick() { ResetDisplaySize(); }

void DisplayWindows::displayKeyDown(int16_t& KeyCode, int16_t& Shift) {
    links_.HandleDisplayKey(KeyCode, Shift);
}

void DisplayWindows::displayPanelClick(int16_t Panel) { links_.stbStatus_PanelClick(Panel); }

void DisplayWindows::displayUnload(bool& Cancel) {
    if (links_.quitting()) return;
    // As before the quit question: playback stops first, so that while the question is
    // open no completion moves on to another file; the answer is about the video shown.
    transport_.StopFile();
    const int answer =
        toolkit::messages().msgBox(QStringLiteral("Do you want to close the video file?"),
                                   int(toolkit::kYesNo) | int(toolkit::kQuestion),
                                   QStringLiteral("Hey, you're about to close the video!!"));
    if (answer != toolkit::kYes) {
        Cancel = true;
        return;
    }
    transport_.closeDevice();
    marks_.ResetControls();
    toolkit::FormGeometry(&panel_).setWindowState(toolkit::kNormal);
    panel_.show();
    panel_.activateWindow();
    panel_.setFocus();
    // Clearing the entry's flag runs the list's selection handler, which opens the next
    // selected entry in this window or closes the video.
    playlist_.deselect(playlist_.currentIndex());
    if (playlist_.GetNextSelectedFile(0) != -1) {
        Cancel = true;
    } else {
        transport_.setDeviceClosed(true);
    }
}

void DisplayWindows::leaveFullScreen() {
    if (w_.mnuFullScreen->isChecked()) mnuFullScreen_Click();
}

bool DisplayWindows::quitting() const { return links_.quitting(); }

}  // namespace zelmor
