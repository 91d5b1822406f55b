// The settings commands of the "&File" menu and the two constant modes of the "&Settings"
// menu. The settings dialog's file name is the current settings file.

#include <QAction>
#include <QFileInfo>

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

// The name rules turn the chosen name into another one (movie.avi -> movie.Zelmor), which the
// dialog never saw, so the dialog cannot ask before that file is replaced: ask here.
bool mayReplace(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return toolkit::messages().msgBox(
               QStringLiteral("%1 already exists. Do you want to replace it?").arg(path),
               int{toolkit::kYesNo} | toolkit::kQuestion,
               QStringLiteral("Hey, you're about to replace a settings file!!")) == toolkit::kYes;
}

}  // namespace

void frmControl::mnuOpenSettings_Click() {
    transport_->StopFile();
    prepareSettingsDialog(cdgSettings, QStringLiteral("Open an Zelmor Settings File"), false);
    const QString chosen = chooseSettingsFile(cdgSettings);
    if (chosen.isEmpty()) return;
    if (LoadSettings(chosen)) cdgSettings.fileName = chosen;
}

void frmControl::mnuSaveSettingsAs_Click() {
    transport_->StopFile();
    prepareSettingsDialog(cdgSettings, QStringLiteral("Save an Zelmor Settings File"), true);
    const QString chosen = chooseSettingsFile(cdgSettings);
    if (chosen.isEmpty()) return;
    const QString target = playlist::settingsSaveName(chosen);
    if (!mayReplace(target)) return;  // the current settings file stays as it was
    cdgSettings.fileName = target;
    mnuSaveSettings_Click();
}

namespace {

// Both modes: flip the mark, show it, and open the current file again under the new mode.
void toggleMode(frmControl& f, QAction* mode) {
    mode->setChecked(!mode->isChecked());
    f.statusKeys().UpdateStatusBar();
    if (f.state.CurrentIndex < 0) return;
    f.transport().StopFile();
    f.OpenFile();
}

}  // namespace

void frmControl::mnuUseConstantSettings_Click() { toggleMode(*this, mnuUseConstantSettings); }

void frmControl::mnuUseConstantDisplay_Click() { toggleMode(*this, mnuUseConstantDisplay); }

}  // namespace zelmor
