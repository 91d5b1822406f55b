// The Window menu's Show File Settings: loads the view when it is not loaded, else only
// brings it forward. Closing the view discards it, so the next showing loads fresh contents.

#include "core/frm_control.h"
#include "ui/frm_settings.h"
#include "ui/settings_view_rows.h"

namespace zelmor {

void frmControl::mnuWindowShowFileSettings_Click() {
    auto* view = dynamic_cast<ui::frmSettings*>(frmSettings.data());
    if (!view) {
        // Its own top-level window, so that hiding the control panel leaves it open.
        view = new ui::frmSettings(nullptr);
        view->setAttribute(Qt::WA_DeleteOnClose);
        frmSettings = view;  // deleted with the control panel if still open
        view->Form_Load(ui::settingsViewSource(*this));
    }
    if (view->isMinimized()) {
        view->showNormal();
    } else {
        view->show();
    }
    view->raise();
    view->activateWindow();
}

}  // namespace zelmor
