// The frame the player goes on from. Stepping ticks, Step and Back, a play resumed after a
// change of direction, a redraw in the other display window and a mark set while playing all
// start from the frame the device stands at, even when no status update has moved the
// position slider there yet (updates come only every StatusInterval ms, while seek play
// ticks up to 80 times a second).
#include <QAction>
#include <QLineEdit>
#include <QSlider>

#include "platform/media/mci.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/timer.h"
#include "player_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

using namespace std::chrono_literals;

class ShownPosition : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        add({video(60)});
        panel->transport().widgets().mnuLoopFiles->setChecked(false);
        select(0);
        // Status updates as rare as they can be: within a test none of them runs.
        panel->transport().setStatusInterval(32767);
        panel->transport().widgets().mciControl->setUpdateInterval(32767);
    }
    // Video time passes, without status updates, until the device has reached `frame`.
    bool playUntil(int frame) {
        for (int i = 0; i < 2000 && position() < frame; ++i) {
            clock->advance(10ms);
            waitFor([&] { return position() >= frame; }, 5ms);
        }
        return position() >= frame;
    }
};

TEST_F(ShownPosition, SeekPlayTicksAndStepsGoOnFromTheLastSeek) {
    panel->step().widgets().sldStepRate->setValue(5);  // seek play at 15 ticks a second
    ASSERT_TRUE(panel->step().widgets().mnuSeekPlay->isChecked());
    panel->transport().PlayFile();
    ASSERT_GT(panel->transport().widgets().timPlay->Interval(), 0);
    std::vector<int> seen;
    for (int tick = 0; tick < 3; ++tick) {
        panel->transport().widgets().timPlay->fire();
        seen.push_back(position());
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 15}));

    panel->rate().mnuReversePlay_Click();  // restarts backwards from 15
    ASSERT_GT(panel->transport().widgets().timReversePlay->Interval(), 0);
    seen.clear();
    for (int tick = 0; tick < 3; ++tick) {
        panel->transport().widgets().timReversePlay->fire();
        seen.push_back(position());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 5, 0}));
    EXPECT_EQ(panel->marks().widgets().sldFrames->value(), 0);

    panel->transport().StopFile();
    struct Press {
        void (Transport::*handler)(bool&);
        int expected;
    };
    const Press presses[] = {{&Transport::mciControl_StepClick, 5},
                             {&Transport::mciControl_StepClick, 10},
                             {&Transport::mciControl_StepClick, 15},
                             {&Transport::mciControl_BackClick, 10}};
    for (const Press& p : presses) {
        bool cancel = true;
        (panel->transport().*p.handler)(cancel);
        EXPECT_EQ(position(), p.expected);
    }
}

TEST_F(ShownPosition, ADevicePlayIsRedrawnMarkedAndReversedAtTheFrameItReached) {
    panel->transport().PlayFile();
    ASSERT_TRUE(playing());
    ASSERT_TRUE(playUntil(10));
    const int reached = position();

    panel->display().mnuFullScreen_Click();  // redraws in the other window and plays on
    EXPECT_TRUE(playing());
    EXPECT_GE(position(), reached);
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() >= reached; })) << surfaceFrame();

    ASSERT_TRUE(playUntil(reached + 10));
    const int marked = position();
    panel->marks().cmdIN_KeyUp(32, 0);  // the in mark at the current frame
    EXPECT_GE(panel->marks().widgets().sldFrames->SelStart(), marked);

    ASSERT_TRUE(playUntil(marked + 10));
    const int turned = position();
    panel->rate().mnuReversePlay_Click();  // stops and plays backwards from where it stopped
    EXPECT_TRUE(playing());
    EXPECT_GE(position(), turned);
    EXPECT_GT(panel->transport().widgets().mciControl->From,
              panel->transport().widgets().mciControl->To);
}

}  // namespace
}  // namespace zelmor::test
