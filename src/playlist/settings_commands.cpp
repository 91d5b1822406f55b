// The settings commands of the "&File" menu and the two constant modes of the "&Settings"
// menu. The settings dialog's file name is the current settings file.

#include <QAction>
#include <QFileInfo>
#include <utility>

#include "playlist/file_settings.h"
#include "playlist/format/file_names.h"
#include "playlist/play_list.h"
#include "playlist/settings_files.h"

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

SettingsFiles::SettingsFiles(const SettingsFilesWidgets& widgets, const PlayList& playlist,
                             SettingsFilesLinks links)
    : w_(widgets), playlist_(playlist), links_(std::move(links)) {}

bool SettingsFiles::constantDisplay() const { return w_.mnuUseConstantDisplay->isChecked(); }
bool SettingsFiles::constantSettings() const { return w_.mnuUseConstantSettings->isChecked(); }
void SettingsFiles::setConstantSettings(bool on) { w_.mnuUseConstantSettings->setChecked(on); }
void SettingsFiles::setConstantDisplay(bool on) { w_.mnuUseConstantDisplay->setChecked(on); }

void SettingsFiles::mnuOpenSettings_Click() {
    links_.StopFile();
    prepareSettingsDialog(cdgSettings_, QStringLiteral("Open an Zelmor Settings File"), false);
    const QString chosen = chooseSettingsFile(cdgSettings_);
    if (chosen.isEmpty()) return;
    if (LoadSettings(chosen)) cdgSettings_.fileName = chosen;
}

void SettingsFiles::mnuSaveSettingsAs_Click() {
    links_.StopFile();
    prepareSettingsDialog(cdgSettings_, QStringLiteral("Save an Zelmor Settings File"), true);
    const QString chosen = chooseSettingsFile(cdgSettings_);
    if (chosen.isEmpty()) return;
    const QString target = playlist::settingsSaveName(chosen);
    if (!mayReplace(target)) return;  // the current settings file stays as it was
    cdgSettings_.fileName = target;
    mnuSaveSettings_Click();
}

// Both modes: flip the mark, show it, and open the current file again under the new mode.
void SettingsFiles::toggleMode(QAction* mode) {
    mode->setChecked(!mode->isChecked());
    links_.UpdateStatusBar();
    if (playlist_.currentIndex() < 0) return;
    links_.StopFile();
    links_.OpenFile();
}

void SettingsFiles::mnuUseConstantSettings_Click() { toggleMode(w_.mnuUseConstantSettings); }

void SettingsFiles::mnuUseConstantDisplay_Click() { toggleMode(w_.mnuUseConstantDisplay); }

}  // namespace zelmor
