// The settings view, the about box and help as the control panel opens them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "core/frm_control.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/help_viewer.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/twips.h"
#include "scripted_services.h"
#include "test_env.h"
#include "ui/frm_about.h"
#include "ui/frm_settings.h"
#include "ui/help_file.h"
#include "ui/whats_this.h"

using namespace zelmor;

namespace {

// The order counts as much as the names, because the tests compare whole lists. The fixed keys
// come first, then the FPS group, then the window size, the last two only under the conditions
// tested below.
const QStringList kFixedKeys{"Sequence",        "Loop",           "FullScreen",  "ConstantSettings",
                             "ConstantDisplay", "ControlTop",     "ControlLeft", "ControlHeight",
                             "ControlState",    "ControlVisible", "DisplayTop",  "DisplayLeft",
                             "DisplayState"};
const QStringList kFpsKeys{"FPS", "Step", "Seek", "Sound", "Volume"};
const QStringList kWinKeys{"WinWidth", "WinHeight", "AspectRatio"};

// Loads a fresh control panel for each test, with the source tree's help and scripted message
// boxes. messages_ is declared before panel_, so it is in place before the panel is built and
// outlives it; a box raised while the panel is built or destroyed still reaches the script.
class PanelHelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedHelp_ = ui::HelpFile();
        ui::HelpFile() = QStringLiteral(ZELMOR_HELP_DIR "/index.html");
        messages_.autoOk = true;  // opening the never-existing videos below reports errors
        // Set before Form_Load, so that the panel has an end-of-program callback from the start,
        // one that does nothing here.
        panel_.onEndProgram = [] {};
        panel_.Form_Load();
        panel_.show();
        ASSERT_TRUE(test::waitFor([&] { return panel_.isVisible(); }));
    }
    void TearDown() override {
        toolkit::closeHelp();
        // What's This mode belongs to the whole application and would otherwise carry over into
        // the next test.
        if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
        ui::HelpFile() = savedHelp_;
    }

    // Goes through the menu handler, so a view that is already open comes back as it is, with its
    // old contents. The result is null if no settings view is loaded, and it must not be used once
    // the view has been closed.
    ui::frmSettings* showView() {
        panel_.views().mnuWindowShowFileSettings_Click();
        return dynamic_cast<ui::frmSettings*>(panel_.views().frmSettings().data());
    }
    // The additional block as key -> value, in order.
    static std::vector<std::pair<QString, QString>> block(const ui::frmSettings& view) {
        std::vector<std::pair<QString, QString>> out;
        // Row 0 is passed over, and the search stops at the title row or at the end of the grid.
        int r = 1;
        while (r < view.Rows() && view.TextMatrix(r, 0) != "Additional Information") ++r;
        // The first step skips the title row itself. If the title was not found, r is already past
        // the last row and the result stays empty.
        for (++r; r < view.Rows(); ++r)
            out.emplace_back(view.TextMatrix(r, 0), view.TextMatrix(r, 1));
        return out;
    }
    static QStringList keys(const ui::frmSettings& view) {
        QStringList out;
        for (const auto& [k, v] : block(view)) out << k;
        return out;
    }
    static QString value(const ui::frmSettings& view, const QString& key) {
        for (const auto& [k, v] : block(view))
            if (k == key) return v;
        // A marker that can't be mistaken for a key whose value is empty.
        return "<absent>";
    }

    test::ScriptedMessages messages_;
    frmControl panel_;
    QString savedHelp_;
};

}  // namespace

TEST_F(PanelHelpTest, EmptyListShowsTitlesAndTheWholeAdditionalBlock) {
    ui::frmSettings* view = showView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->TextMatrix(1, 0), "File Information");
    EXPECT_EQ(view->TextMatrix(2, 0), "");
    EXPECT_EQ(view->TextMatrix(3, 0), "Additional Information");
    EXPECT_EQ(keys(*view), kFixedKeys + kFpsKeys);  // nothing selected: the FPS group too

    toolkit::FormGeometry geometry(&panel_);
    // DisplayTop and DisplayLeft are taken from the view itself, so for these two only their
    // presence and place in the order are checked. The other values are compared in full.
    const std::vector<std::pair<QString, QString>> expected{
        {"Sequence", "True"},
        {"Loop", "True"},
        {"FullScreen", "False"},
        {"ConstantSettings", "False"},
        {"ConstantDisplay", "False"},
        {"ControlTop", QString::number(geometry.Top())},
        {"ControlLeft", QString::number(geometry.Left())},
        {"ControlHeight", QString::number(panel_.modes().PanelHeight())},
        {"ControlState", "0"},
        {"ControlVisible", "True"},
        {"DisplayTop", value(*view, "DisplayTop")},
        {"DisplayLeft", value(*view, "DisplayLeft")},
        {"DisplayState", "0"},
        {"FPS", "0"},
        {"Step", "1"},
        {"Seek", "False"},
        {"Sound", "True"},
        {"Volume", "500"}};
    EXPECT_EQ(block(*view), expected);
    // The view opens 400 twips right of and below the panel. At 15 twips to the pixel that is
    // 26.67 pixels, so a window on whole pixels stands at 390 or 405, and a tolerance of one pixel
    // takes in both.
    EXPECT_NEAR(toolkit::FormGeometry(view).Left(), geometry.Left() + 400, 15);
    EXPECT_NEAR(toolkit::FormGeometry(view).Top(), geometry.Top() + 400, 15);
}

TEST_F(PanelHelpTest, NeverOpenedFileShowsItsDefaultRecord) {
    panel_.playlist().AddFileToList("/videos/never opened.avi");
    ui::frmSettings* view = showView();
    QStringList row;
    // File rows start at row 2, under the title in row 1, and fill twelve cells. With one file the
    // blank row moves to 3 and the additional title to 4.
    for (int c = 0; c < 12; ++c) row << view->TextMatrix(2, c);
    EXPECT_EQ(row, (QStringList{"/videos/never opened.avi", "NONE", "0", "False", "0", "0", "True",
                                "500", "0", "0", "True", "False"}));
    EXPECT_EQ(view->TextMatrix(3, 0), "");
    EXPECT_EQ(view->TextMatrix(4, 0), "Additional Information");
}

// The Frame Rate cell is the record's rate text as stored: four characters, blank padded.
TEST_F(PanelHelpTest, FrameRateCellShowsTheStoredFourCharacters) {
    // The samples cover a short text, a sign, one that fills all four characters and one that is
    // no plain number: "7" must come back with three blanks after it, "12.5" unchanged.
    const char* const rates[] = {"7", "-15", "12.5", "/4"};
    for (const char* rate : rates) {
        panel_.playlist().AddFileToList(QStringLiteral("/videos/%1.avi").arg(rate));
        // The entry just added is the last one, at ListCount() - 1, and its ItemData leads to its
        // record.
        panel_.records()
            .record(panel_.playlist().widgets().lstFiles->ItemData(
                panel_.playlist().widgets().lstFiles->ListCount() - 1))
            ->setFrameRate(rate);
    }
    // Opened only after every rate is set, because an open view does not pick up later changes.
    ui::frmSettings* view = showView();
    // Four files take rows 2 to 5 in the order they were added.
    EXPECT_EQ(QStringList({view->TextMatrix(2, 1), view->TextMatrix(3, 1), view->TextMatrix(4, 1),
                           view->TextMatrix(5, 1)}),
              QStringList({"7   ", "-15 ", "12.5", "/4  "}));
}

TEST_F(PanelHelpTest, AdditionalBlockFollowsTheSettingsFileConditions) {
    struct Case {
        bool select, constantSettings, constantDisplay, fullScreen;
        QStringList expected;
    };
    // The FPS group shows when nothing is selected or constant settings are on. The window size
    // needs all three: a selected entry, constant display on and full screen off. The fifth case
    // meets both conditions and fixes the order of the two groups.
    const Case cases[] = {
        {false, false, false, false, kFixedKeys + kFpsKeys},
        {true, false, false, false, kFixedKeys},
        {true, true, false, false, kFixedKeys + kFpsKeys},
        {true, false, true, false, kFixedKeys + kWinKeys},
        {true, true, true, false, kFixedKeys + kFpsKeys + kWinKeys},
        {true, false, true, true, kFixedKeys},               // full screen: no window size
        {false, false, true, false, kFixedKeys + kFpsKeys},  // nothing selected: no window size
    };
    panel_.playlist().AddFileToList("/videos/a.avi");
    for (const Case& c : cases) {
        // All four switches are set in each round, since the panel is shared and would otherwise
        // keep the state of the case before.
        panel_.playlist().widgets().lstFiles->setSelected(0, c.select);
        panel_.settingsFiles().widgets().mnuUseConstantSettings->setChecked(c.constantSettings);
        panel_.settingsFiles().widgets().mnuUseConstantDisplay->setChecked(c.constantDisplay);
        panel_.display().widgets().mnuFullScreen->setChecked(c.fullScreen);
        ui::frmSettings* view = showView();
        // A failure prints the four switches as digits: 1010 is an entry selected with constant
        // display on.
        EXPECT_EQ(keys(*view), c.expected)
            << c.select << c.constantSettings << c.constantDisplay << c.fullScreen;
        if (c.expected.contains("WinWidth")) {
            // The size shown is the client area of the display in use, without the window frame.
            toolkit::FormGeometry active(panel_.display().ActiveDisplay());
            EXPECT_EQ(value(*view, "WinWidth"), QString::number(active.ScaleWidth()));
            EXPECT_EQ(value(*view, "WinHeight"), QString::number(active.ScaleHeight()));
        }
        view->close();
        // The next round must wait until the old view is gone, or showView would return it with
        // the previous case's keys.
        ASSERT_TRUE(test::waitFor([&] { return panel_.views().frmSettings().isNull(); }));
    }
}

TEST_F(PanelHelpTest, ViewLoadsOnceUntilClosedThenShowsFreshContents) {
    ui::frmSettings* view = showView();
    // Kept from the empty list, to show below that adding a file leaves the open view alone and
    // that a newly loaded one has exactly one row more.
    const int rows = view->Rows();
    panel_.playlist().AddFileToList("/videos/later.avi");
    EXPECT_EQ(showView(), view);  // only brought forward
    EXPECT_EQ(view->Rows(), rows);

    view->close();
    ASSERT_TRUE(test::waitFor([&] { return panel_.views().frmSettings().isNull(); }));
    ui::frmSettings* fresh = showView();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Rows(), rows + 1);
    EXPECT_EQ(fresh->TextMatrix(2, 0), "/videos/later.avi");
}

TEST_F(PanelHelpTest, MinimisedPanelIsMeasuredInTheNormalStateAndMinimisedAgain) {
    toolkit::FormGeometry geometry(&panel_);
    // Read while the panel is still in its normal state; these are the numbers the view must show
    // although the panel is minimised when it opens.
    const QString top = QString::number(geometry.Top());
    const QString left = QString::number(geometry.Left());
    geometry.setWindowState(toolkit::kMinimized);
    ui::frmSettings* view = showView();
    EXPECT_EQ(value(*view, "ControlTop"), top);
    EXPECT_EQ(value(*view, "ControlLeft"), left);
    EXPECT_EQ(value(*view, "ControlState"), "1");
    // Measuring may restore the panel for a moment, but it has to end up minimised as before.
    EXPECT_EQ(geometry.WindowState(), toolkit::kMinimized);
}

TEST_F(PanelHelpTest, AboutBoxIsModalKeepsItsFirstCaptionAndOpensTheHelp) {
    const QString first = panel_.windowTitle();
    ASSERT_FALSE(first.isEmpty());
    struct Seen {
        bool visible = false, modal = false;
        QString title;
        QString helpPage;
    };
    auto openAndClose = [&](bool askForHelp) {
        Seen seen;
        // Queued before the box opens, because the menu call below blocks until the box is hidden.
        // The timer fires inside the box's own event loop, and seen can be captured by reference
        // since the call has not returned by then.
        QTimer::singleShot(0, [&] {
            auto* about = dynamic_cast<ui::frmAbout*>(panel_.views().frmAbout().data());
            if (!about) return;
            seen.visible = about->isVisible();
            seen.modal = about->isModal();
            seen.title = about->lblTitle->text();
            if (askForHelp) {
                about->cmdInstructions->click();
                if (toolkit::helpViewer())
                    seen.helpPage = toolkit::helpViewer()->browser()->source().fileName();
            }
            // This click lets the blocked menu call return; without it the test would hang.
            about->cmdClose->click();
        });
        panel_.views().mnuAbout_Click();  // returns once the box is hidden
        return seen;
    };

    const Seen once = openAndClose(true);
    EXPECT_TRUE(once.visible);
    EXPECT_TRUE(once.modal);
    EXPECT_EQ(once.title, first);
    EXPECT_EQ(once.helpPage, "index.html");
    // The box is only hidden by its close button, so the pointer is still there to inspect, and
    // the second opening must give the same one.
    auto* about = dynamic_cast<ui::frmAbout*>(panel_.views().frmAbout().data());
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Zelmor");
    EXPECT_TRUE(about->lblCreationDate->text().contains(QStringLiteral(ZELMOR_RELEASE_DATE)));
    // Below the design's lines: the libraries in use and the licence. Every text, the bold
    // title too, ends well before the box's right edge.
    const QString versions = about->lblVersions->text();
    EXPECT_TRUE(versions.startsWith(QStringLiteral("Qt ") + qVersion())) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QStringLiteral("FFmpeg ") +
                                  QString::fromStdString(media::ffmpegVersion())));
    EXPECT_TRUE(versions.contains("Licence: GPL-3.0-or-later"));
    EXPECT_GE(about->lblVersions->y(), about->cmdClose->geometry().bottom());
    EXPECT_LE(about->lblVersions->geometry().bottom(), about->height());
    for (const QLabel* label : {about->lblTitle, about->lblCreationDate, about->lblVersions}) {
        // Measured with the label's own font from its left edge; at least 8 pixels must remain
        // before the edge of the box.
        const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(textEnd + 8, about->width()) << label->text().toStdString();
        // The label itself must be wide enough too, or its text would be cut off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }

    // The title text was taken over when the box was first opened, so a new caption on the panel
    // must not reach it.
    panel_.setWindowTitle("A caption changed later");
    const Seen twice = openAndClose(false);
    EXPECT_EQ(twice.title, first);
    EXPECT_EQ(panel_.views().frmAbout().data(), about);  // the same, still loaded box
}

// The box keeps the control panel waiting, but the help it opened takes the user's clicks.
TEST_F(PanelHelpTest, HelpOpenedFromTheAboutBoxTakesClicksWhileTheBoxIsOpen) {
    QString pageAfterClick;
    // As above, the steps are queued first and run while the menu call is blocked by the open box.
    QTimer::singleShot(0, [&] {
        auto* about = dynamic_cast<ui::frmAbout*>(panel_.views().frmAbout().data());
        if (!about) return;
        about->cmdInstructions->click();
        if (toolkit::HelpViewer* viewer = toolkit::helpViewer()) {
            // Moves away from the contents page, so that finding index.html afterwards proves the
            // click arrived. If the viewer is never exposed, pageAfterClick stays empty and the
            // final check fails.
            viewer->showTopic("keys.html");
            if (QTest::qWaitForWindowExposed(viewer)) {
                // Through the window system, where a modal box would hold the click back.
                QWidget* home =
                    viewer->findChild<QToolBar*>()->widgetForAction(viewer->contentsAction());
                // The click goes to the top-level window, so the button's centre has to be given
                // in the viewer's coordinates.
                const QPoint at = home->mapTo(viewer, home->rect().center());
                QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
                pageAfterClick = viewer->browser()->source().fileName();
            }
        }
        // Reached whether or not the help opened, so a failure there can't leave the menu call
        // blocked.
        about->cmdClose->click();
    });
    panel_.views().mnuAbout_Click();
    EXPECT_EQ(pageAfterClick, "index.html");
}

TEST_F(PanelHelpTest, F1OpensTheHelpIndex) {
    // The key binding and the action's effect are checked apart, so the test needs no keyboard
    // focus.
    EXPECT_EQ(panel_.views().widgets().mnuInstructions->shortcut(), QKeySequence(Qt::Key_F1));
    panel_.views().widgets().mnuInstructions->trigger();
    ASSERT_NE(toolkit::helpViewer(), nullptr);
    EXPECT_EQ(toolkit::helpViewer()->browser()->source().fileName(), "index.html");
}

TEST_F(PanelHelpTest, WhatsThisModeGivesEveryControlANoteWithAnExistingTopic) {
    panel_.views().mnuWhatsThisHelp_Click();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    const QList<QWidget*> controls{
        panel_.marks().widgets().sldFrames,       panel_.marks().widgets().cmdIN,
        panel_.marks().widgets().cmdOUT,          panel_.rate().widgets().txtFrameRate,
        panel_.rate().widgets().sldFrameRate,     panel_.transport().widgets().chkSound,
        panel_.transport().widgets().sldVolume,   panel_.step().widgets().txtStepRate,
        panel_.step().widgets().sldStepRate,      panel_.playlist().widgets().lstFiles,
        panel_.playlist().widgets().cmdSelectAll, panel_.playlist().widgets().cmdSelectNone,
        panel_.playlist().widgets().cmdRemove,    panel_.playlist().widgets().cmdRemoveAll,
        panel_.playlist().widgets().cmdTop,       panel_.playlist().widgets().cmdBottom,
        panel_.playlist().widgets().cmdUp,        panel_.playlist().widgets().cmdDown,
        panel_.marks().widgets().lblCurrentFrame};
    for (QWidget* control : controls) {
        ASSERT_NE(control, nullptr);
        // A topic is a page and an anchor joined by '#': "play-list.html#cmdSelectAll" needs the
        // file play-list.html in the help folder and the text name="cmdSelectAll" somewhere in it.
        // Renaming an anchor in the help pages therefore fails here.
        const QString topic = ui::whatsThisTopic(control);
        ASSERT_FALSE(control->whatsThis().isEmpty()) << control->objectName().toStdString();
        QFile page(QStringLiteral(ZELMOR_HELP_DIR "/") + topic.section('#', 0, 0));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic.toStdString();
        EXPECT_TRUE(page.readAll().contains(("name=\"" + topic.section('#', 1) + "\"").toUtf8()))
            << topic.toStdString();
    }
}
