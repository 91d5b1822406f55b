// The control panel as a user meets it: caption, layout, menus, start-up state, the quit
// question, the command line and the window modes.

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "panel_fixture.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/twips.h"
#include "rules/version.h"

namespace zelmor::test {
namespace {

using toolkit::kNo;
using toolkit::kYes;

// Drives the whole control panel through its parts and checks what a user would see. A test first
// calls start, optionally with command-line arguments, to get a visible panel; menu items, keys
// and click handlers then act on it, and the results are read from the widgets, the recorded
// prompts, the device log and the programEnds counter. Questions are asked inside the triggering
// call, so an answer must be queued beforehand. Sizes are stated in twips, 15 to a pixel here.
class ControlPanelTest : public PanelTest {};

TEST_F(ControlPanelTest, CaptionShowsTitleVersionAndNotice) {
    start();
    // The pattern has no point between minor and revision, so 1, 0 and 0 read as v1.00. The notice
    // is filled in last, so percent digits in it cannot be taken as a place for a later argument.
    const QString expected = QStringLiteral("Zelmor v%1.%2%3 - %4")
                                 .arg(kVersionMajor)
                                 .arg(kVersionMinor)
                                 .arg(kVersionRevision)
                                 .arg(QString::fromUtf8(kLegalNotice));
    EXPECT_EQ(panel->windowTitle(), expected);
    // A fixed text as well, because the expected caption is built from the version constants and
    // would follow a change in them.
    EXPECT_TRUE(panel->windowTitle().startsWith("Zelmor v1.00 - "));
}

TEST_F(ControlPanelTest, StartsWithNothingOpenAndTheDeviceConfigured) {
    start();
    EXPECT_TRUE(panel->transport().openVideo().DeviceClosed);
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_EQ(panel->records().lastSettingsIndex(), -1);
    EXPECT_EQ(panel->transport().openVideo().StatusInterval, 200);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 0);
    ASSERT_TRUE(panel->display().frmDisplay()) << "the windowed display is loaded";
    EXPECT_FALSE(panel->display().frmDisplay()->isVisible());
    EXPECT_EQ(panel->display().ActiveDisplay(), panel->display().frmDisplay());
    EXPECT_FALSE(panel->transport().widgets().mciControl->Notify);
    EXPECT_FALSE(panel->transport().widgets().mciControl->Shareable);
    EXPECT_EQ(panel->transport().widgets().mciControl->updateInterval(), 200);
    EXPECT_EQ(panel->transport().widgets().mciControl->TimeFormat, 3);
    EXPECT_TRUE(panel->mousePress().released());
    EXPECT_FALSE(panel->rate().PlayingOnRateFocus());
    // The stopped state: the media control shows Play and not Pause.
    QStringList shown;
    // findChildren returns hidden buttons too, so visibility decides. The panel itself must be
    // showing, because a Qt child of a hidden window does not count as visible.
    for (const QToolButton* b :
         panel->transport().widgets().mciControl->findChildren<QToolButton*>()) {
        if (b->isVisible()) shown << b->accessibleName();
    }
    EXPECT_EQ(shown, QStringList({"Previous", "Play", "Back", "Step", "Next"}));
}

TEST_F(ControlPanelTest, ControlsStandAtTheirDesignPlacesInTwips) {
    start();
    struct Place {
        QWidget* control;
        int left, top, width, height;
    };
    const Place places[] = {
        {panel->marks().widgets().sldFrames, 0, 30, 6795, 255},
        {panel->marks().widgets().cmdIN, 1035, 300, 1440, 315},
        {panel->transport().widgets().mciControl, 30, 720, 1980, 510},
        {panel->playlist().widgets().lstFiles, 30, 1320, 5805, 1620},
        {panel->playlist().widgets().cmdDown, 6330, 2730, 450, 285},
        {panel->rate().widgets().txtFrameRate, 3630, 630, 555, 285},
    };
    const double tx = toolkit::twipsPerPixelX(), ty = toolkit::twipsPerPixelY();
    // The comparisons below need this scale: at 15 twips to a pixel each design value is a whole
    // number of pixels, such as 6795 for 453. Another scale could fail by rounding, so the test
    // stops here.
    ASSERT_EQ(tx, 15.0);
    for (const Place& p : places) {
        const QWidget* w = p.control;
        const QRect g = w->geometry();
        EXPECT_EQ(QRect(g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty),
                  QRect(p.left, p.top, p.width, p.height))
            << w->objectName().toStdString();
    }
    toolkit::FormGeometry form(panel.get());
    EXPECT_EQ(form.ScaleWidth(), 6810);
    EXPECT_EQ(form.ScaleHeight(), 3030);
    // PanelHeight is 660 twips, or 44 pixels, more than the inner height of 3030, so the two
    // cannot be swapped for one another.
    EXPECT_EQ(panel->modes().PanelHeight(), 3690);
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize()) << "the user cannot resize it";
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowMinimizeButtonHint);

    // Before a video is opened the numbers have no leading blank; opening one gives " 0 <- IN".
    EXPECT_EQ(panel->marks().widgets().cmdIN->text(), "0 <- IN");
    EXPECT_EQ(panel->marks().widgets().cmdOUT->text(), "OUT -> 0");
    EXPECT_EQ(panel->playlist().widgets().cmdBottom->text(), "Bot");
    EXPECT_TRUE(panel->rate().widgets().txtFrameRate->isReadOnly());
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->minimum(), -90);
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->maximum(), 90);
    EXPECT_EQ(panel->transport().widgets().sldVolume->value(), 500);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->selectionMode(),
              QAbstractItemView::ExtendedSelection);
}

TEST_F(ControlPanelTest, MenusHaveTheirCaptionsShortcutsAndMarks) {
    start();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        int checked;  // -1: no check mark
    };
    const Item items[] = {
        {"mnuOpenSettings", "&Open Settings...", QKeySequence("Ctrl+O"), -1},
        {"mnuSaveSettings", "&Save Settings", QKeySequence("Ctrl+S"), -1},
        {"mnuSaveSettingsAs", "Save Settings &As ...", QKeySequence("Ctrl+A"), -1},
        {"mnuAddFiles", "Add &Files...", QKeySequence("Ctrl+F"), -1},
        {"mnuExit", "E&xit", QKeySequence("Ctrl+X"), -1},
        {"mnuSeekPlay", "&Seek Play", QKeySequence("Ctrl+F1"), 0},
        {"mnuReversePlay", "&Reverse Play", QKeySequence("Ctrl+F2"), 0},
        {"mnuSequenceFiles", "Se&quence Files", QKeySequence("Ctrl+F3"), 1},
        {"mnuLoopFiles", "&Loop Files", QKeySequence("Ctrl+F4"), 1},
        {"mnuFullScreen", "Show &Full Screen", QKeySequence("Ctrl+F5"), 0},
        {"mnuConstantAspectRatio", "Constant &Aspect Ratio", QKeySequence("Ctrl+F6"), 0},
        {"mnuUseConstantSettings", "Use Constant Se&ttings", QKeySequence("Ctrl+F7"), 0},
        {"mnuUseConstantDisplay", "Use Constant &Display", QKeySequence("Ctrl+F8"), 0},
        {"mnuFullSizeControlPanel", "&Full Size Control Panel", QKeySequence("F2"), 1},
        {"mnuHideControlPanel", "&Hide Control Panel", QKeySequence("F3"), -1},
        {"mnuResetAVIDisplay", "&Reset Size of Video Display", QKeySequence("Ctrl+R"), -1},
        {"mnuWindowShowFileSettings", "&Show File Settings", QKeySequence("Ctrl+T"), -1},
        {"mnuInstructions", "&Instructions...", QKeySequence("F1"), -1},
        {"mnuAbout", "&About Zelmor...", QKeySequence(), -1},
        {"mnuWhatsThisHelp", "&?", QKeySequence(), -1},
    };
    for (const Item& it : items) {
        // Looked up by object name through all levels of the panel; a renamed or missing action
        // stops the test before the pointer is used.
        auto* a = panel->findChild<QAction*>(it.name);
        ASSERT_TRUE(a) << it.name;
        // The ampersand stays in an action's text and marks the access key, so moving it counts as
        // a changed caption.
        EXPECT_EQ(a->text(), it.caption) << it.name;
        EXPECT_EQ(a->shortcut(), it.shortcut) << it.name;
        EXPECT_EQ(a->isCheckable() ? int(a->isChecked()) : -1, it.checked) << it.name;
    }

    QStringList bar, settings;
    for (QAction* a : panel->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Settings", "&Window", "&Help", "&?"}));
    // Compared by object name because the separators have no caption to tell them apart, and their
    // places matter here.
    for (QAction* a : panel->findChild<QMenu*>("mnuSettings")->actions())
        settings << a->objectName();
    EXPECT_EQ(settings,
              QStringList({"mnuSeekPlay", "mnuReversePlay", "mnuSpacer4", "mnuSequenceFiles",
                           "mnuLoopFiles", "mnuSpacer5", "mnuFullScreen", "mnuConstantAspectRatio",
                           "mnuSpacer6", "mnuUseConstantSettings", "mnuUseConstantDisplay"}));
}

TEST_F(ControlPanelTest, QuitQuestionNoKeepsEverythingOpen) {
    start();
    panel->display().frmDisplay()->show();
    // The plus turns a captureless lambda into a plain function pointer. Two lambdas have
    // different types, and the braced list needs one common type.
    for (auto quit :
         {+[](frmControl& p) { p.mnuExit_Click(); }, +[](frmControl& p) { p.close(); }}) {
        messages.answer(kNo);
        quit(*panel);
        EXPECT_TRUE(panel->isVisible());
        ASSERT_TRUE(panel->display().frmDisplay());
        EXPECT_TRUE(panel->display().frmDisplay()->isVisible());
        EXPECT_FALSE(panel->quitting());
    }
    EXPECT_EQ(programEnds, 0);
    // One question for the menu item and one for closing the window, so neither way asks twice.
    ASSERT_EQ(messages.prompts().size(), 2u);
    for (const Prompt& p : messages.prompts()) {
        EXPECT_EQ(p.text, "Do you want to quit Zelmor?");
        EXPECT_EQ(p.title, "Hey, you're about to exit the program!!");
        EXPECT_EQ(p.flags, int{toolkit::kYesNo} | toolkit::kQuestion);
    }
}

TEST_F(ControlPanelTest, QuitQuestionYesClosesTheDeviceAndEveryWindow) {
    for (auto quit :
         {+[](frmControl& p) { p.mnuExit_Click(); }, +[](frmControl& p) { p.close(); }}) {
        // Started afresh in each pass, because the first yes ends the panel that the second way
        // needs.
        start();
        programEnds = 0;
        panel->display().frmDisplay()->show();
        // Emptied after the start, so a close found later was sent by the quit.
        media::MciSystem::instance().clearLog();
        messages.answer(kYes);
        quit(*panel);
        EXPECT_TRUE(panel->quitting());
        EXPECT_EQ(programEnds, 1);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(media::MciSystem::instance().log().contains("close"));
        EXPECT_TRUE(panel->display().frmDisplay() == nullptr) << "the windowed display is unloaded";
    }
}

TEST_F(ControlPanelTest, CommandLineListsVideoFilesWithoutOpeningThem) {
    // /p stands before the names, so it is taken as a switch and not listed. The blank inside a
    // name does not split it.
    start({"/p", path("ONE.AVI"), path("my clip.avi")});
    EXPECT_EQ(listTexts(), QStringList({path("ONE.AVI"), path("my clip.avi")}));
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_TRUE(panel->transport().openVideo().DeviceClosed);
    EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty());
}

TEST_F(ControlPanelTest, DoubleClickSwitchesBetweenFullAndCompact) {
    start();
    const int listTop = panel->playlist().widgets().lstFiles->geometry().top();
    panel->modes().Form_DblClick();
    // 1930 twips is 128.67 pixels, which no window can have, so both sides are compared after
    // conversion to pixels.
    EXPECT_EQ(toolkit::twipsToPixelsY(panel->modes().PanelHeight()), toolkit::twipsToPixelsY(1930));
    EXPECT_FALSE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());
    // The room left is bounded on both sides: the list starts at 1320 twips, 88 pixels, and the
    // media control ends at 720 + 510 = 1230 twips, 82 pixels, so the central area must be at
    // least 84 pixels high and below 88.
    EXPECT_LT(panel->centralWidget()->height(), listTop) << "the list is cut off";
    EXPECT_GE(panel->centralWidget()->height(), toolkit::twipsToPixelsY(1260))
        << "the upper controls stay whole";

    panel->modes().widgets().mnuFullSizeControlPanel->trigger();  // the menu item does the same
    EXPECT_EQ(panel->modes().PanelHeight(), 3690);
    EXPECT_TRUE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());

    panel->modes().setPanelHeight(3030);  // any other height counts as full size
    panel->modes().Form_DblClick();
    EXPECT_FALSE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());
}

TEST_F(ControlPanelTest, F2TogglesThePanelSize) {
    start();
    // Qt fires a window shortcut in the active window alone, so the key must wait for activation.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    QTest::keyClick(panel.get(), Qt::Key_F2);
    EXPECT_FALSE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());
    QTest::keyClick(panel.get(), Qt::Key_F2);
    EXPECT_TRUE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());
    EXPECT_EQ(panel->modes().PanelHeight(), 3690);
}

TEST_F(ControlPanelTest, HidingNeedsAVisibleDisplayWindow) {
    start();
    messages.answer(toolkit::kOk);
    panel->modes().mnuHideControlPanel_Click();
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, "Cannot hide when no AVI window open");
    EXPECT_EQ(messages.prompts()[0].title, "Zelmor");
    EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kOkOnly} | toolkit::kExclamation);

    // The element type is written out so that both loaders' results are held as plain widgets.
    // Both windows are loaded before the first pass, and the hide at the end of a pass lets the
    // next one show that its own display is enough.
    for (QWidget* display : std::initializer_list<QWidget*>{panel->display().LoadDisplay(),
                                                            panel->display().LoadDisplayFS()}) {
        display->show();
        panel->modes().mnuHideControlPanel_Click();
        EXPECT_FALSE(panel->isVisible());
        panel->modes().ToggleControlPanel();
        EXPECT_TRUE(panel->isVisible());
        display->hide();
    }
    // Still the one prompt from the refusal: the successful hides asked nothing.
    EXPECT_EQ(messages.prompts().size(), 1u);
}

TEST_F(ControlPanelTest, ToggleRestoresAMinimisedPanel) {
    start();
    // Qt counts a minimised window as visible, so the window state is what proves the restore.
    panel->showMinimized();
    panel->modes().ToggleControlPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->windowState() & Qt::WindowMinimized);
    // Measured once the panel is restored, as the reference for one hide and show.
    const double height = panel->modes().PanelHeight();
    panel->modes().ToggleControlPanel();
    EXPECT_FALSE(panel->isVisible());
    panel->modes().ToggleControlPanel();
    EXPECT_EQ(panel->modes().PanelHeight(), height) << "a hidden panel keeps its size";
}

}  // namespace
}  // namespace zelmor::test
