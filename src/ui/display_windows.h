#pragma once
// Display windows and sizing: the two windows the device draws into (the windowed frmDisplay
// with its status bar, the full-screen frmDisplayFS), binding the video to the active one,
// placing the picture, the stepped resize, the reset to the video's own size, and the three
// menu items of full screen, constant aspect ratio and reset.
//
// A window is created hidden the first time anything uses it (LoadDisplay, LoadDisplayFS)
// and is null while not loaded; a closed frmDisplay comes back at its design-time size and
// place. Window geometry is in twips, the device's picture rectangle in pixels. Setting a
// window's size runs its resize handler inside the setter, and every handler here runs
// inside its caller. UI thread only.

#include <QPointer>
#include <cstdint>
#include <functional>

#include "ui/display_window.h"

class QAction;
class QWidget;

namespace zelmor {

class PlayList;
class PositionMarks;
class Records;
class SettingsFiles;
class Transport;

// The menu items the display windows own; built with the panel's menus. The first two are
// check marks: read isChecked().
struct DisplayWidgets {
    QAction* mnuFullScreen = nullptr;  // the open video (or the next one) shows full screen
    QAction* mnuConstantAspectRatio = nullptr;  // the picture keeps the video's shape
    QAction* mnuResetAVIDisplay = nullptr;
};

// The calls the display windows make into the status bar and keys and the panel modes, set
// by the control panel. Each runs inside its caller.
struct DisplayLinks {
    std::function<void()> UpdateStatusBar;
    std::function<void(int16_t& KeyCode, int16_t& Shift)> HandleDisplayKey;
    std::function<void(int16_t Panel)> stbStatus_PanelClick;
    std::function<void()> ToggleControlPanel;
    // The quit question was answered Yes: the windows close without questions.
    std::function<bool()> quitting;
};

class DisplayWindows : private ui::DisplayHost {
  public:
    // `panel`: the control panel's window, shown by ResetDisplaySize and brought back when
    // the windowed display closes its video.
    DisplayWindows(const DisplayWidgets& widgets, QWidget& panel, Transport& transport,
                   PositionMarks& marks, Records& records, PlayList& playlist,
                   const SettingsFiles& settings, DisplayLinks links);
    // The windows are top-level windows of their own; they go with the subsystem.
    ~DisplayWindows();

    // Creates frmDisplay (hidden) unless it is loaded; returns it.
    ui::frmDisplay* LoadDisplay();
    // Creates frmDisplayFS (hidden) unless it is loaded; returns it.
    ui::frmDisplayFS* LoadDisplayFS();
    // Fits the picture into ActiveDisplay and shows the current frame; resume -1 plays on.
    void PlaceVideo(int16_t& resume);
    // Steps frmDisplay's outer size to width x height twips (32-bit: full-screen sizes of
    // large screens pass 32767 twips).
    void ResizeDisplay(int32_t width, int32_t height);
    // frmDisplay's client area takes the video's own size above the status bar; the panel
    // is shown.
    void ResetDisplaySize();
    void mnuFullScreen_Click();
    void mnuConstantAspectRatio_Click();
    void mnuResetAVIDisplay_Click();

    // Opening a file, in the order OpenFile runs them. While no video was open
    // (DeviceClosed), both windows are cleared and the active display is chosen:
    // frmDisplayFS when Show Full Screen is checked, else frmDisplay, shown and put back to
    // the normal state first if it was minimised. Both windows are loaded in any case.
    void chooseDisplayForOpen();
    // Steps frmDisplay to the size a newly opened video gets: the stored client size
    // `videoWidth` x `videoHeight` twips with the window's frame, or with both 0 the video's
    // own size above the status bar.
    void sizeForOpenedFile(int32_t videoWidth, int32_t videoHeight);
    // Sets the Constant Aspect Ratio check mark only (its handler does not run).
    void setConstantAspectRatio(bool on);
    // Sets the Show Full Screen check mark only (its handler does not run; the display in
    // use does not change).
    void setFullScreen(bool on);

    // Closes and deletes both windows without questions (the program ends).
    void unloadWindows();

    // The display the device draws into: frmDisplay from start-up on, frmDisplayFS while a
    // video shows full screen. Null before start-up and while the window it named is
    // unloaded. Only opening a file (which binds the device to it) and the full-screen
    // switch change it.
    ui::DisplayWindow* ActiveDisplay() const { return ActiveDisplay_.data(); }
    void setActiveDisplay(ui::DisplayWindow* display) { ActiveDisplay_ = display; }
    // Hides the active display, if any (no entry is selected, or a file failed to open).
    void hideActiveDisplay();

    // The loaded windows; null while not loaded.
    ui::frmDisplay* frmDisplay() const { return frmDisplay_.data(); }
    ui::frmDisplayFS* frmDisplayFS() const { return frmDisplayFS_.data(); }
    // Either display window is shown.
    bool displayShown() const;
    // Repaints frmDisplay at once if it is loaded (its paint handler runs).
    void repaintDisplay();
    // frmDisplay's status bar, null while frmDisplay is not loaded.
    toolkit::StatusBar* statusBar() const;
    // The shift state of frmDisplay's last key or click, 0 while it is not loaded.
    int16_t lastShift() const;
    bool fullScreen() const;           // Show Full Screen is checked
    bool constantAspectRatio() const;  // Constant Aspect Ratio is checked

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const DisplayWidgets& widgets() const { return w_; }

  private:
    // ui::DisplayHost: the windows' events.
    void displayPaint(qintptr hdc) override;
    void displayResize() override;
    void displayClick() override;
    void displayDblClick() override;
    void displayKeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void displayPanelClick(int16_t Panel) override;
    void displayUnload(bool& Cancel) override;
    void leaveFullScreen() override;
    bool quitting() const override;

    DisplayWidgets w_;
    QWidget& panel_;
    Transport& transport_;
    PositionMarks& marks_;
    Records& records_;
    PlayList& playlist_;
    const SettingsFiles& settings_;
    DisplayLinks links_;
    QPointer<ui::frmDisplay> frmDisplay_;
    QPointer<ui::frmDisplayFS> frmDisplayFS_;
    QPointer<ui::DisplayWindow> ActiveDisplay_;
    // ResizeDisplay is sizing the windowed display step by step: its resize events place
    // nothing until it is done.
    bool ResizingDisplay = false;
};

}  // namespace zelmor
