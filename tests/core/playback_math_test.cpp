// Rate texts, timer periods, device speeds, reply words and nominal-rate texts.
#include "rules/playback_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelmor::core {
namespace {

// Checks the conversions between rate texts, numbers and display texts, without a panel or a
// device. The results chain: a text such as "/4" becomes 0.25 frames per second, which then gives
// a timer period of 4000 ms or a device speed. Rates are plain frames per second, while nominal
// rates are whole thousandths. Rounding differs by target: periods round halves to even, device
// speeds round down.
TEST(RateTextTest, MagnitudeOfEveryForm) {
    struct Case {
        const char* text;
        int magnitude;
        double fps;
    };
    // The sign is dropped, and a slash makes the number a divisor: "/4" has magnitude 4 but 0.25
    // fps. Halves go to the even number, so 12.5 gives 12 and 13.5 gives 14. "/0" gives 0, not
    // infinity.
    const Case cases[] = {
        {"15", 15, 15.0},          {"-15", 15, 15.0},   {"/4", 4, 0.25},
        {"-/11", 11, 1.0 / 11},    {"29.97", 30, 30.0}, {"12.5", 12, 12.0},
        {"13.5", 14, 14.0},        {"0", 0, 0.0},       {"", 0, 0.0},
        {"abc", 0, 0.0},           {"/0", 0, 0.0},      {"80", 80, 80.0},
        {"99999", 32767, 32767.0},  // saturates in the 16-bit magnitude
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbsFPS(c.text), c.magnitude) << c.text;
        EXPECT_DOUBLE_EQ(framesPerSecond(c.text), c.fps) << c.text;
    }
}

TEST(RateTextTest, LeadingNumberStopsAtTheFirstNonNumber) {
    EXPECT_DOUBLE_EQ(leadingNumber(" 12abc"), 12.0);
    EXPECT_DOUBLE_EQ(leadingNumber("1e3"), 1000.0);
    // An exponent mark without digits is not part of the number, so only the 1 counts.
    EXPECT_DOUBLE_EQ(leadingNumber("1e"), 1.0);
    EXPECT_DOUBLE_EQ(leadingNumber(".5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumber("-2.5x"), -2.5);
    EXPECT_DOUBLE_EQ(leadingNumber("-"), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber("1e999"), 0.0);  // not finite: no number
}

TEST(RateTextTest, StepIntervalsRoundHalvesToEven) {
    EXPECT_EQ(frameIntervalMs(15), 67);
    EXPECT_EQ(frameIntervalMs(75), 13);
    EXPECT_EQ(frameIntervalMs(80), 12);  // 12.5
    EXPECT_EQ(frameIntervalMs(framesPerSecond("/4")), 4000);
    EXPECT_EQ(frameIntervalMs(framesPerSecond("/11")), 11000);
    EXPECT_EQ(frameIntervalMs(0), 0);  // rate 0 has no frame period
    // 1000 / 32767 is about 0.03 and would round to 0, which is the result for rate 0. The
    // shortest period is therefore 1.
    EXPECT_EQ(frameIntervalMs(32767), 1);
}

TEST(RateTextTest, DeviceSpeedIsRoundedDown) {
    EXPECT_EQ(deviceSpeed(15, 15000), 1000);
    EXPECT_EQ(deviceSpeed(30, 29970), 1001);
    // 0.25 fps of a nominal 15 is 16.67 thousandths, cut to 16.
    EXPECT_EQ(deviceSpeed(0.25, 15000), 16);
    EXPECT_EQ(deviceSpeed(0, 15000), 0);
    EXPECT_EQ(deviceSpeed(80, 0), 80000000);  // an unknown nominal rate counts as 1
}

// The typed speed keeps the ratio that the thousandths round away.
TEST(RateTextTest, PlaySpeedKeepsTheExactRatio) {
    EXPECT_DOUBLE_EQ(playSpeed(1.0 / 11, 25000).factor(), 1.0 / 11 / 25);
    // 1 / 11 / 25 is about 0.0036, of which whole thousandths keep only 3.
    EXPECT_EQ(playSpeed(1.0 / 11, 25000).thousandthsRoundedDown(), 3);
    EXPECT_DOUBLE_EQ(playSpeed(30, 29970).factor(), 30000.0 / 29970);
    EXPECT_TRUE(playSpeed(0, 15000).stopped());
    EXPECT_TRUE(media::Speed::thousandths(-5).stopped());
    EXPECT_EQ(playSpeed(15, 15000), media::Speed::thousandths(1000));    // one speed, two forms
    EXPECT_EQ(playSpeed(1e12, 1).thousandthsRoundedDown(), 2147483647);  // saturates
    // Infinite numbers still give a number: as fast as can be.
    EXPECT_EQ(media::Speed::ratio(HUGE_VAL, HUGE_VAL).thousandthsRoundedDown(), 2147483647);
}

TEST(ReplyWordsTest, WordsOfASourceSizeReply) {
    const QString reply = "0 0 320 240";
    EXPECT_EQ(NthWord(reply, 1), "0");
    EXPECT_EQ(NthWord(reply, 3), "320");
    EXPECT_EQ(NthWord(reply, 4), "240");
    EXPECT_EQ(NthWord(reply, 5), "0");  // out of blanks: the search starts again
    EXPECT_EQ(NthWord(reply, 0), "0");
    EXPECT_EQ(NthWord("", 3), "");
    // A word is cut at 100 characters.
    EXPECT_EQ(NthWord(QString(150, u'x'), 1).size(), 100);
}

TEST(NominalRateTextTest, FramesPerSecondOrSecondsPerFrame) {
    struct Case {
        int fr;
        const char* text;
    };
    // From 1000 up the text is frames per second without trailing zeros. Below that it is rounded
    // seconds per frame: 95 gives 1000 / 95 = 10.5, so "/11", which is also the limit for slower
    // rates such as 1.
    const Case cases[] = {{15000, "15"}, {29970, "29.97"}, {12500, "12.5"}, {1000, "1"},
                          {999, "/1"},   {500, "/2"},      {95, "/11"},     {1, "/11"},
                          {0, "0"},      {-5, "0"},        {120000, "120"}};
    for (const Case& c : cases) EXPECT_EQ(nomFRtoText(c.fr), c.text) << c.fr;
}

TEST(NumberTextTest, SignPosition) {
    EXPECT_EQ(signPositionText(120), " 120");
    // Zero counts as not negative, so it gets the blank in place of the sign.
    EXPECT_EQ(signPositionText(0), " 0");
    EXPECT_EQ(signPositionText(-5), "-5");
}

}  // namespace
}  // namespace zelmor::core
