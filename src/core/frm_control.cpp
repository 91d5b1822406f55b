// Construction of the control panel: controls, menus, timers, window frame, event wiring.
// The start-up sequence itself is Form_Load.

#include "core/frm_control.h"

#include <QCoreApplication>
#include <QLayout>

#include "core/panel_parts.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/timer.h"
#include "ui/panel_geometry.h"
#include "ui/program_icon.h"

namespace zelmor {

frmControl::frmControl(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), CommandLine(std::move(arguments)) {
    setObjectName(QStringLiteral("frmControl"));
    onEndProgram = [] { QCoreApplication::exit(0); };

    // Fixed single border: minimise and close, no maximise; the size follows the client area.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ui::programIcon());
    PanelParts parts;
    BuildControls(parts);
    BuildMenus(parts);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(ui::pixelsX(ui::kPanelLeft), ui::pixelsY(ui::kPanelTop));
    toolkit::keepOnScreen(this);

    timPlay = new toolkit::Timer(this);
    timReversePlay = new toolkit::Timer(this);

    // The lower subsystems reach the playback engine through the panel's controls::Playback
    // and the status bar through a call; both run inside the caller.
    records_ = std::make_unique<Records>(state, *lstFiles, *mnuUseConstantSettings);
    controls::Playback& playback = *this;
    const auto statusChanged = [this] { UpdateStatusBar(); };
    rate_ = std::make_unique<RateControl>(parts.rate, state, *records_, playback, statusChanged);
    step_ = std::make_unique<StepControl>(parts.step, state, *records_, playback, statusChanged);
    marks_ = std::make_unique<PositionMarks>(parts.marks, state, *records_, playback, *rate_,
                                             statusChanged);
    WireEvents();
}

frmControl::~frmControl() {
    // The other windows are top-level windows of their own; they go with the panel.
    for (QPointer<QWidget>* w : {&frmDisplay, &frmDisplayFS, &frmSettings, &frmAbout}) {
        delete w->data();
    }
}

}  // namespace zelmor
