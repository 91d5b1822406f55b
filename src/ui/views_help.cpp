// The Window menu's Show File Settings and the Help menu.

#include "ui/views_help.h"

#include "playlist/play_list.h"
#include "ui/frm_about.h"
#include "ui/help_file.h"
#include "ui/settings_view_rows.h"
#include "ui/whats_this.h"

namespace zelmor {

ViewsHelp::ViewsHelp(QWidget& panel, const ViewsWidgets& widgets, ViewedPanel viewed,
                     ViewsLinks links)
    : panel_(panel), w_(widgets), viewed_(viewed), links_(std::move(links)) {}

ViewsHelp::~ViewsHelp() {
    for (QPointer<QWidget>* w : {&frmSettings_, &frmAbout_}) delete w->data();
}

void ViewsHelp::unloadWindows() {
    for (QPointer<QWidget>* w : {&frmAbout_, &frmSettings_}) {
        if (!*w) continue;
        (*w)->close();
        delete w->data();  // unloaded: the next use would load it anew
    }
}

// Loads the view when it is not loaded, else only brings it forward.
void ViewsHelp::mnuWindowShowFileSettings_Click() {
    auto* view = dynamic_cast<ui::frmSettings*>(frmSettings_.data());
    if (!view) {
        // Its own top-level window, so that hiding the control panel leaves it open.
        view = new ui::frmSettings(nullptr);
        view->setAttribute(Qt::WA_DeleteOnClose);
        frmSettings_ = view;  // deleted with the control panel if still open
        view->Form_Load(
            ui::settingsViewSource(panel_, viewed_.playlist, viewed_.records, links_.snapshot));
    }
    if (view->isMinimized()) {
        view->showNormal();
    } else {
        view->show();
    }
    view->raise();
    view->activateWindow();
}

// The box keeps the caption it copied at its first showing.
void ViewsHelp::mnuAbout_Click() {
    auto* about = dynamic_cast<ui::frmAbout*>(frmAbout_.data());
    if (!about) {
        about = new ui::frmAbout(&panel_);
        frmAbout_ = about;
        about->Form_Load();
    }
    about->exec();
}

void ViewsHelp::mnuInstructions_Click() { ui::openHelpIndex(); }

void ViewsHelp::mnuWhatsThisHelp_Click() {
    links_.noteControls();
    ui::enterWhatsThisMode();
}

}  // namespace zelmor
