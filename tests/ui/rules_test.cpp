// The status panel texts and the display key map as plain rules.
#include <gtest/gtest.h>

#include "rules/display_keys.h"
#include "rules/status_panels.h"

using namespace zelmor::ui;
using C = DisplayCommand;

namespace {

// A caret before a panel's name marks the mode as off, so modes left at their defaults are
// expected as "^Rev " or "^AR ". The trailing blank belongs to the text and is compared too.
TEST(StatusPanels, TextsForModesAndValues) {
    StatusModes m;
    m.seekPlay = true;
    m.loopFiles = true;
    m.constantDisplay = true;
    m.rateText = "29.97";
    m.stepText = "5";
    // The OUT panel shows start plus length, not the length itself: 100 + 150 gives 250.
    m.selStart = 100;
    m.selLength = 150;
    const auto t = statusPanelTexts(m);
    const char* expected[] = {"Seek ",  "^Rev ",     "^Seq ", "Loop ",    "^AR ",     "^CSet ",
                              "CDisp ", "FR=29.97 ", "SS=5 ", "IN= 100 ", "OUT= 250 "};
    // The texts are indexed from 0, while the message counts panels from 1 as panelKey does.
    for (int i = 0; i < kStatusPanelCount; ++i) EXPECT_EQ(t[i], expected[i]) << "panel " << i + 1;
    // This fills the fields by position. The seven flags come in panel order, Seek to CDisp, so
    // moving a field in StatusModes would silently change what is tested here.
    m = StatusModes{false, true, true, false, true, true, false, "-/5", "1", 0, 1};
    const auto u = statusPanelTexts(m);
    EXPECT_EQ(u[0], "^Seek ");
    EXPECT_EQ(u[1], "Rev ");
    EXPECT_EQ(u[2], "Seq ");
    EXPECT_EQ(u[4], "AR ");
    EXPECT_EQ(u[5], "CSet ");
    EXPECT_EQ(u[7], "FR=-/5 ");
    EXPECT_EQ(u[9], "IN= 0 ");
}

TEST(StatusPanels, ClickKeys) {
    const struct {
        int panel;
        int key;
        bool lastShift;
    } table[] = {
        {1, 75, false}, {2, 82, false}, {3, 81, false}, {4, 76, false},
        {5, 65, false}, {6, 84, false}, {7, 68, false}, {8, 70, true},
        {9, 83, true},  {10, 73, true}, {11, 79, true},
    };
    // Panels 1 to 7 give a key alone, while 8 to 11, which show values, also ask for the last
    // shift state. The ASSERT has to come before k is dereferenced, because panelKey can return an
    // empty result.
    for (const auto& row : table) {
        const auto k = panelKey(row.panel);
        ASSERT_TRUE(k) << row.panel;
        EXPECT_EQ(k->keyCode, row.key);
        EXPECT_EQ(k->withLastShift, row.lastShift);
    }
    // 0 and 12 lie just outside the valid range of 1 to 11 and must give no key.
    EXPECT_FALSE(panelKey(0));
    EXPECT_FALSE(panelKey(12));
}

// The shift state is compared as a whole number, not bit by bit. Key 86 toggles the sound at
// exactly 1 and raises the volume at exactly 2, so 3, which contains both bits, lowers it just as
// 0 and 4 do.
TEST(DisplayKeys, MapWithExactShiftComparisons) {
    const struct {
        int key;
        int shift;
        C command;
    } table[] = {
        {32, 0, C::PlayOrPause},
        {32, 7, C::PlayOrPause},
        {39, 2, C::Step},
        {37, 0, C::Back},
        {36, 0, C::Prev},
        {35, 1, C::Next},
        {40, 0, C::SelectNextAlone},
        {38, 3, C::SelectPreviousAlone},
        {86, 1, C::ToggleSound},
        {86, 2, C::VolumeUp},
        {86, 0, C::VolumeDown},
        {86, 3, C::VolumeDown},
        {86, 4, C::VolumeDown},
        {70, 1, C::RateNominal},
        {70, 2, C::RateUp},
        {70, 0, C::RateDown},
        {70, 3, C::RateDown},
        {83, 1, C::StepReset},
        {83, 2, C::StepUp},
        {83, 5, C::StepDown},
        {73, 1, C::InMarkClear},
        {73, 0, C::InMarkSet},
        {73, 3, C::InMarkSet},
        {79, 1, C::OutMarkClear},
        {79, 2, C::OutMarkSet},
        {75, 0, C::SeekPlay},
        {82, 1, C::ReversePlay},
        {81, 0, C::SequenceFiles},
        {76, 0, C::LoopFiles},
        {87, 0, C::FullScreen},
        {65, 0, C::ConstantAspectRatio},
        {84, 0, C::ConstantSettings},
        {68, 0, C::ConstantDisplay},
        {121, 0, C::SaveSettingsAs},
        {80, 0, C::SaveFrameAs},
        {80, 3, C::SaveFrameAs},
        {114, 0, C::None},
        {66, 0, C::None},
        {13, 0, C::None},
    };
    // The message names key and shift because the rows share a single EXPECT line.
    for (const auto& row : table)
        EXPECT_EQ(displayCommandFor(row.key, row.shift), row.command)
            << "key " << row.key << " shift " << row.shift;
}

}  // namespace
