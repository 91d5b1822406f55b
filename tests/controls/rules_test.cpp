// Rate texts, step corrections and marks, checked as plain rules before any widget.
#include <gtest/gtest.h>

#include "rules/mark_rules.h"
#include "rules/number_text.h"
#include "rules/rate_text.h"
#include "rules/slider_keys.h"
#include "rules/step_rules.h"

using namespace zelmor::controls;

namespace {

// Magnitude as the playback engine reads it: sign, then slash dropped, number rounded.
int magnitudeOf(const QString& text) {
    QString t = text;
    // The minus has to go first, as the slash is looked for at the very start: "-/13" becomes
    // "/13" and then "13". Direction and slash are lost in the result, so the rules below take the
    // text along with the magnitude.
    if (t.startsWith('-')) t = t.mid(1);
    if (t.startsWith('/')) t = t.mid(1);
    return std::abs(roundToInt32(numberAtStart(t)));
}

// The table pins the places where the formula changes: around 0, between "/2" and "1", and at both
// ends. The loop then covers the positions in between.
TEST(RateText, EverySliderPositionRoundTripsThroughItsText) {
    const struct {
        int position;
        const char* text;
    } table[] = {
        {0, "0"},     {1, "/11"},   {10, "/2"},  {11, "1"},   {12, "2"},    {90, "80"},
        {-1, "-/11"}, {-10, "-/2"}, {-11, "-1"}, {-12, "-2"}, {-90, "-80"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(rateTextForPosition(row.position), row.text) << row.position;
        const QString text = row.text;
        EXPECT_EQ(positionForRateText(text, magnitudeOf(text)), row.position) << row.text;
    }
    for (int p = kRateSliderMin; p <= kRateSliderMax; ++p) {
        // ASSERT stops at the first bad position, since a wrong formula would otherwise report a
        // long run of them.
        const QString text = rateTextForPosition(p);
        ASSERT_EQ(positionForRateText(text, magnitudeOf(text)), p) << text.toStdString();
        // Normalising must leave the slider's own texts alone, or a rate would change merely by
        // being read back.
        ASSERT_EQ(normalizedRateText(text, magnitudeOf(text)), text);
    }
}

// "/1" and "1" mean the same rate and share position 11, so the slash is dropped. A magnitude of 0
// loses its sign and slash. "29.97" keeps its decimals as text, although it is placed by the
// rounded 30. "120" gives 130, beyond the slider: this rule does not limit fast rates and leaves
// that to the control.
TEST(RateText, ForeignTextsAreNormalisedAndPlacedByMagnitude) {
    const struct {
        const char* text;
        const char* normalized;
        int position;
    } table[] = {
        {"/1", "1", 11},
        {"-/1", "-1", -11},
        {"0.4", "0", 0},
        {"-0.4", "0", 0},
        {"1.4", "1", 11},
        {"-1.2", "-1", -11},
        {"29.97", "29.97", 40},
        {"120", "120", 130},
        {"-/0", "0", 0},
        {"junk", "0", 0},
        // A period beyond the slowest one keeps its direction at the slowest position.
        {"/20", "/20", 1},
        {"-/13", "-/13", -1},
    };
    for (const auto& row : table) {
        const int m = magnitudeOf(row.text);
        const QString normalized = normalizedRateText(row.text, m);
        EXPECT_EQ(normalized, row.normalized) << row.text;
        // Without the limit, "/20" would come to 12 - 20 = -8 and turn a slow forward rate into a
        // backward one.
        EXPECT_EQ(positionForRateText(normalized, m), row.position) << row.text;
    }
}

TEST(RateText, Reversing) {
    EXPECT_EQ(reversedRateText("12"), "-12");
    EXPECT_EQ(reversedRateText("-/5"), "/5");
    // Reversing just adds or removes the minus. It is normalising that makes "0" of a signed zero.
    EXPECT_EQ(reversedRateText("0"), "-0");
}

// Leading blanks are skipped and reading stops at the first character that is not part of the
// number; with no number the result is 0. Halves round to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. Values too large for 32 bits end at the largest one instead of wrapping.
TEST(NumberText, LeadingNumberRoundingAndSignPosition) {
    EXPECT_DOUBLE_EQ(numberAtStart("29.97"), 29.97);
    EXPECT_DOUBLE_EQ(numberAtStart(" -12abc"), -12.0);
    EXPECT_DOUBLE_EQ(numberAtStart("abc"), 0.0);
    EXPECT_DOUBLE_EQ(numberAtStart("-"), 0.0);
    EXPECT_EQ(roundToInt32(2.5), 2);
    EXPECT_EQ(roundToInt32(3.5), 4);
    EXPECT_EQ(roundToInt32(-2.5), -2);
    EXPECT_EQ(roundToInt32(1e30), 2147483647);
    EXPECT_EQ(signPositionText(25), " 25");
    EXPECT_EQ(signPositionText(0), " 0");
    EXPECT_EQ(signPositionText(-3), "-3");
}

TEST(SliderKeys, TextBoxKeysMoveAsTheSliderWould) {
    // The value is 5, the range 1 to 300 and the page step 15. Page Up gives 5 - 15 = -10, below
    // the range: the rule does not clamp, so the caller or its slider has to. Keys that do not
    // move a slider give no value, which differs from a move to 0.
    const SliderSteps s{5, 1, 300, 15};
    const struct {
        int key;
        std::optional<int> value;
    } table[] = {
        {kKeyRight, 6},
        {kKeyDown, 6},
        {kKeyLeft, 4},
        {kKeyUp, 4},
        {kKeyPageDown, 20},
        {kKeyPageUp, -10},
        {kKeyEnd, 300},
        {kKeyHome, 1},
        {kKeySpace, std::nullopt},
        {65, std::nullopt},
        {kKeyEnter, std::nullopt},
    };
    for (const auto& row : table) EXPECT_EQ(sliderValueForKey(row.key, s), row.value) << row.key;
}

// The step is held between 1 and the length, and the lower bound wins for an empty video: "5" on
// length 0 gives "1". The seek play flag follows the requested number, not the corrected one, so
// "5" on length 1 sets it even though the result is "1".
TEST(StepRules, CorrectionAgainstLength) {
    const struct {
        const char* text;
        int length;
        int requested;
        const char* result;
        bool seek;
    } table[] = {
        {"5", 300, 5, "5", true},    {"1", 300, 1, "1", false},      {"0", 300, 0, "1", false},
        {"-4", 300, -4, "1", false}, {"500", 300, 500, "300", true}, {"5", 1, 5, "1", true},
        {"5", 0, 5, "1", true},      {"300", 300, 300, "300", true},
    };
    for (const auto& row : table) {
        const StepCorrection c = correctStepText(row.text, row.length);
        EXPECT_EQ(c.requested, row.requested) << row.text;
        EXPECT_EQ(c.text, row.result) << row.text << " on " << row.length;
        EXPECT_EQ(c.checksSeekPlay, row.seek) << row.text;
    }
}

TEST(MarkRules, InAndOutMarks) {
    // Out mark 100, position 25: in mark 25.
    auto in = inMarkForKey(kKeySpace, 0, 25, 0, 100);
    // ASSERT because the lines below dereference the optional, which is empty for a refused mark
    // or another key.
    ASSERT_TRUE(in);
    EXPECT_EQ(in->selStart, 25);
    EXPECT_EQ(in->selLength, 75);
    EXPECT_EQ(in->caption, " 25 <- IN");
    EXPECT_FALSE(inMarkForKey(kKeySpace, 0, 100, 0, 100));
    EXPECT_FALSE(inMarkForKey(kKeySpace, 0, 130, 0, 100));
    EXPECT_FALSE(inMarkForKey(65, 1, 25, 0, 100));
    in = inMarkForKey(kKeyEnter, 1, 60, 40, 60);  // Shift: cleared, out mark kept
    ASSERT_TRUE(in);
    EXPECT_EQ(in->selStart, 0);
    // The last two arguments are the selection's start and length, so the out mark is 40 + 60 =
    // 100, and that becomes the length once the start is 0.
    EXPECT_EQ(in->selLength, 100);
    EXPECT_EQ(in->caption, "0 <- IN");
    in = inMarkForKey(kKeySpace, 3, 25, 0, 100);  // Shift+Ctrl sets, does not clear
    ASSERT_TRUE(in);
    EXPECT_EQ(in->selStart, 25);

    // Here the last two arguments are the in mark and the length of the video, unlike those of
    // inMarkForKey. The new length is 80 - 25 = 55.
    auto out = outMarkForKey(kKeySpace, 0, 80, 25, 300);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->selStart, 25);
    EXPECT_EQ(out->selLength, 55);
    EXPECT_EQ(out->caption, "OUT ->  80");
    EXPECT_FALSE(outMarkForKey(kKeySpace, 0, 25, 25, 300));
    out = outMarkForKey(kKeySpace, 1, 80, 25, 300);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->selLength, 275);
    EXPECT_EQ(out->caption, "OUT ->  300");
    out = outMarkForKey(kKeySpace, 1, 0, 400, 300);  // in mark stored beyond the end
    ASSERT_TRUE(out);
    // 300 - 400 would be negative; the length is held at 0.
    EXPECT_EQ(out->selLength, 0);
}

}  // namespace
