// The position slider, the in and out marks, the transport buttons and the sound controls on
// an open 300-frame video.
#include <QTest>

#include "controls_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

// Opens a fresh 300-frame video for each test. The marks have no fields of their own here: they
// are read from the selection of the position slider, whose start is the in mark and whose end is
// the out mark.
class MarksTransport : public ControlsTest {
  protected:
    void SetUp() override {
        // The base class goes first, because opening the video relies on the form it prepares.
        ControlsTest::SetUp();
        record = &openVideo(video(300));
    }
    int inMark() const { return form->marks().widgets().sldFrames->SelStart(); }
    // The slider keeps a start and a length, so the out mark is their sum: start 25 and length 75
    // give 100. Code that moves the in mark must therefore change the length too, or the out mark
    // moves with it.
    int outMark() const {
        return form->marks().widgets().sldFrames->SelStart() +
               form->marks().widgets().sldFrames->SelLength();
    }
    // Puts the thumb at `frame` as the status update would (no seek).
    void thumbAt(int frame) { form->marks().widgets().sldFrames->setValue(frame); }
    // Sends both the press and the release, so a handler on either one is reached.
    void keyOn(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, key, mods);
    }
    // Polls instead of comparing once, since the device may reach the frame some time after the
    // seek was asked for.
    bool devicePositionIs(int frame) {
        return waitFor([&] { return form->transport().widgets().mciControl->position() == frame; });
    }
    // Settings entry of the open video, set in SetUp and not owned by the fixture. Tests read it
    // to see what was stored, and may write to it to make a new store visible.
    FileSettings* record = nullptr;
};

TEST_F(MarksTransport, InAndOutMarksWithTheirCaptions) {
    // A newly opened video has its whole length selected.
    EXPECT_EQ(outMark(), 300);
    thumbAt(100);
    keyOn(form->marks().widgets().cmdOUT, Qt::Key_Space);
    // The number in the caption is preceded by a place for its sign, blank here, which is why two
    // blanks follow the arrow.
    EXPECT_EQ(form->marks().widgets().cmdOUT->text(), "OUT ->  100");
    EXPECT_EQ(record->OutFrame, 100);

    thumbAt(25);
    keyOn(form->marks().widgets().cmdIN, Qt::Key_Space);
    EXPECT_EQ(inMark(), 25);
    // Moving the in mark from 0 to 25 shortens the selection from 100 to 75, which keeps the out
    // mark in place.
    EXPECT_EQ(outMark(), 100);
    EXPECT_EQ(form->marks().widgets().cmdIN->text(), " 25 <- IN");
    EXPECT_EQ(record->InFrame, 25);

    for (int at : {100, 130}) {  // at or after the out mark: refused
        thumbAt(at);
        // A value no mark can have. Seeing 25 again afterwards proves that a refused key still
        // writes the unchanged mark to the entry.
        record->InFrame = -7;
        keyOn(form->marks().widgets().cmdIN, Qt::Key_Space);
        EXPECT_EQ(inMark(), 25);
        EXPECT_EQ(form->marks().widgets().cmdIN->text(), " 25 <- IN");
        EXPECT_EQ(record->InFrame, 25) << "stored again";
    }

    thumbAt(80);
    keyOn(form->marks().widgets().cmdOUT, Qt::Key_Return);  // Enter acts as Space
    EXPECT_EQ(outMark(), 80);
    EXPECT_EQ(form->marks().widgets().cmdOUT->text(), "OUT ->  80");
    thumbAt(25);
    // An out mark at 25 would leave an empty range, so the mark stays at 80.
    keyOn(form->marks().widgets().cmdOUT,
          Qt::Key_Space);  // at the in mark: refused
    EXPECT_EQ(outMark(), 80);
    keyOn(form->marks().widgets().cmdOUT,
          Qt::Key_A);  // another key: no change, stored again
    EXPECT_EQ(record->OutFrame, 80);

    form->settingsFiles().widgets().mnuUseConstantSettings->setChecked(
        true);  // marks are stored all the same
    // Shift clears the out mark to the end of the video: the selection becomes 300 - 25 = 275
    // frames, and the in mark is untouched.
    keyOn(form->marks().widgets().cmdOUT, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(inMark(), 25);
    EXPECT_EQ(form->marks().widgets().sldFrames->SelLength(), 275);
    EXPECT_EQ(form->marks().widgets().cmdOUT->text(), "OUT ->  300");
    EXPECT_EQ(record->OutFrame, 300);
    keyOn(form->marks().widgets().cmdIN, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(inMark(), 0);
    EXPECT_EQ(outMark(), 300);
    // A cleared in mark shows a bare "0", without the blank that stands before a mark that was
    // set.
    EXPECT_EQ(form->marks().widgets().cmdIN->text(), "0 <- IN");
    EXPECT_EQ(record->InFrame, 0);
}

TEST_F(MarksTransport, MouseReleaseActsOnlyAfterAPressOnATrackingControl) {
    thumbAt(60);
    QTest::mouseRelease(form->marks().widgets().cmdIN,
                        Qt::LeftButton);  // no press before
    EXPECT_EQ(inMark(), 0);
    QTest::mouseClick(form->marks().widgets().cmdIN, Qt::LeftButton);
    EXPECT_EQ(inMark(), 60);
    // The click has used up its press, so a later release on its own would again do nothing.
    EXPECT_TRUE(form->mousePress().released());
    // The thumb is still at 60, so setting leaves 60 where clearing would give 0.
    QTest::mouseClick(form->marks().widgets().cmdIN, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(inMark(), 60) << "Shift with another modifier sets, not clears";
    QTest::mouseClick(form->marks().widgets().cmdIN, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(inMark(), 0);
    thumbAt(200);
    QTest::mouseClick(form->marks().widgets().cmdOUT, Qt::LeftButton);
    EXPECT_EQ(outMark(), 200);
}

// The label follows the thumb, while the device is held to the marked range. Status updates are
// off during the drag, as they would otherwise move the thumb away from the hand, and come back
// when the slider is let go.
TEST_F(MarksTransport, DraggingSuspendsStatusUpdatesAndSeeksWithinTheMarks) {
    thumbAt(50);
    keyOn(form->marks().widgets().cmdIN, Qt::Key_Space);
    form->marks().widgets().sldFrames->setSliderDown(true);
    // Moving the position while the slider is down is what Qt treats as a drag; thumbAt would
    // change the value without a seek.
    form->marks().widgets().sldFrames->setSliderPosition(20);  // dragged below the in mark
    EXPECT_EQ(form->transport().widgets().mciControl->updateInterval(), 0);
    EXPECT_EQ(form->marks().widgets().lblCurrentFrame->text(), "20");
    // Frame 20 lies before the in mark, so the device goes to 50 although the label says 20.
    EXPECT_TRUE(devicePositionIs(50));
    form->marks().widgets().sldFrames->setSliderPosition(120);
    EXPECT_EQ(form->marks().widgets().lblCurrentFrame->text(), "120");
    EXPECT_TRUE(devicePositionIs(120));
    EXPECT_EQ(form->transport().widgets().mciControl->updateInterval(), 0);
    form->marks().widgets().sldFrames->setSliderDown(false);
    EXPECT_EQ(form->transport().widgets().mciControl->updateInterval(),
              form->transport().openVideo().StatusInterval);

    keyOn(form->marks().widgets().sldFrames,
          Qt::Key_Right);  // a key step seeks too and ends with updates on
    EXPECT_TRUE(devicePositionIs(121));
    EXPECT_EQ(form->transport().widgets().mciControl->updateInterval(),
              form->transport().openVideo().StatusInterval);
}

// With marks at 0 and 42 and a step of 5, 40 + 5 = 45 is cut to 42 and 3 - 5 = -2 is raised to 0.
// Prev and Next go straight to the marks.
TEST_F(MarksTransport, StepBackPrevNextStayInTheMarkedRange) {
    thumbAt(42);
    keyOn(form->marks().widgets().cmdOUT, Qt::Key_Space);
    form->step().widgets().sldStepRate->setValue(5);
    media::MciControl* mci = form->transport().widgets().mciControl;
    const struct {
        void (*click)(media::MciControl*);
        int from;
        int to;
    } table[] = {
        {[](media::MciControl* m) { m->clickStep(); }, 30, 35},
        {[](media::MciControl* m) { m->clickStep(); }, 40, 42},
        {[](media::MciControl* m) { m->clickBack(); }, 3, 0},
        {[](media::MciControl* m) { m->clickBack(); }, 30, 25},
        {[](media::MciControl* m) { m->clickPrev(); }, 30, 0},
        {[](media::MciControl* m) { m->clickNext(); }, 10, 42},
    };
    for (const auto& row : table) {
        // Steps count from the slider's frame, not from the device's. In the second row the device
        // still stands at 35, from where a step would end at 40 instead of 42.
        thumbAt(row.from);
        row.click(mci);
        EXPECT_TRUE(devicePositionIs(row.to)) << row.from << " -> " << row.to;
    }
}

TEST_F(MarksTransport, SoundOffSendsNoVolumeAndSoundOnSendsTheStoredOne) {
    const QString volumeCommand = QStringLiteral("setaudio ") +
                                  form->transport().openVideo().CurrentAlias +
                                  QStringLiteral(" volume to ");
    // Opening the video may have logged commands of its own; the checks below count just those
    // that follow.
    media::MciSystem::instance().clearLog();
    form->transport().widgets().chkSound->click();
    EXPECT_TRUE(form->transport().widgets().mciControl->silent());
    EXPECT_FALSE(record->Sound);
    form->transport().widgets().sldVolume->setValue(700);
    // The volume is stored even while the sound is off; switching the sound on then sends this
    // value, once.
    EXPECT_EQ(record->Volume, 700);
    EXPECT_TRUE(commandsStartingWith("setaudio").isEmpty()) << log().join('|').toStdString();

    form->transport().widgets().chkSound->click();
    EXPECT_FALSE(form->transport().widgets().mciControl->silent());
    EXPECT_TRUE(record->Sound);
    EXPECT_EQ(commandsStartingWith("setaudio"), QStringList{volumeCommand + " 700"});

    media::MciSystem::instance().clearLog();
    form->transport().widgets().sldVolume->setFocus();
    keyOn(form->transport().widgets().sldVolume, Qt::Key_Home);
    keyOn(form->transport().widgets().sldVolume, Qt::Key_End);
    EXPECT_EQ(commandsStartingWith("setaudio"),
              (QStringList{volumeCommand + " 0", volumeCommand + " 1000"}));

    // With constant settings on, volume and sound changes no longer reach the entry: it keeps the
    // 1000 left by the End key and the sound switched on. The marks differ, as they are stored in
    // this mode too.
    form->settingsFiles().widgets().mnuUseConstantSettings->setChecked(true);
    form->transport().widgets().sldVolume->setValue(300);
    form->transport().widgets().chkSound->click();
    EXPECT_EQ(record->Volume, 1000);
    EXPECT_TRUE(record->Sound);
}

TEST_F(MarksTransport, SequenceAndLoopToggleTheirCheckMarks) {
    // Both items have to start checked, or the toggles below would be read the wrong way round.
    ASSERT_TRUE(form->transport().widgets().mnuSequenceFiles->isChecked());
    ASSERT_TRUE(form->transport().widgets().mnuLoopFiles->isChecked());
    form->transport().widgets().mnuSequenceFiles->trigger();
    form->transport().widgets().mnuLoopFiles->trigger();
    EXPECT_FALSE(form->transport().widgets().mnuSequenceFiles->isChecked());
    EXPECT_FALSE(form->transport().widgets().mnuLoopFiles->isChecked());
    form->transport().widgets().mnuLoopFiles->trigger();
    EXPECT_TRUE(form->transport().widgets().mnuLoopFiles->isChecked());
}

}  // namespace
}  // namespace zelmor::test
