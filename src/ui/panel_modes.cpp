// The control panel's window modes: full size and compact, hiding and showing.
//
// Heights are outer heights in twips as settings files store them: the client height plus
// the design's caption, menu and border allowance. Full size shows the whole client area;
// compact (1930) shows the controls above the play list and cuts the list off. Compact is
// compared in whole pixels, the finest unit the window has.

#include <QAction>
#include <QLayout>

#include "core/frm_control.h"
#include "platform/toolkit/services.h"
#include "ui/panel_geometry.h"

namespace zelmor {

double frmControl::PanelHeight() const {
    return centralWidget()->height() * toolkit::twipsPerPixelY() + ui::kPanelFrameAllowance;
}

namespace {

bool isCompact(double outerTwips) {
    return ui::pixelsY(outerTwips) == ui::pixelsY(ui::kPanelCompactHeight);
}

}  // namespace

// Every height goes through here (a double click, F2, a settings file), so the check mark of
// "Full Size Control Panel" always says whether the panel is compact.
void frmControl::setPanelHeight(double twips) {
    const int client = ui::pixelsY(twips - ui::kPanelFrameAllowance);
    centralWidget()->setFixedHeight(client < 0 ? 0 : client);
    layout()->activate();  // the fixed-size window follows its client area at once
    if (mnuFullSizeControlPanel) mnuFullSizeControlPanel->setChecked(!isCompact(PanelHeight()));
}

void frmControl::Form_DblClick() {
    setPanelHeight(isCompact(PanelHeight()) ? ui::kPanelFullHeight : ui::kPanelCompactHeight);
    activateWindow();
    setFocus();
}

void frmControl::mnuFullSizeControlPanel_Click() { Form_DblClick(); }

void frmControl::mnuHideControlPanel_Click() {
    if ((frmDisplayFS && frmDisplayFS->isVisible()) || (frmDisplay && frmDisplay->isVisible())) {
        ToggleControlPanel();
        return;
    }
    toolkit::messages().msgBox(QStringLiteral("Cannot hide when no AVI window open"),
                               int{toolkit::kOkOnly} | toolkit::kExclamation,
                               QStringLiteral("Zelmor"));
}

void frmControl::ToggleControlPanel() {
    if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        showNormal();
    } else {
        hide();
    }
    if (frmDisplay) frmDisplay->repaint();
}

}  // namespace zelmor
