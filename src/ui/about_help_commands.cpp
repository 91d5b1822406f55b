// The Help menu, the about box and what's-this mode of the control panel.

#include "core/frm_control.h"
#include "ui/frm_about.h"
#include "ui/help_file.h"
#include "ui/panel_whats_this.h"
#include "ui/whats_this.h"

namespace zelmor {

// Modal: returns once the box is closed or hidden. The box is loaded at its first showing
// and stays loaded, keeping the caption it copied then.
void frmControl::mnuAbout_Click() {
    auto* about = dynamic_cast<ui::frmAbout*>(frmAbout.data());
    if (!about) {
        about = new ui::frmAbout(this);
        frmAbout = about;
        about->Form_Load();
    }
    about->exec();
}

void frmControl::mnuInstructions_Click() { ui::openHelpIndex(); }

void frmControl::mnuWhatsThisHelp_Click() {
    ui::setControlPanelWhatsThis(*this);
    ui::enterWhatsThisMode();
}

}  // namespace zelmor
