// Step size and seek play on an open 300-frame video, through the slider, the text box's
// keys and mouse, and the Seek Play menu item.
#include <QTest>

#include "controls_fixture.h"

namespace zelmor::test {
namespace {

// Moves the step size of an open 300-frame video and checks that the text box, the slider, the
// Seek Play mark and the stored record agree. SetUp opens the video once the base fixture is ready
// and keeps the address of its record, so a test can read what was stored without going through
// the controls. The record must stay in place for the whole test, since the pointer is not
// refreshed.
class StepSize : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        record = &openVideo(video(300));
    }
    bool seekPlay() const { return form->step().widgets().mnuSeekPlay->isChecked(); }
    FileSettings* record = nullptr;
};

TEST_F(StepSize, StepAboveOneGoesWithSeekPlay) {
    ASSERT_EQ(form->transport().widgets().mciControl->length(), 300);
    form->step().widgets().sldStepRate->setValue(5);
    EXPECT_EQ(stepText(), "5");
    EXPECT_TRUE(seekPlay());
    EXPECT_EQ(record->StepSize, 5);
    EXPECT_TRUE(record->SeekMode);

    form->step().widgets().mnuSeekPlay->trigger();  // off at 5: back to 1
    EXPECT_EQ(stepText(), "1");
    EXPECT_FALSE(seekPlay());
    EXPECT_EQ(form->step().widgets().sldStepRate->value(), 1);
    EXPECT_EQ(record->StepSize, 1);
    EXPECT_FALSE(record->SeekMode);

    form->step().widgets().mnuSeekPlay->trigger();  // on at 1: stays 1
    EXPECT_EQ(stepText(), "1");
    EXPECT_TRUE(seekPlay());
    EXPECT_TRUE(record->SeekMode);

    // Seek Play is already on here, so the reset from 5 to 1 differs from the menu item, which
    // dropped the step to 1 and cleared the mark.
    form->step().widgets().sldStepRate->setValue(5);
    QTest::keyClick(form->step().widgets().txtStepRate, Qt::Key_Space,
                    Qt::ShiftModifier);  // reset keeps seek
    EXPECT_EQ(stepText(), "1");
    EXPECT_TRUE(seekPlay());
}

TEST_F(StepSize, TextBoxKeysAndMouse) {
    // The rows share one text box and start from the step the row before left, so their order
    // matters. A page is 15 steps, a twentieth of 300: 2 goes to 17 and back. Right at 300 and
    // Left at 1 stay at the ends.
    const struct {
        Qt::Key key;
        const char* text;
    } table[] = {
        {Qt::Key_End, "300"},  {Qt::Key_Right, "300"}, {Qt::Key_Home, "1"},
        {Qt::Key_Left, "1"},   {Qt::Key_Down, "2"},    {Qt::Key_PageDown, "17"},
        {Qt::Key_PageUp, "2"}, {Qt::Key_Up, "1"},      {Qt::Key_Space, "1"},
    };
    for (const auto& row : table) {
        QTest::keyClick(form->step().widgets().txtStepRate, row.key);
        EXPECT_EQ(stepText(), row.text) << int(row.key);
    }
    form->step().widgets().sldStepRate->setValue(40);
    // Shift must be the lone modifier: with Alt added the click leaves 40 alone.
    QTest::mouseClick(form->step().widgets().txtStepRate, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(stepText(), "40");
    QTest::mouseClick(form->step().widgets().txtStepRate, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(stepText(), "1");
    EXPECT_EQ(record->StepSize, 1);
}

TEST_F(StepSize, NotStoredUnderConstantSettingsOrWithoutCurrentFile) {
    form->settingsFiles().widgets().mnuUseConstantSettings->setChecked(true);
    form->step().widgets().sldStepRate->setValue(7);
    EXPECT_EQ(stepText(), "7");
    EXPECT_EQ(record->StepSize, 1);
    EXPECT_FALSE(record->SeekMode);
    form->settingsFiles().widgets().mnuUseConstantSettings->setChecked(false);
    // With no current file the step has no record to go to, so the one held here stays at 1.
    form->playlist().setCurrentIndex(-1);
    form->step().widgets().sldStepRate->setValue(9);
    EXPECT_EQ(record->StepSize, 1);
}

TEST_F(StepSize, StoredStepIsCutToTheVideoLength) {
    const int pos = listVideo(video(300));
    // Stored before the selection, because opening is what reads the record and writes the cut
    // value back.
    recordAt(pos).StepSize = 500;
    selectAlone(pos);
    EXPECT_EQ(stepText(), "300");
    EXPECT_EQ(form->step().widgets().sldStepRate->value(), 300);
    EXPECT_TRUE(seekPlay());
    EXPECT_EQ(recordAt(pos).StepSize, 300);
    EXPECT_EQ(form->transport().widgets().mciControl->Frames,
              300);  // the corrected size, not the stored 500
}

}  // namespace
}  // namespace zelmor::test
