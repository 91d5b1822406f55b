// Construction of the control panel: controls, menus, timers, window frame, event wiring.
// The start-up sequence itself is Form_Load.

#include "core/frm_control.h"

#include <QCoreApplication>
#include <QLayout>

#include "core/panel_parts.h"
#include "core/panel_whats_this.h"
#include "core/settings_panel_io.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/timer.h"
#include "ui/panel_geometry.h"
#include "ui/program_icon.h"

namespace zelmor {

// Builds the panel and joins its subsystems with lambdas that capture `this` and look up their
// target only when called. Through them the list, settings and transport can refer to records,
// status keys or displays that do not exist yet, but a link may be called only once its target has
// been made. Widgets and menus come first and travel on in PanelParts. The subsystems follow in
// the order of the references they take, and WireEvents runs at the end.
frmControl::frmControl(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), CommandLine(std::move(arguments)) {
    setObjectName(QStringLiteral("frmControl"));
    // exit() returns to its caller: the event loop stops afterwards, so code that follows a call
    // to onEndProgram still runs.
    onEndProgram = [] { QCoreApplication::exit(0); };

    // Fixed single border: minimise and close, no maximise; the size follows the client area.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ui::programIcon());
    PanelParts parts;
    BuildControls(parts);
    BuildMenus(parts);
    // The layout now holds the window at its size hint, so the panel grows and shrinks with its
    // contents and the user cannot drag its border.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(ui::pixelsX(ui::kPanelLeft), ui::pixelsY(ui::kPanelTop));
    // Follows the move, because it is the new position that has to be checked against the screen.
    toolkit::keepOnScreen(this);

    // Both timers must be in parts.transport before the Transport is made from it below;
    // WireEvents later finds them through widgets().
    parts.transport.timPlay = new toolkit::Timer(this);
    parts.transport.timReversePlay = new toolkit::Timer(this);

    // The controls reach the playback engine (the transport) through controls::Playback and
    // the status bar through a call; the transport reaches the panel and the display through
    // its links. Every call runs inside its caller.
    PlayListLinks listLinks;
    listLinks.StopFile = [this] { transport_->StopFile(); };
    listLinks.OpenFile = [this] { OpenFile(); };
    // The flag is set last, so ResetControls, and whatever handlers it sets off, run with the
    // device closed but DeviceClosed still at its old value.
    listLinks.closeVideo = [this] {
        transport_->closeDevice();
        marks_->ResetControls();
        transport_->setDeviceClosed(true);
    };
    listLinks.OpenSettings = [this](const QString& path) { settings_->OpenSettings(path); };
    listLinks.hideActiveDisplay = [this] { display_->hideActiveDisplay(); };
    listLinks.addRecord = [this] { return records_->addRecord(); };
    listLinks.forgetRecords = [this] { records_->forgetRecords(); };
    playlist_ = std::make_unique<PlayList>(parts.playlist, std::move(listLinks));
    // One callable serves the settings files, the transport, the three controls and the displays.
    // It dereferences status_, which is made further down, so it can be used only from then on.
    const auto statusChanged = [this] { status_->UpdateStatusBar(); };
    SettingsFilesLinks settingsLinks;
    settingsLinks.StopFile = [this] { transport_->StopFile(); };
    settingsLinks.OpenFile = [this] { OpenFile(); };
    settingsLinks.UpdateStatusBar = statusChanged;
    settingsLinks.snapshot = [this] { return settingsSnapshot(*this); };
    settingsLinks.makeSink = [this] { return makePanelSink(*this); };
    settingsLinks.keepWindowsOnScreen = [this] {
        toolkit::keepOnScreen(this);
        // There may be no display window; then only the panel is kept on screen.
        if (ui::frmDisplay* display = display_->frmDisplay()) toolkit::keepOnScreen(display);
    };
    settings_ =
        std::make_unique<SettingsFiles>(parts.settings, *playlist_, std::move(settingsLinks));
    // Records takes the list and the settings by reference, while the list needs addRecord and
    // forgetRecords from it. The links made above break that circle, so the list can be built
    // first.
    records_ = std::make_unique<Records>(*playlist_, *settings_);
    TransportLinks links;
    links.OpenFile = [this] { OpenFile(); };
    links.UpdateStatusBar = statusChanged;
    links.LoadDisplay = [this] { return display_->LoadDisplay(); };
    transport_ =
        std::make_unique<Transport>(parts.transport, *records_, *playlist_, std::move(links));
    // Needs records_ and transport_, so the three controls are built after the transport. Among
    // them the rate comes before the marks, which take a reference to it.
    const controls::ControlContext shared{mouse_, *records_, *transport_, statusChanged};
    rate_ = std::make_unique<RateControl>(parts.rate, shared);
    step_ = std::make_unique<StepControl>(parts.step, shared);
    marks_ = std::make_unique<PositionMarks>(parts.marks, shared, *rate_);
    // The transport was built before these controls, so it receives them only now. Its stepping
    // code reads the step text and the slider position through them and cannot run earlier.
    transport_->attach(*rate_, *step_, *marks_);

    StatusKeyLinks keyLinks;
    // The displays are built last, so the status keys reach them by call, whereas the subsystems
    // passed by reference below exist already.
    keyLinks.statusBar = [this] { return display_->statusBar(); };
    keyLinks.lastShift = [this] { return display_->lastShift(); };
    keyLinks.constantAspectRatio = [this] { return display_->constantAspectRatio(); };
    keyLinks.mnuFullScreen_Click = [this] { display_->mnuFullScreen_Click(); };
    keyLinks.mnuConstantAspectRatio_Click = [this] { display_->mnuConstantAspectRatio_Click(); };
    keyLinks.mnuUseConstantSettings_Click = [this] { settings_->mnuUseConstantSettings_Click(); };
    keyLinks.mnuUseConstantDisplay_Click = [this] { settings_->mnuUseConstantDisplay_Click(); };
    keyLinks.mnuSaveSettingsAs_Click = [this] { settings_->mnuSaveSettingsAs_Click(); };
    keyLinks.mnuSaveFrameAs_Click = [this] { mnuSaveFrameAs_Click(); };
    status_ = std::make_unique<StatusKeys>(*settings_, *rate_, *step_, *marks_, *transport_,
                                           *playlist_, std::move(keyLinks));
    ViewsLinks viewLinks;
    viewLinks.snapshot = [this] { return settingsSnapshot(*this); };
    viewLinks.noteControls = [this] {
        setControlPanelWhatsThis({*marks_, *rate_, *transport_, *step_, *playlist_});
    };
    const ViewedPanel viewed{*records_, *playlist_};
    views_ = std::make_unique<ViewsHelp>(*this, parts.views, viewed, std::move(viewLinks));
    PanelModesLinks modeLinks;
    modeLinks.displayShown = [this] { return display_->displayShown(); };
    modeLinks.repaintDisplay = [this] { display_->repaintDisplay(); };
    modes_ = std::make_unique<PanelModes>(*this, parts.modes, std::move(modeLinks));
    DisplayLinks displayLinks;
    displayLinks.UpdateStatusBar = statusChanged;
    displayLinks.HandleDisplayKey = [this](int16_t& KeyCode, int16_t& Shift) {
        status_->HandleDisplayKey(KeyCode, Shift);
    };
    displayLinks.stbStatus_PanelClick = [this](int16_t Panel) {
        status_->stbStatus_PanelClick(Panel);
    };
    displayLinks.ToggleControlPanel = [this] { modes_->ToggleControlPanel(); };
    // Reads the member at each call instead of copying it now, so the displays notice when
    // Quitting turns true later.
    displayLinks.quitting = [this] { return Quitting; };
    // With this the last link target exists, and the lambdas that lead to display_ may be called.
    display_ =
        std::make_unique<DisplayWindows>(parts.display, *this, *transport_, *marks_, *records_,
                                         *playlist_, *settings_, std::move(displayLinks));
    // Wired at the end because it takes raw pointers from the finished subsystems. Until then,
    // values set on the widgets raise signals that reach none of these handlers.
    WireEvents();
}

// The other windows are top-level windows of their own; they go with their subsystems
// (the displays first, then the views' windows).
frmControl::~frmControl() = default;

}  // namespace zelmor
