// The control panel's window modes: full size and compact, hiding and showing.
//
// Heights are outer heights in twips as settings files store them: the client height plus
// the design's caption, menu and border allowance. Full size shows the whole client area;
// compact (exactly 1930) shows the controls above the play list and cuts the list off; any
// other height counts as full size. The height is kept in twips as it was set, so a save
// writes back the number that was set, not the whole pixels the window took.

#include <QAction>
#include <QLayout>

#include "core/frm_control.h"
#include "platform/toolkit/services.h"
#include "ui/panel_geometry.h"

namespace zelmor {

double frmControl::PanelHeight() const { return panelHeight_; }

namespace {

bool isCompact(double outerTwips) { return outerTwips == ui::kPanelCompactHeight; }

}  // namespace

// Every height goes through here (a double click, F2, a settings file), so the check mark of
// "Full Size Control Panel" always says whether the panel is compact.
void frmControl::setPanelHeight(double twips) {
    const int client = ui::pixelsY(twips - ui::kPanelFrameAllowance);
    centralWidget()->setFixedHeight(client < 0 ? 0 : client);
    layout()->activate();  // the fixed-size window follows its client area at once
    panelHeight_ = twips;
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
