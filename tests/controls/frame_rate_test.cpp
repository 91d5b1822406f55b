// The frame-rate control driven through its slider, text box, keys, mouse and menu item.
#include <QTest>

#include "controls_fixture.h"

namespace zelmor::test {
namespace {

using FrameRate = ControlsTest;

// Positions 1 to 10 stand for periods and read "/" followed by 12 minus the position, so 1 is
// "/11" and 10 is "/2". From 11 on the text is the position minus 10, so 90 is "80". Negative
// positions mirror this with a leading minus. The first table drives the slider and reads the
// text; the second sets the text and reads the slider.
TEST_F(FrameRate, SliderPositionsAndRateTextsBothWays) {
    const struct {
        int position;
        const char* text;
    } table[] = {
        {1, "/11"},   {10, "/2"},  {11, "1"},    {90, "80"}, {-1, "-/11"},
        {-10, "-/2"}, {-11, "-1"}, {-90, "-80"}, {0, "0"},
    };
    for (const auto& row : table) {
        form->rate().widgets().sldFrameRate->setValue(row.position);
        EXPECT_EQ(rateText(), row.text) << "position " << row.position;
        // Reverse Play carries the sign of the position, so it is unchecked at 0 as well as for
        // forward rates.
        EXPECT_EQ(form->rate().widgets().mnuReversePlay->isChecked(), row.position < 0)
            << row.position;
    }
    // Texts arriving from elsewhere (a stored or nominal rate) move the slider.
    const struct {
        // The number is rounded before it is placed: "0.4" becomes 0 and "-1.4" becomes -1, which
        // is position -11. Rates past the ends stop there, so "120" lands on 90 and the box is
        // rewritten to "80".
        const char* text;
        int position;
        const char* shown;
    } texts[] = {
        {"1", 11, "1"},       {"/2", 10, "/2"},  {"-/2", -10, "-/2"}, {"-80", -90, "-80"},
        {"0", 0, "0"},        {"/1", 11, "1"},   {"-/1", -11, "-1"},  {"0.4", 0, "0"},
        {"-1.4", -11, "-1"},  {"120", 90, "80"}, {"/20", 1, "/11"},   {"-/13", -1, "-/11"},
        {"-200", -90, "-80"},
    };
    for (const auto& row : texts) {
        // Position 55 is the answer for none of the rows, so the slider really has to move. A
        // slider already in place would leave the typed text as it is, and the check of the shown
        // text would then fail for rows such as "0.4".
        form->rate().widgets().sldFrameRate->setValue(55);
        form->rate().widgets().txtFrameRate->setText(row.text);
        // Setting the text does not move the slider by itself in this test; UpdateFPS reads the
        // box and places it.
        form->rate().UpdateFPS();
        EXPECT_EQ(form->rate().widgets().sldFrameRate->value(), row.position) << row.text;
        EXPECT_EQ(rateText(), row.shown) << row.text;
        EXPECT_EQ(form->rate().widgets().mnuReversePlay->isChecked(), row.position < 0) << row.text;
    }
}

// 29.97 rounds to 30, which is position 30 + 10 = 40. Whether the box is rewritten depends on
// where the slider stood before: a move replaces the text with that of the new position, while no
// move keeps the decimals.
TEST_F(FrameRate, DecimalNominalRateMovesTheSliderOrStaysAsItIs) {
    FileSettings& record = addEntry();
    form->rate().widgets().sldFrameRate->setValue(25);  // elsewhere
    form->rate().widgets().txtFrameRate->setText("29.97");
    form->rate().UpdateFPS();
    EXPECT_EQ(form->rate().widgets().sldFrameRate->value(), 40);
    EXPECT_EQ(rateText(), "30");
    // A stored rate is four characters wide, with shorter texts padded by blanks on the right.
    EXPECT_EQ(record.FrameRate, "30  ");

    form->rate().widgets().txtFrameRate->setText("29.97");  // the slider already stands at 40
    form->rate().UpdateFPS();
    EXPECT_EQ(form->rate().widgets().sldFrameRate->value(), 40);
    EXPECT_EQ(rateText(), "29.97");
    // The same width cuts longer texts: the box keeps "29.97" while the entry gets "29.9".
    EXPECT_EQ(record.FrameRate, "29.9");
}

TEST_F(FrameRate, ReversePlayFlipsTextCheckMarkAndSlider) {
    FileSettings& record = addEntry();
    const struct {
        const char* before;
        const char* after;
        bool checked;
        int position;
    } table[] = {
        {"12", "-12", true, -22},
        {"-/5", "/5", false, 7},
    };
    for (const auto& row : table) {
        form->rate().widgets().txtFrameRate->setText(row.before);
        // The slider and the check mark must match the starting text before the flip. For "-/5"
        // this gives position -(12 - 5) = -7, and the flip then takes it to 7.
        form->rate().UpdateFPS();
        form->rate().widgets().mnuReversePlay->trigger();
        EXPECT_EQ(rateText(), row.after) << row.before;
        EXPECT_EQ(form->rate().widgets().mnuReversePlay->isChecked(), row.checked) << row.before;
        EXPECT_EQ(form->rate().widgets().sldFrameRate->value(), row.position) << row.before;
        // Trimmed because the stored text is padded to four characters, "-12 " in the first row.
        EXPECT_EQ(record.FrameRate.trimmed(), row.after);
    }
    // At "0" there is no direction to flip: text and check mark stay.
    form->rate().widgets().sldFrameRate->setValue(0);
    // Triggering a checkable menu item toggles its mark, so the unset mark below also shows that
    // the toggle does not stick at rate 0.
    form->rate().widgets().mnuReversePlay->trigger();
    EXPECT_EQ(rateText(), "0");
    EXPECT_FALSE(form->rate().widgets().mnuReversePlay->isChecked());
    EXPECT_EQ(record.FrameRate, "0   ");
}

TEST_F(FrameRate, RateIsStoredOnlyForACurrentFileWithoutConstantSettings) {
    const struct {
        bool current;
        bool constant;
        // "NONE" is what the entry holds when the slider's move has not been stored in it.
        const char* stored;
    } table[] = {
        {true, false, "-80 "},
        {true, true, "NONE"},
        {false, false, "NONE"},
    };
    for (const auto& row : table) {
        // Back to 0 so that the later move to -90 is a real change; from the second row on the
        // slider would otherwise already stand there. It comes before addEntry so that this 0
        // cannot be stored in the new entry.
        form->rate().widgets().sldFrameRate->setValue(0);
        FileSettings& record = addEntry(QStringLiteral("/nowhere/b.avi"), row.current);
        // The entries of earlier rows were made current, so the selection has to be cleared to get
        // a list without a current file.
        if (!row.current) form->playlist().setCurrentIndex(-1);
        form->settingsFiles().widgets().mnuUseConstantSettings->setChecked(row.constant);
        form->rate().widgets().sldFrameRate->setValue(-90);
        EXPECT_EQ(record.FrameRate, row.stored) << row.current << row.constant;
    }
    form->settingsFiles().widgets().mnuUseConstantSettings->setChecked(false);
    FileSettings& record = addEntry();
    form->rate().widgets().sldFrameRate->setValue(-1);
    EXPECT_EQ(record.FrameRate, "-/11");
}

// The rows build on one another, each starting where the last one ended. Right and Down add 1,
// Left and Up subtract 1, and the page keys move by 10. Ctrl and Shift make no difference to the
// arrows here, and at either end a further step stays put.
TEST_F(FrameRate, TextBoxKeysMoveTheSlider) {
    form->rate().widgets().sldFrameRate->setValue(20);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int position;
    } table[] = {
        {Qt::Key_Right, Qt::NoModifier, 21},    {Qt::Key_Down, Qt::ControlModifier, 22},
        {Qt::Key_Left, Qt::NoModifier, 21},     {Qt::Key_Up, Qt::ShiftModifier, 20},
        {Qt::Key_PageDown, Qt::NoModifier, 30}, {Qt::Key_PageUp, Qt::NoModifier, 20},
        {Qt::Key_End, Qt::NoModifier, 90},      {Qt::Key_Right, Qt::NoModifier, 90},
        {Qt::Key_Home, Qt::NoModifier, -90},    {Qt::Key_Left, Qt::NoModifier, -90},
        {Qt::Key_Space, Qt::NoModifier, -90},   {Qt::Key_A, Qt::NoModifier, -90},
    };
    for (const auto& row : table) {
        QTest::keyClick(form->rate().widgets().txtFrameRate, row.key, row.mods);
        EXPECT_EQ(form->rate().widgets().sldFrameRate->value(), row.position) << int(row.key);
    }
    // Space and A have typed nothing into the box: it still shows the text of position -90.
    EXPECT_EQ(rateText(), "-80");
}

TEST_F(FrameRate, NominalRateFromShiftSpaceAndShiftClick) {
    testvideo::VideoParams params;
    params.rateNum = 25;
    params.rateDen = 2;  // a nominal rate of 12.5 frames per second
    openVideo(QString::fromStdString(testvideo::videoPath(params)));
    // A backward rate, "-20", as the start, so that the reset has to change the sign and the check
    // mark as well as the number.
    form->rate().widgets().sldFrameRate->setValue(-30);
    // "12.5" has the magnitude 12 (half to even): the slider moves to 22 and shows "12".
    QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(form->rate().widgets().sldFrameRate->value(), 22);
    EXPECT_EQ(rateText(), "12");
    EXPECT_FALSE(form->rate().widgets().mnuReversePlay->isChecked());

    // Shift+Ctrl+Space is not Shift+Space.
    form->rate().widgets().sldFrameRate->setValue(-30);
    QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Space,
                    Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(rateText(), "-20");

    // A plain click only focuses; a click with Shift alone resets; a release without a press
    // on the box does nothing.
    QTest::mouseClick(form->rate().widgets().txtFrameRate, Qt::LeftButton);
    EXPECT_EQ(rateText(), "-20");
    // mouseClick sends a press and a release, and the reset needs both on the box.
    QTest::mouseClick(form->rate().widgets().txtFrameRate, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(rateText(), "12");
    EXPECT_TRUE(form->mousePress().released());
    form->rate().widgets().sldFrameRate->setValue(-30);
    // The click above has used up its press, so this release finds none and the rate stays,
    // although Shift is held.
    QTest::mouseRelease(form->rate().widgets().txtFrameRate, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(rateText(), "-20");
}

}  // namespace
}  // namespace zelmor::test
