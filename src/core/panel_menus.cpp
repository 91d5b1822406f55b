// The control panel's menu bar: captions with access keys, shortcuts, initial check marks,
// and each item wired to its mnu*_Click handler.
//
// A check mark belongs to the handler: choosing an item never changes its mark by itself;
// the handlers that toggle a mark do so themselves, as when code calls them directly.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "core/frm_control.h"
#include "core/panel_parts.h"

namespace zelmor {

namespace {

using Handler = void (frmControl::*)();

// Adds items to one menu. Both pointers are borrowed, and the builder itself is needed only while
// the menu is being built: the connections it makes capture the form, the action and the handler,
// never the builder.
struct MenuBuilder {
    frmControl* form;
    QMenu* menu;

    // The checked argument has three cases: -1 gives a plain command, 0 a checkable item that
    // starts clear, and 1 one that starts marked. This form takes a member function of the panel
    // and passes it on, wrapped in a lambda, to the overload below; a lambda does not convert to a
    // member pointer, so the call cannot come back here.
    QAction* item(const char* name, const QString& caption, const QKeySequence& shortcut,
                  Handler handler, int checked = -1) {
        // The form is copied to a local so that the lambda holds that pointer. Naming the member
        // inside the lambda would capture the builder, which is gone by the time an item is
        // chosen.
        frmControl* f = form;
        return item(
            name, caption, shortcut, [f, handler] { (f->*handler)(); }, checked);
    }
    // An item whose handler belongs to a subsystem, reached when the item is chosen.
    QAction* item(const char* name, const QString& caption, const QKeySequence& shortcut,
                  std::function<void()> handler, int checked = -1) {
        // The menu owns the action, so callers may drop the returned pointer.
        auto* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // An empty key sequence leaves the item without a shortcut.
        a->setShortcut(shortcut);
        // The key works while the panel's window is active. Two enabled actions with the same key
        // would be ambiguous and neither would be triggered, so each key may be given out once.
        a->setShortcutContext(Qt::WindowShortcut);
        // Setting the first mark does not run the handler: setChecked emits toggled, while the
        // connection below listens to triggered.
        if (checked >= 0) {
            a->setCheckable(true);
            a->setChecked(checked == 1);
        }
        // With the form as context object, the connection ends when the form is destroyed. Since
        // setChecked does not emit triggered, neither the undo here nor a handler that sets marks
        // can start this lambda again.
        QObject::connect(a, &QAction::triggered, form, [a, handler] {
            // Undo the toolkit's own toggle: the handler owns the mark.
            if (a->isCheckable()) a->setChecked(!a->isChecked());
            // The handler sees the mark as it was before the choice. If Loop Files is marked and
            // chosen, Qt clears it, the line above marks it again, and the handler then decides
            // whether to clear it.
            handler();
        });
        return a;
    }
    QAction* spacer(const char* name) {
        auto* a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    }
};

// On macOS Qt takes this modifier to be the Command key.
QKeySequence ctrl(Qt::Key key) { return QKeySequence(Qt::CTRL | key); }

}  // namespace

// The subsystems receive these actions when they are constructed, so the menus come first. That
// works because the lambdas capture only the panel and look up settings_, playlist_ and the others
// when an item is chosen; those members must be in place before the user can reach the menus.
void frmControl::BuildMenus(PanelParts& parts) {
    // QMainWindow creates the bar on the first call and owns it.
    auto* bar = menuBar();

    // The menus, their separators, Save Frame As and Exit are the panel's own: nothing reads
    // them after they are built.
    QMenu* mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    MenuBuilder file{this, mnuFile};
    parts.settings.mnuOpenSettings =
        file.item("mnuOpenSettings", QStringLiteral("&Open Settings..."), ctrl(Qt::Key_O),
                  std::function<void()>([this] { settings_->mnuOpenSettings_Click(); }));
    parts.settings.mnuSaveSettings =
        file.item("mnuSaveSettings", QStringLiteral("&Save Settings"), ctrl(Qt::Key_S),
                  std::function<void()>([this] { settings_->mnuSaveSettings_Click(); }));
    parts.settings.mnuSaveSettingsAs =
        file.item("mnuSaveSettingsAs", QStringLiteral("Save Settings &As ..."), ctrl(Qt::Key_A),
                  std::function<void()>([this] { settings_->mnuSaveSettingsAs_Click(); }));
    // This item and Exit pass a member function because the panel itself handles them; the other
    // items of this menu go to a subsystem.
    file.item("mnuSaveFrameAs", QStringLiteral("Save &Frame As..."), QKeySequence(),
              &frmControl::mnuSaveFrameAs_Click);
    file.spacer("mnuSpacer1");
    parts.playlist.mnuAddFiles =
        file.item("mnuAddFiles", QStringLiteral("Add &Files..."), ctrl(Qt::Key_F),
                  std::function<void()>([this] { playlist_->mnuAddFiles_Click(); }));
    file.spacer("mnuSpacer2");
    file.item("mnuExit", QStringLiteral("E&xit"), ctrl(Qt::Key_X), &frmControl::mnuExit_Click);

    QMenu* mnuSettings = bar->addMenu(QStringLiteral("&Settings"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    MenuBuilder settings{this, mnuSettings};
    // The marks in this menu are independent, as no action group joins them. Where choosing one
    // should change another, a handler has to do it.
    parts.step.mnuSeekPlay =
        settings.item("mnuSeekPlay", QStringLiteral("&Seek Play"), ctrl(Qt::Key_F1),
                      std::function<void()>([this] { step_->mnuSeekPlay_Click(); }), 0);
    parts.rate.mnuReversePlay =
        settings.item("mnuReversePlay", QStringLiteral("&Reverse Play"), ctrl(Qt::Key_F2),
                      std::function<void()>([this] { rate_->mnuReversePlay_Click(); }), 0);
    settings.spacer("mnuSpacer4");
    // PlayFile reads this mark at the end of the marked range, and it counts only when more than
    // one file is selected. Then the search for the next file starts at CurrentIndex + 1; with 2
    // current, that is at 3.
    parts.transport.mnuSequenceFiles =
        settings.item("mnuSequenceFiles", QStringLiteral("Se&quence Files"), ctrl(Qt::Key_F3),
                      std::function<void()>([this] { transport_->mnuSequenceFiles_Click(); }), 1);
    // With this mark clear, PlayFile stops when the search finds no further file (-1). With it
    // set, the search starts again at 0, or, when files are not being sequenced, the current file
    // plays again.
    parts.transport.mnuLoopFiles =
        settings.item("mnuLoopFiles", QStringLiteral("&Loop Files"), ctrl(Qt::Key_F4),
                      std::function<void()>([this] { transport_->mnuLoopFiles_Click(); }), 1);
    settings.spacer("mnuSpacer5");
    parts.display.mnuFullScreen =
        settings.item("mnuFullScreen", QStringLiteral("Show &Full Screen"), ctrl(Qt::Key_F5),
                      std::function<void()>([this] { display_->mnuFullScreen_Click(); }), 0);
    parts.display.mnuConstantAspectRatio = settings.item(
        "mnuConstantAspectRatio", QStringLiteral("Constant &Aspect Ratio"), ctrl(Qt::Key_F6),
        std::function<void()>([this] { display_->mnuConstantAspectRatio_Click(); }), 0);
    settings.spacer("mnuSpacer6");
    parts.settings.mnuUseConstantSettings = settings.item(
        "mnuUseConstantSettings", QStringLiteral("Use Constant Se&ttings"), ctrl(Qt::Key_F7),
        std::function<void()>([this] { settings_->mnuUseConstantSettings_Click(); }), 0);
    parts.settings.mnuUseConstantDisplay = settings.item(
        "mnuUseConstantDisplay", QStringLiteral("Use Constant &Display"), ctrl(Qt::Key_F8),
        std::function<void()>([this] { settings_->mnuUseConstantDisplay_Click(); }), 0);

    QMenu* mnuWindow = bar->addMenu(QStringLiteral("&Window"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    MenuBuilder window{this, mnuWindow};
    // The bare function keys of this menu and Help do not clash with the Settings menu: F2 here
    // and Ctrl+F2 for Reverse Play are different key sequences.
    parts.modes.mnuFullSizeControlPanel =
        window.item("mnuFullSizeControlPanel", QStringLiteral("&Full Size Control Panel"),
                    QKeySequence(Qt::Key_F2),
                    std::function<void()>([this] { modes_->mnuFullSizeControlPanel_Click(); }), 1);
    // No checked argument, so this is a plain command, unlike the marked item above it.
    parts.modes.mnuHideControlPanel = window.item(
        "mnuHideControlPanel", QStringLiteral("&Hide Control Panel"), QKeySequence(Qt::Key_F3),
        std::function<void()>([this] { modes_->mnuHideControlPanel_Click(); }));
    window.spacer("mnuSpacer3");
    parts.display.mnuResetAVIDisplay = window.item(
        "mnuResetAVIDisplay", QStringLiteral("&Reset Size of Video Display"), ctrl(Qt::Key_R),
        std::function<void()>([this] { display_->mnuResetAVIDisplay_Click(); }));
    window.spacer("mnuSpacer7");
    parts.views.mnuWindowShowFileSettings = window.item(
        "mnuWindowShowFileSettings", QStringLiteral("&Show File Settings"), ctrl(Qt::Key_T),
        std::function<void()>([this] { views_->mnuWindowShowFileSettings_Click(); }));

    QMenu* mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    MenuBuilder help{this, mnuHelp};
    parts.views.mnuInstructions =
        help.item("mnuInstructions", QStringLiteral("&Instructions..."), QKeySequence(Qt::Key_F1),
                  std::function<void()>([this] { views_->mnuInstructions_Click(); }));
    parts.views.mnuAbout = help.item("mnuAbout", QStringLiteral("&About Zelmor..."), QKeySequence(),
                                     std::function<void()>([this] { views_->mnuAbout_Click(); }));

    // "&?" is an item of the bar itself.
    QAction* whatsThis = bar->addAction(QStringLiteral("&?"));
    whatsThis->setObjectName(QStringLiteral("mnuWhatsThisHelp"));
    connect(whatsThis, &QAction::triggered, this, [this] { views_->mnuWhatsThisHelp_Click(); });
    parts.views.mnuWhatsThisHelp = whatsThis;
}

}  // namespace zelmor
