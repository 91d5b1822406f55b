// Fitting the picture, the stepped resize and the window size for a newly opened video.
#include "rules/display_math.h"

#include <gtest/gtest.h>

namespace zelmor::ui {
namespace {

// 255 / 15 = 17 pixels.
constexpr int kBar = 255;  // status bar strip, twips

TEST(FitPictureTest, AspectRatioBranches) {
    struct Case {
        const char* what;
        double w, h;
        int bar;
        bool aspect;
        PixelSize want;
    };
    // Sizes come in twips, 15 to the pixel. In the second case the bar leaves 4000 twips: 4000 /
    // 15 = 266.67 gives a height of 266, and 4000 x 320 / 240 / 15 = 355.56 gives a width of 355,
    // well inside the 666 pixels available.
    const Case cases[] = {
        {"fills without aspect", 3675, 2280, kBar, false, {245, 135}},
        {"wider window: height decides", 10000, 4000 + kBar, kBar, true, {355, 266}},
        {"taller window: width decides", 3000, 5000 + kBar, kBar, true, {200, 150}},
        {"same shape: width decides", 4800, 3600 + kBar, kBar, true, {320, 240}},
        {"full screen has no bar", 10000, 4000, 0, true, {355, 266}},
        {"shorter than the bar", 3000, 200, kBar, true, {0, 0}},
        {"shorter than the bar, no aspect", 3000, 200, kBar, false, {200, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitPicture(c.w, c.h, c.bar, 320, 240, 15, 15, c.aspect), c.want) << c.what;
}

// A zero width or height gives no ratio to keep, so the aspect flag has no effect: 3675 / 15 = 245
// and (2280 - 255) / 15 = 135.
TEST(FitPictureTest, UnknownSourceShapeFillsTheWindow) {
    EXPECT_EQ(fitPicture(3675, 2280, kBar, 0, 240, 15, 15, true), (PixelSize{245, 135}));
    EXPECT_EQ(fitPicture(3675, 2280, kBar, 320, 0, 15, 15, true), (PixelSize{245, 135}));
}

TEST(ResizeStepsTest, AtMostTenStepsThenTheTarget) {
    EXPECT_TRUE(resizeSteps(3000, 2000, 3000, 2000).empty());

    // The 100 twips go in strides of 10 starting at 1: 3001 first, 3091 as the tenth, then the
    // target as the eleventh entry.
    const auto wide = resizeSteps(3000, 2000, 3100, 2000);
    ASSERT_EQ(wide.size(), 11u);
    EXPECT_EQ(wide[0], (TwipSize{3001, 2000}));
    EXPECT_EQ(wide[9], (TwipSize{3091, 2000}));
    EXPECT_EQ(wide[10], (TwipSize{3100, 2000}));

    const auto small = resizeSteps(3000, 2000, 3005, 1990);  // n = 10, one twip a pass
    ASSERT_EQ(small.size(), 11u);
    // Half a twip of width a pass: 0.5 leaves 3000 at first. The tenth pass already stands on the
    // target, which still follows once more.
    EXPECT_EQ(small[0], (TwipSize{3000, 1999}));
    EXPECT_EQ(small[9], (TwipSize{3005, 1990}));

    for (int n : {1, 3, 7, 9, 11, 32767, 70000}) {
        const auto s = resizeSteps(1000, 1000, 1000 + n, 1000 - n / 2);
        ASSERT_LE(s.size(), 11u) << n;
        EXPECT_EQ(s.back(), (TwipSize{1000 + n, 1000 - n / 2})) << n;
        for (std::size_t i = 1; i < s.size(); ++i) EXPECT_GE(s[i].width, s[i - 1].width) << n;
    }
}

TEST(OpenedWindowSizeTest, RecordSizeOrSourceSize) {
    // Outer 3795 x 2730 around a client of 3675 x 2280: the frame is 120 x 450.
    auto size = [](int rw, int rh, int sw, int sh) {
        return openedWindowSize(rw, rh, 3795, 2730, 3675, 2280, kBar, sw, sh, 15, 15);
    };
    EXPECT_EQ(size(5000, 4000, 320, 240), (TwipSize{5120, 4450}));
    // Without a usable record width the record's 999 is ignored too: 320 x 15 + 120 = 4920, and
    // 240 x 15 + 255 + 450 = 4305 with the bar added.
    EXPECT_EQ(size(0, 999, 320, 240), (TwipSize{4920, 4305}));
    EXPECT_EQ(size(-40, 999, 320, 240), (TwipSize{4920, 4305}));        // damaged record
    EXPECT_EQ(size(60000, 40000, 320, 240), (TwipSize{60120, 40450}));  // past 16 bits
    EXPECT_EQ(size(0, 0, 0, 0), (TwipSize{120, 705}));
}

}  // namespace
}  // namespace zelmor::ui
