#pragma once
// The status bar and the keys of the display windows: UpdateStatusBar rewrites the windowed
// display's eleven panels from the controls and check marks (nothing is read from the
// device); a key on a display window, or a click on a panel, runs one control-panel command
// exactly as if the user had used the control, inside the call. Keys are virtual-key codes,
// shift states exact bit sets. UI thread only.

#include <cstdint>
#include <functional>

namespace zelmor {

class PlayList;
class PositionMarks;
class RateControl;
class SettingsFiles;
class StepControl;
class Transport;

namespace toolkit {
class StatusBar;
}

// The commands of the keys that the panel and the subsystems above the status bar run.
struct StatusKeyLinks {
    // The windowed display's status bar, null while the display is not loaded; the shift
    // state of the display's last key or click (0 while not loaded).
    std::function<toolkit::StatusBar*()> statusBar;
    std::function<int16_t()> lastShift;
    // Constant Aspect Ratio is checked (the display windows' mode).
    std::function<bool()> constantAspectRatio;
    std::function<void()> mnuFullScreen_Click;
    std::function<void()> mnuConstantAspectRatio_Click;
    std::function<void()> mnuUseConstantSettings_Click;
    std::function<void()> mnuUseConstantDisplay_Click;
    std::function<void()> mnuSaveSettingsAs_Click;
    std::function<void()> mnuSaveFrameAs_Click;
};

class StatusKeys {
  public:
    // `settings`: the two constant modes the status bar shows.
    StatusKeys(const SettingsFiles& settings, RateControl& rate, StepControl& step,
               PositionMarks& position, Transport& transport, PlayList& playlist,
               StatusKeyLinks links);

    void UpdateStatusBar();
    void HandleDisplayKey(int16_t& KeyCode, int16_t& Shift);
    // A click on panel 1 .. 11 of frmDisplay's status bar: the panel's key, with shift 0
    // (panels 1 to 7) or frmDisplay's LastShift (panels 8 to 11).
    void stbStatus_PanelClick(int16_t Panel);

  private:
    const SettingsFiles& settings_;
    RateControl& rate_;
    StepControl& step_;
    PositionMarks& position_;
    Transport& transport_;
    PlayList& playlist_;
    StatusKeyLinks links_;
};

}  // namespace zelmor
