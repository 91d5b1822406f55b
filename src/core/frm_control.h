#pragma once
// The control panel: the program's main window. It builds the subsystems, each of which owns
// its controls, flags and handlers, connects them, and runs the handlers that touch several
// of them (start-up and quit, opening a video, the command line). Handlers are ordinary
// member functions, named control_event, that other code calls directly; they re-enter one
// another synchronously (assigning a control's value from code runs its change handler
// before the assignment returns), so the order of the steps inside each handler is part of
// its behaviour. Frame numbers 32-bit; list positions 16-bit. UI thread only.

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/position_marks.h"
#include "controls/rate_control.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "playlist/play_list.h"
#include "playlist/records.h"
#include "playlist/settings_files.h"
#include "ui/display_windows.h"
#include "ui/panel_modes.h"
#include "ui/status_keys.h"
#include "ui/views_help.h"

namespace zelmor {

struct PanelParts;

class frmControl : public QMainWindow {
    Q_OBJECT
  public:
    // `arguments`: the command line after the program's name. Builds the controls and menus
    // and wires their events; Form_Load then runs the start-up sequence.
    explicit frmControl(QStringList arguments = {}, QWidget* parent = nullptr);
    ~frmControl() override;

    // The subsystems. Each owns its widgets and handlers; tests reach the widgets through
    // their widgets().
    RateControl& rate() { return *rate_; }
    StepControl& step() { return *step_; }
    PositionMarks& marks() { return *marks_; }
    Transport& transport() { return *transport_; }
    Records& records() { return *records_; }
    PlayList& playlist() { return *playlist_; }
    StatusKeys& statusKeys() { return *status_; }
    ViewsHelp& views() { return *views_; }
    PanelModes& modes() { return *modes_; }
    SettingsFiles& settingsFiles() { return *settings_; }
    DisplayWindows& display() { return *display_; }

    QStringList CommandLine;

    // Ends the program once the quit question was answered Yes. The program exits the
    // event loop; tests replace it.
    std::function<void()> onEndProgram;

    // The mouse press the rate, step and mark controls share.
    const controls::MousePress& mousePress() const { return mouse_; }

    // Start-up and quit (core/startup.cpp).
    void Form_Load();
    void Form_Unload(bool& Cancel);
    void mnuExit_Click();
    // The quit question was answered Yes: closing the panel or a display asks nothing.
    bool quitting() const { return Quitting; }
    // Closing the panel or a display asks nothing from now on, as after Yes to the quit
    // question, but nothing closes or ends (for a caller that ends the program itself).
    void quitWithoutAsking() { Quitting = true; }

    // Opening a video (core/open_file.cpp).
    void OpenFile();
    QString NthWord(const QString& text, int16_t n);
    QString nomFRtoText(int32_t FR);

    // The command line (core/parse_command.cpp).
    // Lists the named video files, or loads the named settings file (with /h and /p).
    void parseCommand(const QStringList& args);

    // Saves the frame on screen at the video's own size as PNG (also the key P).
    void mnuSaveFrameAs_Click();

    // UpdateFPS, then UpdateSTEP.
    void UpdateFPSandSTEP();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls(PanelParts& parts);                     // core/panel_layout.cpp
    void BuildMenus(PanelParts& parts);                        // core/panel_menus.cpp
    void WireEvents();                                         // core/panel_events.cpp
    bool FilterControlEvent(QObject* watched, QEvent* event);  // core/panel_events.cpp

    bool Quitting = false;
    controls::MousePress mouse_;
    std::unique_ptr<PlayList> playlist_;
    std::unique_ptr<Records> records_;
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<RateControl> rate_;
    std::unique_ptr<StepControl> step_;
    std::unique_ptr<PositionMarks> marks_;
    std::unique_ptr<StatusKeys> status_;
    std::unique_ptr<ViewsHelp> views_;
    std::unique_ptr<PanelModes> modes_;
    std::unique_ptr<SettingsFiles> settings_;
    std::unique_ptr<DisplayWindows> display_;  // last: its windows go first
};

}  // namespace zelmor
