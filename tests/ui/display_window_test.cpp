// The display windows with a video open on the real device: the close question, full
// screen and its close key, constant aspect ratio, reset size and resume after a resize.
#include "ui/display_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include "platform/media/mci.h"
#include "platform/media/video_surface.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/status_bar.h"
#include "platform/toolkit/twips.h"
#include "player_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

using namespace std::chrono_literals;

class DisplayWindowTest : public PlayerTest {
  protected:
    ui::frmDisplay& display() { return *panel->display().frmDisplay(); }
    ui::frmDisplayFS& fullScreen() { return *panel->display().LoadDisplayFS(); }
    QString lastPut() const {
        const QStringList l = log();
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            if (it->startsWith("put ")) return *it;
        return {};
    }
    QString put(int w, int h) const {
        return QString("put %1 destination at 0 0 %2 %3")
            .arg(panel->transport().openVideo().CurrentAlias)
            .arg(w)
            .arg(h);
    }
    bool deviceOpen() { return media::MciSystem::instance().engine() != nullptr; }
};

TEST_F(DisplayWindowTest, CloseQuestionKeepsClosesOrMovesToTheNextEntry) {
    const QString first = video(30), second = video(200);
    add({first, second});
    select(0);
    select(1);
    ASSERT_EQ(panel->playlist().currentIndex(), 0);

    messages.answer(toolkit::kNo);
    display().close();
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, "Do you want to close the video file?");
    EXPECT_EQ(messages.prompts()[0].title, "Hey, you're about to close the video!!");
    EXPECT_EQ(messages.prompts()[0].flags, int(toolkit::kYesNo) | int(toolkit::kQuestion));
    EXPECT_TRUE(display().isVisible());
    EXPECT_TRUE(deviceOpen());
    EXPECT_EQ(panel->playlist().currentIndex(), 0);

    messages.answer(toolkit::kYes);  // the other entry is still selected: it takes the window
    display().close();
    EXPECT_TRUE(display().isVisible());
    EXPECT_EQ(panel->playlist().currentIndex(), 1);
    EXPECT_EQ(display().windowTitle(), second);
    EXPECT_FALSE(panel->transport().openVideo().DeviceClosed);
    EXPECT_EQ(panel->marks().widgets().sldFrames->maximum(), 200);
    EXPECT_TRUE(panel->isVisible());

    messages.answer(toolkit::kYes);  // nothing else selected: the window goes
    display().close();
    EXPECT_FALSE(display().isVisible());
    EXPECT_TRUE(panel->transport().openVideo().DeviceClosed);
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_FALSE(deviceOpen());
    EXPECT_FALSE(panel->marks().widgets().sldFrames->isEnabled());
    EXPECT_TRUE(messages.allAnswered());
    // The next use finds the window as newly created: 3675 x 2280 twips at 180, 4170.
    EXPECT_EQ(display().size(), QSize(245, 152));
    EXPECT_EQ(display().frameGeometry().topLeft(), QPoint(12, 278));
    EXPECT_TRUE(display().windowTitle().isEmpty());
}

TEST_F(DisplayWindowTest, TheCloseQuestionIsAboutTheVideoShownWhenAsked) {
    const QString clip = video(30);
    add({clip, clip});
    select(0);
    select(1);
    // While the question is open, as long as the first entry's play would take to end.
    messages.whileShown = [&] { advanceUntil([] { return false; }, 3s); };
    for (int answer : {toolkit::kNo, toolkit::kYes}) {
        SCOPED_TRACE(answer == toolkit::kYes ? "Yes" : "No");
        panel->transport().PlayFile();
        ASSERT_TRUE(panel->transport().widgets().mciControl->mode() == media::kModePlay);
        messages.answer(answer);
        display().close();
        EXPECT_NE(panel->transport().widgets().mciControl->mode(),
                  media::kModePlay);  // stopped before asking
        EXPECT_TRUE(display().isVisible());
        EXPECT_EQ(panel->playlist().currentIndex(), answer == toolkit::kYes ? 1 : 0);
        EXPECT_EQ(panel->playlist().widgets().lstFiles->Selected(0), answer == toolkit::kNo);
        EXPECT_TRUE(panel->playlist().widgets().lstFiles->Selected(1));
    }
}

TEST_F(DisplayWindowTest, FullScreenTakesTheWholeScreenAndItsCloseKeyReturns) {
    add({video(30)});
    panel->display().mnuFullScreen_Click();  // no file open: only the check mark changes
    EXPECT_TRUE(panel->display().widgets().mnuFullScreen->isChecked());
    EXPECT_FALSE(fullScreen().isVisible());
    clearLog();
    select(0);  // the next file opens full screen
    EXPECT_TRUE(fullScreen().isVisible());
    EXPECT_FALSE(display().isVisible());
    EXPECT_EQ(panel->display().ActiveDisplay(), &fullScreen());
    EXPECT_EQ(panel->transport().widgets().mciControl->hWndDisplay(), fullScreen().hWnd());
    // The 1920 x 1080 screen with no status bar strip, at the video's aspect ratio (on by
    // the record's default): the height decides. The screen's size goes into the record.
    EXPECT_EQ(lastPut(), put(1440, 1080));
    EXPECT_EQ(panel->records().CurrentRecord()->VideoWidth, 1920 * 15);
    EXPECT_EQ(panel->records().CurrentRecord()->VideoHeight, 1080 * 15);
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() == 0; }));

    fullScreen().close();  // Alt+F4: back to the windowed display, video still open
    EXPECT_FALSE(fullScreen().isVisible());
    EXPECT_TRUE(display().isVisible());
    EXPECT_FALSE(panel->display().widgets().mnuFullScreen->isChecked());
    EXPECT_EQ(panel->display().ActiveDisplay(), panel->display().frmDisplay());
    EXPECT_EQ(panel->transport().widgets().mciControl->hWndDisplay(), display().hWnd());
    EXPECT_TRUE(deviceOpen());
    EXPECT_TRUE(messages.prompts().empty());
}

TEST_F(DisplayWindowTest, AFullScreenSizeBeyondSixteenBitsComesBackInTheWindow) {
    add({video(30)});
    select(0);
    panel->display().mnuFullScreen_Click();  // the record now holds 28800 x 16200 twips
    ASSERT_EQ(panel->records().CurrentRecord()->VideoWidth, 28800);
    panel->playlist().widgets().lstFiles->setSelected(0, false);  // closes the video
    panel->display().mnuFullScreen_Click();  // no file open: the check mark only
    ASSERT_FALSE(fullScreen().isVisible());
    select(0);  // opens in the windowed display at the stored client size
    EXPECT_EQ(panel->display().ActiveDisplay(), panel->display().frmDisplay());
    EXPECT_EQ(display().width(), 1920);
    EXPECT_EQ(display().height(), 1080);
    EXPECT_EQ(lastPut(), put(1417, 1063));  // 1080 less the 17-pixel bar, at 4:3
}

TEST_F(DisplayWindowTest, QuittingFromFullScreenAsksOnlyTheQuitQuestion) {
    add({video(30)});
    select(0);
    panel->display().mnuFullScreen_Click();
    messages.answer(toolkit::kYes);
    panel->mnuExit_Click();
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, "Do you want to quit Zelmor?");
    drain();
    for (QWidget* w : std::initializer_list<QWidget*>{panel->display().frmDisplayFS(),
                                                      panel->display().frmDisplay()})
        EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(DisplayWindowTest, SwitchingFullScreenWhilePlayingPlaysOn) {
    add({video(200)});
    select(0);
    panel->transport().PlayFile();
    ASSERT_TRUE(playing());
    panel->display().mnuFullScreen_Click();
    EXPECT_TRUE(playing());
    ASSERT_TRUE(advanceUntil([&] { return surfaceFrame() > 3; }));
}

TEST_F(DisplayWindowTest, ConstantAspectRatioFitsThePictureAboveTheStatusBar) {
    add({video(30)});
    select(0);
    ASSERT_TRUE(
        panel->display().widgets().mnuConstantAspectRatio->isChecked());  // the record's default
    toolkit::FormGeometry g(&display());
    // A client area 320 pixels wide, 120 above the bar (whose rows depend on the width).
    g.setWidth(g.Width() + 160 * 15);
    g.setHeight(g.Height() - g.ScaleHeight() +
                (120 + display().stbStatus->heightForWidth(320)) * 15);
    EXPECT_EQ(lastPut(), put(160, 120));  // wider than the video: the height decides
    panel->display().mnuConstantAspectRatio_Click();
    EXPECT_FALSE(panel->display().widgets().mnuConstantAspectRatio->isChecked());
    EXPECT_EQ(lastPut(), put(320, 120));  // fills the area above the bar
    EXPECT_FALSE(panel->records().CurrentRecord()->AspectRatio);
    panel->display().mnuConstantAspectRatio_Click();
    EXPECT_TRUE(panel->records().CurrentRecord()->AspectRatio);
    g.setHeight(g.Height() + 200 * 15);  // now taller than the video: the width decides
    EXPECT_EQ(lastPut(), put(320, 240));
    EXPECT_EQ(panel->records().CurrentRecord()->VideoWidth, 320 * 15);
    EXPECT_EQ(panel->records().CurrentRecord()->VideoHeight,
              320 * 15 + display().stbStatus->height() * 15);

    // With Use Constant Display on, neither size nor aspect setting reaches the record.
    panel->settingsFiles().widgets().mnuUseConstantDisplay->setChecked(true);
    panel->display().mnuConstantAspectRatio_Click();
    g.setWidth(g.Width() + 300);
    EXPECT_TRUE(panel->records().CurrentRecord()->AspectRatio);
    EXPECT_EQ(panel->records().CurrentRecord()->VideoWidth, 320 * 15);
    panel->settingsFiles().widgets().mnuUseConstantDisplay->setChecked(false);

    // Double click: back to the video's own size above the status bar.
    display().Form_DblClick();
    EXPECT_EQ(display().surface()->width(), 160);
    EXPECT_EQ(display().height(), 120 + display().stbStatus->height());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(DisplayWindowTest, ClientShorterThanTheStatusBarShowsNoPicture) {
    add({video(30)});
    select(0);
    toolkit::FormGeometry g(&display());
    g.setHeight(g.Height() - g.ScaleHeight() + 10 * 15);  // 10 pixels of client
    EXPECT_EQ(lastPut(), put(0, 0));
    panel->display().mnuConstantAspectRatio_Click();
    EXPECT_EQ(lastPut(), put(160, 0));
    EXPECT_TRUE(messages.prompts().empty());
}

TEST_F(DisplayWindowTest, ResizeWhilePlayingResumesOnceTheSizeSettles) {
    add({video(200)});
    select(0);
    panel->transport().PlayFile();
    ASSERT_TRUE(playing());
    toolkit::FormGeometry g(&display());
    g.setWidth(g.Width() + 300);
    EXPECT_TRUE(panel->transport().resumeAfterResize());
    EXPECT_FALSE(playing());                       // placing the picture halts the video
    panel->transport().mciControl_StatusUpdate();  // size noted
    EXPECT_FALSE(playing());
    panel->transport().mciControl_StatusUpdate();  // unchanged since: play on
    EXPECT_FALSE(panel->transport().resumeAfterResize());
    EXPECT_TRUE(playing());

    // Paused, or another file opened, before the size settled: nothing starts by itself.
    add({video(30)});
    for (bool otherFile : {false, true}) {
        SCOPED_TRACE(otherFile ? "another file" : "paused");
        if (!playing()) panel->transport().PlayFile();
        g.setWidth(g.Width() - 100);
        ASSERT_TRUE(panel->transport().resumeAfterResize());
        if (otherFile) {
            panel->playlist().widgets().lstFiles->setSelected(1, true);
            panel->playlist().widgets().lstFiles->setSelected(0, false);
            ASSERT_EQ(panel->playlist().currentIndex(), 1);
        } else {
            bool cancel = true;
            panel->transport().mciControl_PauseClick(cancel);
        }
        for (int update = 0; update < 3; ++update) panel->transport().mciControl_StatusUpdate();
        EXPECT_FALSE(playing());
    }
}

TEST_F(DisplayWindowTest, KeysOnTheVideoReachTheKeyMap) {
    add({video(200)});
    select(0);
    auto press = [&](QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(&w, &down);
    };
    press(display(), Qt::Key_Space);
    EXPECT_TRUE(playing());
    press(display(), Qt::Key_Space);
    EXPECT_FALSE(playing());
    press(display(), Qt::Key_F3, Qt::ShiftModifier);  // F3: hide the control panel
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(display().LastShift, 1);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(&display(), &up);
    EXPECT_EQ(display().LastShift, 0);

    panel->display().mnuFullScreen_Click();
    press(fullScreen(), Qt::Key_Escape);  // leaves full screen
    EXPECT_FALSE(fullScreen().isVisible());
    EXPECT_TRUE(display().isVisible());
    EXPECT_FALSE(panel->display().widgets().mnuFullScreen->isChecked());
}

// On any window width from 160 pixels each panel shows its whole text inside the bar, no
// panel covers another, a click on each reaches that panel, and the picture is placed above
// the bar's real height (the panels wrap into more rows on a narrow window).
TEST_F(DisplayWindowTest, EveryStatusPanelShowsItsWholeTextAtAnyWidth) {
    add({video(300)});
    select(0);
    panel->display()
        .mnuConstantAspectRatio_Click();  // off: the picture fills the area above the bar
    panel->marks().widgets().sldFrames->setSelStart(123);
    panel->marks().widgets().sldFrames->setSelLength(177);
    panel->rate().widgets().sldFrameRate->setValue(-5);
    panel->statusKeys().UpdateStatusBar();
    toolkit::StatusBar* bar = display().stbStatus;
    const auto restore = bar->onPanelClick;
    int clicked = 0;
    bar->onPanelClick = [&](int index) { clicked = index; };
    toolkit::FormGeometry g(&display());
    for (int width : {160, 320, 640}) {
        SCOPED_TRACE(width);
        g.setWidth(g.Width() - g.ScaleWidth() + width * 15);
        g.setHeight(g.Height() - g.ScaleHeight() + 300 * 15);
        ASSERT_EQ(display().width(), width);
        const QRect onWindow = bar->geometry();
        EXPECT_EQ(onWindow,
                  QRect(0, 300 - bar->heightForWidth(width), width, bar->heightForWidth(width)));
        EXPECT_EQ(lastPut(), put(width, 300 - onWindow.height()));
        std::vector<QRect> placed;
        for (int i = 1; i <= 11; ++i) {
            QLabel* label = nullptr;
            for (QLabel* candidate : bar->findChildren<QLabel*>())
                if (candidate->text() == bar->panelText(i)) label = candidate;
            ASSERT_NE(label, nullptr);
            const QRect r = label->geometry();
            EXPECT_TRUE(bar->rect().contains(r)) << i;
            EXPECT_GE(label->contentsRect().width(),
                      label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
            EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height()) << i;
            for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << i;
            placed.push_back(r);
            EXPECT_EQ(bar->childAt(r.center()), label) << i;
            QTest::mouseClick(label, Qt::LeftButton);
            EXPECT_EQ(clicked, i);
        }
        if (width == 640) {
            EXPECT_EQ(bar->rowCount(width), 1);
        }
        if (width == 160) {
            EXPECT_GT(bar->rowCount(width), 2);
        }
    }
    bar->onPanelClick = restore;
}

// The program keeps the windowed display on its screen when it sizes it for a video: a
// window the new size would push past the screen's edge moves back, one that fits stays.
TEST_F(DisplayWindowTest, TheWindowSizedForAVideoStaysOnTheScreen) {
    add({video(30)});
    panel->display().LoadDisplay()->move(300, 200);
    select(0);
    EXPECT_EQ(display().frameGeometry().topLeft(), QPoint(300, 200));
    panel->playlist().widgets().lstFiles->setSelected(0, false);
    panel->display().LoadDisplay()->move(1850, 1000);  // the test screen is 1920 x 1080
    select(0);
    const QRect frame = display().frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(display().surface()->width(), 160);
}

}  // namespace
}  // namespace zelmor::test
