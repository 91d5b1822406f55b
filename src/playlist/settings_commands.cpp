// The settings commands of the "&File" menu and the two constant modes of the "&Settings"
// menu. The settings dialog's file name is the current settings file.

#include <QAction>

#include "core/frm_control.h"
#include "playlist/format/file_names.h"

namespace zelmor {

namespace {

void prepareSettingsDialog(toolkit::FileDialogRequest& dialog, const QString& title, bool save) {
    dialog.title = title;
    dialog.filter = QStringLiteral("Zelmor Files (*.Zelmor)|*.Zelmor");
    dialog.defaultExtension = QStringLiteral("Zelmor");
    dialog.multiSelect = false;
    dialog.save = save;
}

// The file the user chose, or "" after Cancel (which says nothing).
QString chooseSettingsFile(toolkit::FileDialogRequest& dialog) {
    const toolkit::FileDialogResult result = toolkit::fileDialogs().show(dialog);
    if (result.cancelled || result.files.isEmpty()) return {};
    return result.files.front();
}

}  // namespace

void frmControl::mnuOpenSettings_Click() {
    StopFile();
    prepareSettingsDialog(cdgSettings, QStringLiteral("Open an Zelmor Settings File"), false);
    const QString chosen = chooseSettingsFile(cdgSettings);
    if (chosen.isEmpty()) return;
    if (LoadSettings(chosen)) cdgSettings.fileName = chosen;
}

void frmControl::mnuSaveSettingsAs_Click() {
    StopFile();
    prepareSettingsDialog(cdgSettings, QStringLiteral("Save an Zelmor Settings File"), true);
    const QString chosen = chooseSettingsFile(cdgSettings);
    if (chosen.isEmpty()) return;
    cdgSettings.fileName = playlist::settingsSaveName(chosen);
    mnuSaveSettings_Click();
}

namespace {

// Both modes: flip the mark, show it, and open the current file again under the new mode.
void toggleMode(frmControl& f, QAction* mode) {
    mode->setChecked(!mode->isChecked());
    f.UpdateStatusBar();
    if (f.state.CurrentIndex < 0) return;
    f.StopFile();
    f.OpenFile();
}

}  // namespace

void frmControl::mnuUseConstantSettings_Click() { toggleMode(*this, mnuUseConstantSettings); }

void frmControl::mnuUseConstantDisplay_Click() { toggleMode(*this, mnuUseConstantDisplay); }

}  // namespace zelmor
