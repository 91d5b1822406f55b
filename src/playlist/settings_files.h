#pragma once
// Settings files: the settings commands of the "&File" menu, the two constant modes of the
// "&Settings" menu and the settings-file dialog. The dialog's file name is the current
// settings file ("" until one was opened, saved or named on the command line); only a file
// read whole becomes it, so "Save Settings" never overwrites a file that is not a settings
// file or whose tail was not loaded. UI thread only.

#include <functional>
#include <memory>

#include "platform/toolkit/services.h"
#include "playlist/format/settings_format.h"

class QAction;

namespace zelmor {

class PlayList;

// The menu items the settings files own; built with the panel's menus. The two modes are
// check marks: read isChecked().
struct SettingsFilesWidgets {
    QAction* mnuOpenSettings = nullptr;
    QAction* mnuSaveSettings = nullptr;
    QAction* mnuSaveSettingsAs = nullptr;
    QAction* mnuUseConstantSettings = nullptr;
    QAction* mnuUseConstantDisplay = nullptr;
};

// The calls the settings files make into the control panel, set by it. Each runs inside
// its caller.
struct SettingsFilesLinks {
    std::function<void()> StopFile;
    std::function<void()> OpenFile;
    std::function<void()> UpdateStatusBar;
    // What a file saved now would store.
    std::function<playlist::SettingsSnapshot()> snapshot;
    // Applies each action of a file being read to the panel before the next line is read.
    std::function<std::unique_ptr<playlist::SettingsSink>()> makeSink;
    // Brings the panel and the windowed display back onto their screens after a read.
    std::function<void()> keepWindowsOnScreen;
};

class SettingsFiles {
  public:
    // `playlist`: whose open entry a change of mode opens again.
    SettingsFiles(const SettingsFilesWidgets& widgets, const PlayList& playlist,
                  SettingsFilesLinks links);

    void mnuOpenSettings_Click();
    void mnuSaveSettings_Click();
    void mnuSaveSettingsAs_Click();
    void OpenSettings(const QString& path);
    // OpenSettings, telling whether the whole file was read.
    bool LoadSettings(const QString& path);
    // Flip the mode's mark, show it, and open the current file again under the new mode.
    void mnuUseConstantSettings_Click();
    void mnuUseConstantDisplay_Click();

    // The settings-file dialog: its settings outlive each use.
    toolkit::FileDialogRequest& cdgSettings() { return cdgSettings_; }
    // Use Constant &Display is checked: window sizes and the aspect setting stay out of the
    // records.
    bool constantDisplay() const;
    // Use Constant Se&ttings is checked: the controls' values stay out of the records.
    bool constantSettings() const;
    // Set the mode's mark only; no handler runs (the open file is not opened again).
    void setConstantSettings(bool on);
    void setConstantDisplay(bool on);

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const SettingsFilesWidgets& widgets() const { return w_; }

  private:
    void toggleMode(QAction* mode);

    SettingsFilesWidgets w_;
    const PlayList& playlist_;
    SettingsFilesLinks links_;
    toolkit::FileDialogRequest cdgSettings_;
};

}  // namespace zelmor
