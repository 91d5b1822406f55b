#pragma once
// Views and help: the file settings view, the about box, the help's contents and what's-this
// mode of the control panel. The view is its own top-level window, discarded when closed, so
// each showing loads fresh contents; the about box is loaded at its first showing and stays
// loaded. UI thread only.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "playlist/format/settings_format.h"
#include "ui/frm_settings.h"

class QAction;

namespace zelmor {

class PlayList;
class Records;

// The menu items of the views: the Window menu's Show File Settings, the Help menu and the
// menu bar's own "&?".
struct ViewsWidgets {
    QAction* mnuWindowShowFileSettings = nullptr;
    QAction* mnuInstructions = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuWhatsThisHelp = nullptr;
};

// The calls the views make into the control panel, set by it. Each runs inside its caller.
struct ViewsLinks {
    // What a settings file saved now would store (the view's additional block).
    std::function<playlist::SettingsSnapshot()> snapshot;
    // Gives every control of the panel its what's-this note (the panel owns the layout).
    std::function<void()> noteControls;
};

// What the settings view reads: the play list and the records.
struct ViewedPanel {
    const Records& records;
    const PlayList& playlist;
};

class ViewsHelp {
  public:
    // `panel`: the control panel, whose caption the about box copies and which owns it.
    ViewsHelp(QWidget& panel, const ViewsWidgets& widgets, ViewedPanel viewed, ViewsLinks links);
    ~ViewsHelp();  // the windows still loaded go with the panel

    void mnuWindowShowFileSettings_Click();
    // Modal: returns once the box is closed or hidden.
    void mnuAbout_Click();
    void mnuInstructions_Click();
    void mnuWhatsThisHelp_Click();

    // Closes and unloads the about box and then the settings view, as quitting does.
    void unloadWindows();

    // Null until loaded; the view becomes null when it is closed.
    const QPointer<QWidget>& frmSettings() const { return frmSettings_; }
    const QPointer<QWidget>& frmAbout() const { return frmAbout_; }

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const ViewsWidgets& widgets() const { return w_; }

  private:
    QWidget& panel_;
    ViewsWidgets w_;
    ViewedPanel viewed_;
    ViewsLinks links_;
    QPointer<QWidget> frmSettings_;
    QPointer<QWidget> frmAbout_;
};

}  // namespace zelmor
