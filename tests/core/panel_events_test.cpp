// The control panel's events reach their handlers with virtual-key codes, shift bit sets
// and the slider event kinds the handlers expect: user steps scroll, code only changes.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "platform/media/mci.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/twips.h"
#include "player_fixture.h"

namespace zelmor::test {
namespace {

// Sends synthesized Qt key and mouse events to the panel's widgets and checks what the handlers
// then did to the other widgets. The first test needs no panel: it checks the translation of Qt
// keys and modifiers into key codes and shift bits. The others run on a fixture that waits for the
// panel's window to become active, because keyboard focus depends on that. They move the same
// sliders both by code and by key, so the two kinds of change can be told apart by the texts, the
// command log and the update interval they leave behind.
TEST(VirtualKeys, QtKeysAndModifiersMapToVirtualKeyCodesAndShiftBits) {
    // Letters and digits keep their ASCII codes, so A is 65 and 0 is 48. Function keys count up
    // from 112, so F3 is 114. The two Enter keys share 13, and a key without a code, such as
    // Eacute, gives 0.
    const std::pair<int, int> keys[] = {
        {Qt::Key_Return, 13},   {Qt::Key_Enter, 13}, {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},   {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},       {Qt::Key_Right, 39}, {Qt::Key_Down, 40},   {Qt::Key_A, 65},
        {Qt::Key_V, 86},        {Qt::Key_Z, 90},     {Qt::Key_0, 48},      {Qt::Key_F1, 112},
        {Qt::Key_F3, 114},      {Qt::Key_F10, 121},  {Qt::Key_Escape, 27}, {Qt::Key_Eacute, 0}};
    for (auto [qt, vk] : keys) EXPECT_EQ(toolkit::virtualKey(qt), vk) << "Qt key " << qt;

    EXPECT_EQ(toolkit::shiftState(Qt::NoModifier), 0);
    EXPECT_EQ(toolkit::shiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(toolkit::shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(toolkit::shiftState(Qt::AltModifier), 4);
    // The bits add up: Shift 1 and Control 2 give 3. The keypad flag has no bit of its own, so
    // with Shift the result stays 1.
    EXPECT_EQ(toolkit::shiftState(Qt::ShiftModifier | Qt::ControlModifier), 3);
    EXPECT_EQ(toolkit::shiftState(Qt::KeypadModifier | Qt::ShiftModifier), 1);
}

class PanelEvents : public PlayerTest {
  protected:
    // The base SetUp must run first, because it provides the panel that is activated here. If the
    // wait fails, the test body does not run.
    void SetUp() override {
        PlayerTest::SetUp();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    // Selecting entry 0 opens the clip. The window is activated once more afterwards, so that key
    // events find the panel active whatever the opening did to the focus.
    void openVideo(int frames) {
        add({video(frames)});
        select(0);
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
};

TEST_F(PanelEvents, KeysOnTheLockedRateBoxMoveTheRateSlider) {
    panel->rate().widgets().txtFrameRate->setFocus();
    QTest::keyClick(panel->rate().widgets().txtFrameRate, Qt::Key_Right);
    // The key went to the text box, yet the slider moved one small step and wrote its rate back.
    // Low values stand for fractions (1 reads "/11"), while 25, 35 and 90 read as the value less
    // 10.
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->value(), 1);
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "/11");
    QTest::keyClick(panel->rate().widgets().txtFrameRate, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->value(), 90);
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "80");
    QTest::keyClick(panel->rate().widgets().txtFrameRate, Qt::Key_X);  // typing changes nothing
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "80");
}

TEST_F(PanelEvents, SliderValueSetByCodeRunsTheRateHandlingOnce) {
    panel->rate().widgets().sldFrameRate->setValue(25);
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "15");
    panel->rate().widgets().sldFrameRate->setFocus();
    // The slider's own keys: Page Down a large step up, Up a small step down.
    QTest::keyClick(panel->rate().widgets().sldFrameRate, Qt::Key_PageDown);
    // The large step is 10: 25 + 10 = 35, and the rate text follows from 15 to 25. Page Up below
    // takes the same 10 off again, from 34 to 24.
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->value(), 35);
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "25");
    QTest::keyClick(panel->rate().widgets().sldFrameRate, Qt::Key_Up);
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->value(), 34);
    QTest::keyClick(panel->rate().widgets().sldFrameRate, Qt::Key_PageUp);
    EXPECT_EQ(panel->rate().widgets().sldFrameRate->value(), 24);
}

TEST_F(PanelEvents, ClicksOnTheMarkButtonsSetAndClearMarks) {
    openVideo(100);
    // A mark button takes the slider's value at the moment of the click, so the slider is placed
    // before each click.
    panel->marks().widgets().sldFrames->setValue(40);
    QTest::mouseClick(panel->marks().widgets().cmdIN, Qt::LeftButton);
    EXPECT_EQ(panel->marks().widgets().cmdIN->text(), " 40 <- IN");
    panel->marks().widgets().sldFrames->setValue(70);
    QTest::mouseClick(panel->marks().widgets().cmdOUT, Qt::LeftButton);
    EXPECT_EQ(panel->marks().widgets().cmdOUT->text(), "OUT ->  70");
    // Shift turns setting into clearing: the slider stands at 70, but the in mark goes back to 0.
    // The cleared text also lacks the leading blank that " 40" has.
    QTest::mouseClick(panel->marks().widgets().cmdIN, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(panel->marks().widgets().cmdIN->text(), "0 <- IN");
    EXPECT_TRUE(panel->mousePress().released());

    // Keys act on release: Enter with Shift clears the out mark to the end of the video.
    panel->marks().widgets().cmdOUT->setFocus();
    QTest::keyClick(panel->marks().widgets().cmdOUT, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(panel->marks().widgets().cmdOUT->text(), "OUT ->  100");
}

TEST_F(PanelEvents, UserStepsOnThePositionSliderSeekWhileCodeOnlyChangesIt) {
    openVideo(100);
    panel->marks().widgets().sldFrames->setValue(12);  // code: no seek of its own, the label stays
    EXPECT_NE(panel->marks().widgets().lblCurrentFrame->text(), "12");
    EXPECT_EQ(panel->transport().widgets().mciControl->updateInterval(), 200);

    panel->marks().widgets().sldFrames->setFocus();
    // Cleared after the change by code, so that the count below covers only the commands of the
    // key press.
    clearLog();
    QTest::keyClick(panel->marks().widgets().sldFrames,
                    Qt::Key_PageDown);  // the user: seek and show
    const int value = panel->marks().widgets().sldFrames->value();
    // The step is read from the slider instead of being written as a number, so the test holds for
    // whatever page step the slider has.
    EXPECT_EQ(value, 12 + panel->marks().widgets().sldFrames->pageStep());
    EXPECT_EQ(panel->marks().widgets().lblCurrentFrame->text(), QString::number(value));
    EXPECT_GE(logCount("seek"), 1);
    EXPECT_EQ(panel->transport().widgets().mciControl->updateInterval(), 200)
        << "updates are back on after the step";
}

TEST_F(PanelEvents, DoubleClickOnTheFreeAreaTogglesCompact) {
    QWidget* client = panel->centralWidget();
    const QPoint free(toolkit::twipsToPixelsX(2700), toolkit::twipsToPixelsY(330));
    ASSERT_EQ(client->childAt(free), nullptr) << "the point must lie on no control";
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, free);
    // The panel starts in full size, so the first double click takes the check mark away and the
    // second one sets it again.
    EXPECT_FALSE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, free);
    EXPECT_TRUE(panel->modes().widgets().mnuFullSizeControlPanel->isChecked());
}

TEST_F(PanelEvents, MenuShortcutsWinOverTheLockedBoxes) {
    ScriptedFileDialogs dialogs;
    dialogs.answerCancel();
    panel->step().widgets().txtStepRate->setFocus();
    QTest::keyClick(panel->step().widgets().txtStepRate, Qt::Key_A, Qt::ControlModifier);
    // The recorded request shows that the shortcut reached the menu although the box had the
    // focus. The check is fatal because the next line reads the first request.
    ASSERT_EQ(dialogs.requests().size(), 1u) << "Ctrl+A is Save Settings As, not select-all";
    EXPECT_EQ(dialogs.requests()[0].title, "Save an Zelmor Settings File");
}

TEST_F(PanelEvents, LeavingTheRateControlsClearsPlayingOnRateFocus) {
    panel->rate().widgets().sldFrameRate->setFocus();
    // Set after the slider has taken the focus, so that the move to chkSound is what clears it.
    panel->rate().setPlayingOnRateFocus(true);
    panel->transport().widgets().chkSound->setFocus();
    EXPECT_FALSE(panel->rate().PlayingOnRateFocus());
}

}  // namespace
}  // namespace zelmor::test
