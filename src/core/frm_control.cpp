// Construction of the control panel: controls, menus, timers, window frame, event wiring.
// The start-up sequence itself is Form_Load.

#include "core/frm_control.h"

#include <QCoreApplication>
#include <QLayout>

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
    BuildControls();
    BuildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(ui::pixelsX(ui::kPanelLeft), ui::pixelsY(ui::kPanelTop));
    toolkit::keepOnScreen(this);

    timPlay = new toolkit::Timer(this);
    timReversePlay = new toolkit::Timer(this);
    WireEvents();
}

frmControl::~frmControl() {
    // The other windows are top-level windows of their own; they go with the panel.
    for (QPointer<QWidget>* w : {&frmDisplay, &frmDisplayFS, &frmSettings, &frmAbout}) {
        delete w->data();
    }
}

}  // namespace zelmor
