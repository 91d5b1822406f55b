// The windowed display's status panels and the display windows' keys, driven through the
// windows' own key events and panel clicks.
#include <QTest>

#include "controls_fixture.h"
#include "platform/toolkit/status_bar.h"
#include "test_env.h"
#include "ui/display_window.h"

namespace zelmor::test {
namespace {

// Fixture on top of the controls tests that reaches the windowed display through the form. Panels
// are numbered from 1 here, and key() sends a press and its release together.
class StatusKeys : public ControlsTest {
  protected:
    ui::frmDisplay* display() const { return form->display().frmDisplay(); }
    QString panel(int i) const { return display()->stbStatus->panelText(i); }
    void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, k, mods);
    }
};

TEST_F(StatusKeys, PanelsShowModesAndValues) {
    FileSettings& record = openVideo(video(300));
    record.InFrame = 0;
    // Moves the slider and then presses Space on the button, which clicks it and marks the
    // slider's current frame. OUT is set at 250 before IN at 100.
    form->marks().widgets().sldFrames->setValue(250);
    key(form->marks().widgets().cmdOUT, Qt::Key_Space);
    form->marks().widgets().sldFrames->setValue(100);
    key(form->marks().widgets().cmdIN, Qt::Key_Space);
    // A step above 1 also switches seek play on, which is why the first panel is expected as "Seek
    // " although no line here sets that mode.
    form->step().widgets().sldStepRate->setValue(4);
    // The slider's value is not the rate itself: -5 appears as "-/7". Being negative, it also
    // turns the Rev panel on.
    form->rate().widgets().sldFrameRate->setValue(-5);
    const char* expected[] = {"Seek ",   "Rev ",    "Seq ",  "Loop ",    "AR ",      "^CSet ",
                              "^CDisp ", "FR=-/7 ", "SS=4 ", "IN= 100 ", "OUT= 250 "};
    form->display().widgets().mnuConstantAspectRatio->setChecked(true);
    // The check mark was set from code and not by a click, so the panels are refreshed explicitly
    // before they are read.
    form->statusKeys().UpdateStatusBar();
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(panel(i), expected[i - 1]) << "panel " << i;

    // Panel clicks 1 to 7 toggle the mode they show.
    display()->stbStatus->clickPanel(1);
    // Switching seek play off also takes the step back from 4 to 1, so panel 9 changes with panel
    // 1.
    EXPECT_EQ(panel(1), "^Seek ");
    EXPECT_EQ(panel(9), "SS=1 ");
    display()->stbStatus->clickPanel(3);
    EXPECT_EQ(panel(3), "^Seq ");
    display()->stbStatus->clickPanel(4);
    EXPECT_EQ(panel(4), "^Loop ");
    display()->stbStatus->clickPanel(2);
    // Switching reverse off keeps the size of the rate and drops its sign: "-/7" becomes "/7".
    EXPECT_EQ(panel(2), "^Rev ");
    EXPECT_EQ(panel(8), "FR=/7 ");
}

TEST_F(StatusKeys, RateStepAndMarkKeysWithExactShiftStates) {
    openVideo(video(300));
    // Slider value 30 stands for a rate of 20, the base of the steps below: 21 with Ctrl, 20
    // without a modifier, 19 with Shift and Ctrl.
    form->rate().widgets().sldFrameRate->setValue(30);
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    key(display(), Qt::Key_F, ctrl);
    EXPECT_EQ(rateText(), "21");
    key(display(), Qt::Key_F);
    EXPECT_EQ(rateText(), "20");
    key(display(), Qt::Key_F, shift | ctrl);  // 3 is neither Shift nor Ctrl: lowers
    EXPECT_EQ(rateText(), "19");
    key(display(), Qt::Key_F, shift);  // nominal rate of the 15 fps video
    EXPECT_EQ(rateText(), "15");

    // The step starts at 1. Ctrl twice makes it 3, Alt alone counts as neither raise nor reset and
    // lowers it to 2, and Shift resets it to 1.
    key(display(), Qt::Key_S, ctrl);
    key(display(), Qt::Key_S, ctrl);
    EXPECT_EQ(stepText(), "3");
    key(display(), Qt::Key_S, alt);
    EXPECT_EQ(stepText(), "2");
    key(display(), Qt::Key_S, shift);
    EXPECT_EQ(stepText(), "1");

    // Shift and Alt together are not exactly Shift, so the key sets the IN mark at 40 instead of
    // clearing it.
    form->marks().widgets().sldFrames->setValue(40);
    key(display(), Qt::Key_I, shift | alt);  // sets
    EXPECT_EQ(form->marks().widgets().sldFrames->SelStart(), 40);
    form->marks().widgets().sldFrames->setValue(90);
    key(display(), Qt::Key_O);
    EXPECT_EQ(form->marks().widgets().cmdOUT->text(), "OUT ->  90");
    // Shift alone clears a mark by moving it to its end of the video: IN to 0 and OUT to 300, the
    // video's length.
    key(display(), Qt::Key_I, shift);
    EXPECT_EQ(form->marks().widgets().cmdIN->text(), "0 <- IN");
    key(display(), Qt::Key_O, shift);
    EXPECT_EQ(form->marks().widgets().cmdOUT->text(), "OUT ->  300");

    // Volume: Ctrl raises, Shift toggles the sound, anything else lowers; held at the ends.
    form->transport().widgets().sldVolume->setValue(995);
    key(display(), Qt::Key_V, ctrl);
    key(display(), Qt::Key_V, ctrl);
    EXPECT_EQ(form->transport().widgets().sldVolume->value(), 1000);
    key(display(), Qt::Key_V, alt);
    EXPECT_EQ(form->transport().widgets().sldVolume->value(), 990);
    key(display(), Qt::Key_V, shift);
    EXPECT_FALSE(form->transport().widgets().chkSound->isChecked());
    key(display(), Qt::Key_V, shift);
    EXPECT_TRUE(form->transport().widgets().chkSound->isChecked());
    // From 5 the first lowering would give -5 and is held at 0, where the second leaves it. Shift
    // with Ctrl lowers too, and does not toggle the sound.
    form->transport().widgets().sldVolume->setValue(5);
    key(display(), Qt::Key_V, shift | ctrl);
    key(display(), Qt::Key_V);
    EXPECT_EQ(form->transport().widgets().sldVolume->value(), 0);

    ASSERT_TRUE(form->step().widgets().mnuSeekPlay->isChecked());  // since the step went above 1
    key(display(), Qt::Key_K);
    EXPECT_FALSE(form->step().widgets().mnuSeekPlay->isChecked());
    // Mode keys ignore the shift state, so R with Alt still toggles reverse and turns the nominal
    // 15 into -15.
    key(display(), Qt::Key_R, alt);
    EXPECT_TRUE(form->rate().widgets().mnuReversePlay->isChecked());
    EXPECT_EQ(rateText(), "-15");
    // Sequence and loop are both on at the start, so one press of each key switches them off.
    key(display(), Qt::Key_Q);
    EXPECT_FALSE(form->transport().widgets().mnuSequenceFiles->isChecked());
    key(display(), Qt::Key_L);
    EXPECT_FALSE(form->transport().widgets().mnuLoopFiles->isChecked());
}

// A panel click carries no modifiers of its own. The display remembers the last state in
// LastShift, and panel 8 acts like the key F with that state.
TEST_F(StatusKeys, RatePanelClickUsesTheShiftHeldOnTheDisplay) {
    openVideo(video(300));
    form->rate().widgets().sldFrameRate->setValue(30);
    // A modifier key's own press carries the state before it; Qt reports it with Ctrl held.
    QTest::keyPress(display(), Qt::Key_Control);
    EXPECT_EQ(display()->LastShift, 2);
    // With Ctrl remembered the click raises the rate from 20 to 21. After the release LastShift is
    // 0, and the same click lowers it to 20 again.
    display()->stbStatus->clickPanel(8);
    EXPECT_EQ(rateText(), "21");
    QTest::keyRelease(display(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(display()->LastShift, 0);
    display()->stbStatus->clickPanel(8);
    EXPECT_EQ(rateText(), "20");
    display()->stbStatus->clickPanel(12);  // no such panel
    display()->stbStatus->clickPanel(0);
    EXPECT_EQ(rateText(), "20");
}

TEST_F(StatusKeys, UpAndDownSelectOneEntryAlone) {
    const int first = listVideo(video(20));
    listVideo(video(21));
    const int last = listVideo(video(22));
    // Collects the selected indexes in list order, so comparing with a list of one also proves
    // that nothing else is selected.
    auto selected = [this] {
        QList<int> s;
        for (int i = 0; i < form->playlist().widgets().lstFiles->ListCount(); ++i)
            if (form->playlist().widgets().lstFiles->Selected(i)) s << i;
        return s;
    };
    ASSERT_EQ(form->playlist().widgets().lstFiles->ListIndex(), -1);
    key(display(), Qt::Key_Down);  // no current entry: the first alone
    EXPECT_EQ(selected(), QList<int>{first});
    EXPECT_EQ(form->playlist().currentIndex(), first);

    // This adds the last entry to the selection. Down must go to first + 1, counting from the
    // current entry, and drop both old selections.
    form->playlist().widgets().lstFiles->setSelected(last, true);  // two selected
    key(display(), Qt::Key_Down);
    EXPECT_EQ(selected(), QList<int>{first + 1});
    EXPECT_EQ(form->playlist().currentIndex(), first + 1);
    key(display(), Qt::Key_Down);
    EXPECT_EQ(selected(), QList<int>{last});
    key(display(), Qt::Key_Down);  // on the last entry: nothing
    EXPECT_EQ(selected(), QList<int>{last});
    // Two presses lead from the last of the three entries through the middle one to the first.
    key(display(), Qt::Key_Up);
    key(display(), Qt::Key_Up);
    EXPECT_EQ(selected(), QList<int>{first});
    key(display(), Qt::Key_Up);  // on the first entry: nothing
    EXPECT_EQ(selected(), QList<int>{first});
    // Moving by key also opens the video of the chosen entry, so the device must not be closed at
    // the end.
    EXPECT_FALSE(form->transport().openVideo().DeviceClosed);
}

TEST_F(StatusKeys, SpacePlaysAndPauses) {
    openVideo(video(300));
    // Space acts on whichever of the two buttons is visible, so this starting state decides that
    // the first press plays and the next one pauses.
    ASSERT_TRUE(form->transport().widgets().mciControl->playVisible());
    key(display(), Qt::Key_Space);
    EXPECT_TRUE(form->transport().widgets().mciControl->pauseVisible());
    EXPECT_FALSE(form->transport().widgets().mciControl->playVisible());
    key(display(), Qt::Key_Space);
    EXPECT_TRUE(form->transport().widgets().mciControl->playVisible());
    // The button alone does not prove a pause, so the device's mode is checked as well.
    EXPECT_NE(form->transport().widgets().mciControl->mode(), media::kModePlay);

    form->transport().widgets().mciControl->setPlayVisible(false);  // neither button shown: nothing
    form->transport().widgets().mciControl->setPauseVisible(false);
    key(display(), Qt::Key_Space);
    EXPECT_NE(form->transport().widgets().mciControl->mode(), media::kModePlay);
    // An interval of 0 shows that timPlay was not started either.
    EXPECT_EQ(form->transport().widgets().timPlay->Interval(), 0);
}

}  // namespace
}  // namespace zelmor::test
