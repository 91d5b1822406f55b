// The control panel's window modes (see panel_modes.h for the heights' units).

#include "ui/panel_modes.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <utility>

#include "platform/toolkit/services.h"
#include "ui/panel_geometry.h"

namespace zelmor {

namespace {

// Exact comparison is enough because 1930 is a whole number that a double holds exactly: 1930 is
// compact, while 1929 or 1931 counts as full size.
bool isCompact(double outerTwips) { return outerTwips == ui::kPanelCompactHeight; }

}  // namespace

PanelModes::PanelModes(QMainWindow& panel, const PanelModesWidgets& widgets, PanelModesLinks links)
    : panel_(panel), w_(widgets), links_(std::move(links)) {}

void PanelModes::setPanelHeight(double twips) {
    // The frame allowance comes off before rounding. At 15 twips per pixel, 3690 gives 3030 twips
    // or 202 pixels, and 1930 gives 1270 twips or 85 pixels. A height under 660 turns negative and
    // is held at 0.
    const int client = ui::pixelsY(twips - ui::kPanelFrameAllowance);
    panel_.centralWidget()->setFixedHeight(client < 0 ? 0 : client);
    panel_.layout()->activate();  // the fixed-size window follows its client area at once
    // Must be stored before the check mark is set, since PanelHeight() reads this field.
    panelHeight_ = twips;
    if (w_.mnuFullSizeControlPanel)
        w_.mnuFullSizeControlPanel->setChecked(!isCompact(PanelHeight()));
}

void PanelModes::Form_DblClick() {
    setPanelHeight(isCompact(PanelHeight()) ? ui::kPanelFullHeight : ui::kPanelCompactHeight);
    panel_.activateWindow();
    panel_.setFocus();
}

void PanelModes::mnuFullSizeControlPanel_Click() { Form_DblClick(); }

void PanelModes::mnuHideControlPanel_Click() {
    if (links_.displayShown()) {
        ToggleControlPanel();
        return;
    }
    toolkit::messages().msgBox(QStringLiteral("Cannot hide when no AVI window open"),
                               int{toolkit::kOkOnly} | toolkit::kExclamation,
                               QStringLiteral("Zelmor"));
}

void PanelModes::ToggleControlPanel() {
    // A minimised window still counts as visible in Qt, so the window state is tested too; without
    // that test a minimised panel would be hidden instead of restored.
    if (!panel_.isVisible() ||
        (panel_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        panel_.showNormal();
    } else {
        panel_.hide();
    }
    links_.repaintDisplay();
}

}  // namespace zelmor
