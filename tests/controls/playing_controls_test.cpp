// The controls while a generated video plays: the rate through zero with the rate control
// focused, reversing, seek play, dragging and marks set while playing, with the playback state
// checked after each step (at most one stepping timer, never a timer while the device plays, the
// buttons showing the state, one completion per play that ends, the window never blocked).
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "controls_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

using namespace std::chrono_literals;

class PlayingControls : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form->transport().widgets().mnuLoopFiles->setChecked(false);
        record = &openVideo(video(300));
        auto original = form->transport().widgets().mciControl->onDone;
        form->transport().widgets().mciControl->onDone = [this, original](int code) {
            if (code == 1) ++completions;
            original(code);
        };
    }
    bool devicePlays() const {
        return form->transport().widgets().mciControl->mode() == media::kModePlay;
    }
    bool stepping() const {
        return form->transport().widgets().timPlay->Interval() > 0 ||
               form->transport().widgets().timReversePlay->Interval() > 0;
    }
    bool running() const { return devicePlays() || stepping(); }
    bool backwards() const {
        return form->transport().widgets().mciControl->From >
               form->transport().widgets().mciControl->To;
    }

    // The playback-state table: one of stopped, device playing, stepping one way.
    ::testing::AssertionResult stateIsConsistent() const {
        const int forward = form->transport().widgets().timPlay->Interval(),
                  reverse = form->transport().widgets().timReversePlay->Interval();
        if (forward > 0 && reverse > 0) return ::testing::AssertionFailure() << "both timers run";
        if (stepping() && devicePlays())
            return ::testing::AssertionFailure() << "a timer runs while the device plays";
        const bool play = form->transport().widgets().mciControl->playVisible(),
                   pause = form->transport().widgets().mciControl->pauseVisible();
        if (play == pause) return ::testing::AssertionFailure() << "Play and Pause both " << play;
        if (pause != running())
            return ::testing::AssertionFailure()
                   << "Pause shown " << pause << ", running " << running();
        if (stepping() && form->transport().widgets().mciControl->playEnabled())
            return ::testing::AssertionFailure() << "Play enabled while stepping";
        if (completions > logCount("play"))
            return ::testing::AssertionFailure()
                   << completions << " completions for " << logCount("play") << " plays";
        return ::testing::AssertionSuccess();
    }
    // A queued call is delivered: the event loop is not blocked.
    static bool windowResponds() {
        bool delivered = false;
        QTimer::singleShot(0, [&] { delivered = true; });
        return waitFor([&] { return delivered; });
    }
    void focusRate() {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->rate().widgets().txtFrameRate, &in);
    }
    void unfocusRate() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->rate().widgets().txtFrameRate, &out);
    }
    void advance(std::chrono::milliseconds video) {
        advanceUntil([] { return false; }, video);
    }

    FileSettings* record = nullptr;
    int completions = 0;
};

#define CHECK_STATE(what)                 \
    do {                                  \
        SCOPED_TRACE(what);               \
        EXPECT_TRUE(stateIsConsistent()); \
        EXPECT_TRUE(windowResponds());    \
    } while (0)

TEST_F(PlayingControls, RateToZeroPausesAndFocusRestartsAcrossZeroBackwards) {
    form->rate().widgets().sldFrameRate->setValue(2);  // "/10"
    form->marks().widgets().sldFrames->setValue(150);  // backwards needs room before the in mark
    bool cancel = false;
    form->transport().mciControl_PlayClick(cancel);
    ASSERT_TRUE(devicePlays());
    focusRate();
    ASSERT_TRUE(form->rate().PlayingOnRateFocus());
    advance(300ms);

    QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Left);  // "/11"
    EXPECT_TRUE(devicePlays());
    EXPECT_FALSE(backwards());
    clearLog();
    QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Left);  // 0: paused, "0" stored
    EXPECT_EQ(rateText(), "0");
    EXPECT_FALSE(running());
    EXPECT_EQ(record->FrameRate, "0   ");
    CHECK_STATE("at zero");

    clearLog();
    QTest::keyClick(form->rate().widgets().txtFrameRate,
                    Qt::Key_Left);  // "-/11": starts, then backwards
    EXPECT_EQ(rateText(), "-/11");
    EXPECT_TRUE(form->rate().widgets().mnuReversePlay->isChecked());
    EXPECT_TRUE(logHasInOrder({"play", "stop", "play"}));
    EXPECT_TRUE(devicePlays());
    EXPECT_TRUE(backwards());
    CHECK_STATE("past zero");

    unfocusRate();
    EXPECT_FALSE(form->rate().PlayingOnRateFocus());
    QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Right);  // to 0 again: pauses
    QTest::keyClick(form->rate().widgets().txtFrameRate,
                    Qt::Key_Right);  // no focus taken while playing
    EXPECT_EQ(rateText(), "/11");
    EXPECT_FALSE(running());
    CHECK_STATE("after losing focus");
}

TEST_F(PlayingControls, SeekPlayToggleRestartsOnlyWhilePlaying) {
    clearLog();
    form->step().widgets().mnuSeekPlay->trigger();  // stopped: nothing starts
    EXPECT_FALSE(running());
    EXPECT_EQ(logCount("play"), 0);
    form->step().widgets().mnuSeekPlay->trigger();

    form->rate().widgets().sldFrameRate->setValue(25);
    bool cancel = false;
    form->transport().mciControl_PlayClick(cancel);
    ASSERT_TRUE(devicePlays());
    form->step().widgets().mnuSeekPlay->trigger();
    EXPECT_FALSE(devicePlays());
    EXPECT_EQ(form->transport().widgets().timPlay->Interval(), 67);
    CHECK_STATE("seek play on");
    form->step().widgets().mnuSeekPlay->trigger();
    EXPECT_TRUE(devicePlays());
    CHECK_STATE("seek play off");
}

TEST_F(PlayingControls, AMarkSetWhilePlayingEndsThePlayThere) {
    const struct {
        bool reverse;
        int16_t key;  // the display key that sets the mark ending the play: O or I
        int passing;  // the frame past which it is pressed
    } cases[] = {{false, 79, 100}, {true, 73, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reverse ? "backwards" : "forwards");
        form->rate().widgets().sldFrameRate->setValue(c.reverse ? -25 : 25);  // 15 frames a second
        form->marks().widgets().sldFrames->setValue(c.reverse ? 300 : 0);
        bool cancel = false;
        form->transport().mciControl_PlayClick(cancel);
        ASSERT_TRUE(devicePlays());
        ASSERT_TRUE(advanceUntil([&] {
            return c.reverse ? form->transport().widgets().mciControl->position() < c.passing
                             : form->transport().widgets().mciControl->position() > c.passing;
        }));
        int16_t key = c.key, shift = 0;
        completions = 0;
        form->statusKeys().HandleDisplayKey(key, shift);
        const int mark = c.reverse ? form->marks().widgets().sldFrames->SelStart()
                                   : form->marks().widgets().sldFrames->SelStart() +
                                         form->marks().widgets().sldFrames->SelLength();
        EXPECT_TRUE(c.reverse ? mark < c.passing : mark > c.passing) << mark;
        std::vector<int> after;
        ASSERT_TRUE(advanceUntil(
            [&] {
                after.push_back(form->transport().widgets().mciControl->position());
                return !running();
            },
            30s));
        const auto [lowest, highest] = std::minmax_element(after.begin(), after.end());
        EXPECT_EQ(c.reverse ? *lowest : *highest, mark) << "the play went on past the mark";
        EXPECT_EQ(form->transport().widgets().mciControl->position(), mark);
        CHECK_STATE("stopped at the new mark");
        form->statusKeys().HandleDisplayKey(key, shift = 1);  // the mark cleared again
    }
}

// Only keys that move the position slider seek when released on it: releasing Ctrl after a
// menu shortcut, or a letter, leaves the play running.
TEST_F(PlayingControls, OnlyPositionKeysReleasedOnTheSliderSeek) {
    form->rate().widgets().sldFrameRate->setValue(25);
    bool cancel = false;
    form->transport().mciControl_PlayClick(cancel);
    ASSERT_TRUE(devicePlays());
    for (const int key : {int(Qt::Key_Control), int(Qt::Key_Shift), int(Qt::Key_S)}) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(form->marks().widgets().sldFrames, &release);
        EXPECT_TRUE(devicePlays()) << "released key " << key;
    }
    QKeyEvent right(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(form->marks().widgets().sldFrames, &right);
    EXPECT_FALSE(devicePlays()) << "a position key seeks the slider's frame";
    EXPECT_TRUE(waitFor([&] { return form->transport().widgets().mciControl->playVisible(); }))
        << "the stopped play's completion shows the Play button";
    CHECK_STATE("after the position key");
}

TEST_F(PlayingControls, TurningEveryControlKeepsThePlaybackStateSound) {
    const int16_t shiftNone = 0;
    auto displayKey = [this](int16_t code, int16_t shift) {
        form->statusKeys().HandleDisplayKey(code, shift);
    };
    form->rate().widgets().sldFrameRate->setValue(30);
    displayKey(32, shiftNone);  // Space: play
    ASSERT_TRUE(devicePlays());
    CHECK_STATE("play");
    focusRate();

    for (int i = 0; i < 44; ++i) {  // the rate from 20 down through zero to -4
        QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Left);
        advance(40ms);
        CHECK_STATE("rate " + rateText().toStdString());
    }
    EXPECT_EQ(rateText(), "-4");
    EXPECT_TRUE(form->rate().widgets().mnuReversePlay->isChecked());
    EXPECT_TRUE(running());

    displayKey(82, shiftNone);  // R: forwards again
    EXPECT_EQ(rateText(), "4");
    EXPECT_TRUE(running());
    CHECK_STATE("reverse");

    displayKey(75, shiftNone);  // K: seek play, stepping
    EXPECT_TRUE(stepping());
    CHECK_STATE("seek play");
    for (int i = 0; i < 3; ++i) {
        displayKey(83, 2);  // S with Ctrl: step up
        form->transport().widgets().timPlay->fire();
        advance(20ms);
        CHECK_STATE("step " + stepText().toStdString());
    }
    clearLog();
    displayKey(36, shiftNone);  // Home: Prev seeks to the in mark, stepping goes on
    EXPECT_EQ(form->transport().widgets().mciControl->position(), 0);
    EXPECT_GT(form->transport().widgets().timPlay->Interval(), 0);
    displayKey(35, shiftNone);  // End: Next
    EXPECT_EQ(form->transport().widgets().mciControl->position(), 300);
    EXPECT_EQ(logCount("play"), 0);
    EXPECT_EQ(logCount("stop"), 0);
    CHECK_STATE("prev and next");
    form->marks().widgets().sldFrames->setValue(150);
    displayKey(82, shiftNone);  // backwards while stepping
    EXPECT_GT(form->transport().widgets().timReversePlay->Interval(), 0);
    CHECK_STATE("stepping backwards");
    form->transport().widgets().timReversePlay->fire();
    form->transport().widgets().timPlay->fire();  // a tick of the stopped timer does nothing
    CHECK_STATE("ticks");

    for (int at : {200, 20, 150}) {  // drag the position
        form->marks().widgets().sldFrames->setSliderDown(true);
        form->marks().widgets().sldFrames->setSliderPosition(at);
        form->transport().widgets().timReversePlay->fire();
        CHECK_STATE("dragging to " + std::to_string(at));
        form->marks().widgets().sldFrames->setSliderDown(false);
        EXPECT_EQ(form->transport().widgets().mciControl->updateInterval(),
                  form->transport().openVideo().StatusInterval);
    }

    displayKey(75, shiftNone);  // K: seek play off, the device plays backwards
    EXPECT_EQ(stepText(), "1");
    EXPECT_TRUE(devicePlays());
    EXPECT_TRUE(backwards());
    CHECK_STATE("device play");

    // Through zero once more, forwards, then play to the out mark: one completion.
    for (int i = 0; i < 30 && rateText() != "80"; ++i) {
        displayKey(70, 2);  // F with Ctrl: rate up
        advance(10ms);
        CHECK_STATE("rate " + rateText().toStdString());
    }
    for (int i = 0; i < 80; ++i)
        QTest::keyClick(form->rate().widgets().txtFrameRate, Qt::Key_Right);
    EXPECT_EQ(rateText(), "80");
    EXPECT_FALSE(form->rate().widgets().mnuReversePlay->isChecked());
    if (running()) displayKey(32, shiftNone);  // pause
    CHECK_STATE("paused");
    form->marks().widgets().sldFrames->setValue(250);
    completions = 0;
    clearLog();
    displayKey(32, shiftNone);  // play on to the out mark
    ASSERT_TRUE(devicePlays());
    ASSERT_TRUE(advanceUntil([&] { return !running(); }, 120s));
    advance(500ms);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(form->transport().widgets().mciControl->position(), 300);
    CHECK_STATE("end of range");
}

}  // namespace
}  // namespace zelmor::test
