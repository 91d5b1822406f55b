// The playback engine on the real device: device play, stepping play and the end of range.
#include <QAction>
#include <QLineEdit>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/timer.h"
#include "player_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

// Reads the state of the started panel through its widgets. The tests drive playback by calling
// the transport's handlers or moving the test clock, then compare the current entry, the position
// and the command log.
class PlaybackTest : public PlayerTest {
  protected:
    // The slider holds the range as a start and a length, so the out mark is their sum: start 4
    // and length 20 give 24.
    int outMark() const {
        return panel->marks().widgets().sldFrames->SelStart() +
               panel->marks().widgets().sldFrames->SelLength();
    }
    // An idle device alone is not enough, since stepping play runs on the timers while the device
    // does not play. Both intervals must be 0 and the Play button must be back as well.
    bool stopped() const {
        return !playing() && panel->transport().widgets().timPlay->Interval() == 0 &&
               panel->transport().widgets().timReversePlay->Interval() == 0 &&
               panel->transport().widgets().mciControl->playVisible();
    }
    // Opens the entry at `position` as playback moving on would.
    void openAt(int position) {
        // Sets the current entry directly and leaves the list's selection alone, so the set of
        // selected entries that a sequence walks through is unchanged.
        panel->playlist().setCurrentIndex(static_cast<int16_t>(position));
        panel->OpenFile();
    }
};

// Starts each case already at the end of the range, so that PlayFile has to apply the end-of-range
// rule at once instead of playing the clip through.
TEST_F(PlaybackTest, EndOfRangeMovesOnAsSequenceAndLoopSay) {
    const QString clip = video(30);
    // Entry 1 stays unselected, so a sequence moving on from entry 0 has to skip it and reach
    // entry 2.
    add({clip, clip, clip, clip});
    select(0);
    select(2);
    select(3);
    struct Case {
        bool sequence, loop;
        int current;
        int next;
    };  // next -1: stop
    // From entry 3, the last selected one, a sequence wraps to 0 with Loop on and stops with it
    // off. With Sequence off, Loop repeats entry 2 itself, and without Loop playback stops there.
    const Case cases[] = {
        {true, true, 3, 0}, {true, false, 3, -1}, {true, false, 0, 2},
        {true, true, 2, 3}, {false, true, 2, 2},  {false, false, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "seq " << c.sequence << " loop " << c.loop << " from " << c.current);
        // The case before may have left the device playing, so each one begins from a stopped
        // transport.
        panel->transport().StopFile();
        panel->transport().widgets().mnuSequenceFiles->setChecked(c.sequence);
        panel->transport().widgets().mnuLoopFiles->setChecked(c.loop);
        openAt(c.current);
        panel->transport().SeekFrame(outMark());
        // Cleared after the open and the seek, so the counts below belong to PlayFile alone.
        clearLog();
        panel->transport().PlayFile();
        if (c.next < 0) {
            EXPECT_EQ(panel->playlist().currentIndex(), c.current);
            EXPECT_TRUE(stopped());
            EXPECT_EQ(position(), 30);
            EXPECT_EQ(logCount("play"), 0);
        } else {
            EXPECT_EQ(panel->playlist().currentIndex(), c.next);
            EXPECT_TRUE(playing());
            EXPECT_FALSE(panel->transport().widgets().mciControl->playVisible());
            // Repeating the same entry reuses the device that is already open; moving to another
            // entry opens exactly one file.
            EXPECT_EQ(logCount("open"), c.next == c.current ? 0 : 1);
        }
    }
}

// With a single selected entry the next one in the sequence can only be itself, so Loop alone
// decides between a restart and staying stopped. The unselected entry 0 must not be picked up.
TEST_F(PlaybackTest, OneSelectedEntryRestartsOnlyWithLoop) {
    add({video(30), video(30)});
    select(1);
    for (bool loop : {true, false}) {
        panel->transport().StopFile();
        panel->transport().widgets().mnuLoopFiles->setChecked(loop);
        panel->transport().SeekFrame(outMark());
        panel->transport().PlayFile();
        EXPECT_EQ(panel->playlist().currentIndex(), 1);
        EXPECT_EQ(playing(), loop) << loop;
    }
}

TEST_F(PlaybackTest, DevicePlayOfTheWholeRangeCompletesAndMovesOn) {
    const QString clip = video(30);
    add({clip, clip, clip, clip});
    select(0);
    select(2);
    select(3);
    clearLog();
    panel->transport().PlayFile();
    // The speed is in thousandths of the video's nominal rate, so 1000 is normal speed. It has to
    // reach the device before the play command.
    EXPECT_TRUE(logHasInOrder(
        {"set " + panel->transport().openVideo().CurrentAlias + " speed  1000", "play"}));
    // Waits for both conditions, because an entry that became current but did not start playing
    // would not show that the sequence goes on.
    auto playingEntry = [&](int entry) {
        return advanceUntil([&] { return panel->playlist().currentIndex() == entry && playing(); });
    };
    // Sequence and Loop on: 0, 2, 3 and round to 0 again, each by its completion.
    for (int entry : {2, 3, 0}) ASSERT_TRUE(playingEntry(entry)) << entry;
    ASSERT_TRUE(playingEntry(2));
    // Loop off: past the last selected entry playback stops at its out mark.
    panel->transport().widgets().mnuLoopFiles->setChecked(false);
    // Loop was turned off while entry 2 played, so the sequence still moves on to entry 3 and ends
    // there, as no selected entry follows it.
    ASSERT_TRUE(playingEntry(3));
    ASSERT_TRUE(advanceUntil([&] { return stopped(); }));
    EXPECT_EQ(panel->playlist().currentIndex(), 3);
    EXPECT_EQ(position(), 30);
    // The out mark 30 lies one past the last picture: a clip of 30 frames numbers them 0 to 29, so
    // the surface keeps showing 29 while the position reads 30.
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() == 29; })) << surfaceFrame();
    // Sequence off, Loop on: the same file again.
    panel->transport().widgets().mnuSequenceFiles->setChecked(false);
    panel->transport().widgets().mnuLoopFiles->setChecked(true);
    // Playback rests at the out mark of entry 3, so this play begins with the end-of-range rule
    // and starts the same file over.
    panel->transport().PlayFile();
    ASSERT_TRUE(playing());
    // Passing 20 first is what makes the next wait prove a wrap; a position below 10 would also
    // hold just after the start.
    ASSERT_TRUE(advanceUntil([&] { return position() > 20; }));
    ASSERT_TRUE(advanceUntil([&] { return position() < 10 && playing(); }));  // round again
    EXPECT_EQ(panel->playlist().currentIndex(), 3);
}

TEST_F(PlaybackTest, EachFileOfASequencePlaysInTheDirectionOfItsOwnRate) {
    const QString clip = video(30);
    add({clip, clip, clip});
    // The rates go into the records before anything is selected, because opening an entry sets the
    // direction from its record.
    panel->records().record(0)->setFrameRate("-15");  // backwards; the others forwards
    panel->records().record(2)->setFrameRate("-15");
    panel->transport().widgets().mnuLoopFiles->setChecked(false);
    panel->playlist().cmdSelectAll_Click();
    ASSERT_TRUE(panel->rate().widgets().mnuReversePlay->isChecked());
    panel->transport().SeekFrame(0);  // at the end of its range backwards: the next file plays
    std::vector<bool> backwards;
    panel->transport().PlayFile();
    for (int entry = 1; entry <= 2; ++entry) {
        ASSERT_TRUE(advanceUntil([&] { return panel->playlist().currentIndex() == entry; }))
            << entry;
        // A play whose start lies above its end runs backwards. The Reverse Play item must agree
        // with it for each entry, or the panel would show the direction of the file before.
        backwards.push_back(panel->transport().widgets().mciControl->From >
                            panel->transport().widgets().mciControl->To);
        EXPECT_EQ(panel->rate().widgets().mnuReversePlay->isChecked(), backwards.back()) << entry;
    }
    EXPECT_EQ(backwards, (std::vector<bool>{false, true}));
    ASSERT_TRUE(advanceUntil([&] { return stopped(); }));
    EXPECT_EQ(panel->playlist().currentIndex(), 2);
    // Entry 2 plays backwards, so the sequence ends at its in mark 0 and not at 30.
    EXPECT_EQ(position(), 0);
}

TEST_F(PlaybackTest, ReverseDevicePlayRunsFromTheOutMarkDownToTheInMark) {
    add({video(30)});
    panel->records().record(0)->InFrame = 5;
    panel->records().record(0)->OutFrame = 20;
    panel->records().record(0)->setFrameRate("-15");  // backwards
    panel->transport().widgets().mnuLoopFiles->setChecked(false);
    select(0);
    ASSERT_TRUE(panel->rate().widgets().mnuReversePlay->isChecked());
    // Opening a record with a backward rate puts the slider at the out mark, which is where a
    // backward play begins.
    ASSERT_EQ(panel->marks().widgets().sldFrames->value(), 20);
    panel->transport().PlayFile();
    ASSERT_TRUE(playing());
    std::vector<int> seen;
    // Samples the position at every poll, so a jump upwards or a dip below the in mark during the
    // play is caught, not just a wrong final position.
    ASSERT_TRUE(advanceUntil([&] {
        seen.push_back(position());
        return stopped();
    }));
    EXPECT_EQ(position(), 5);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Equal neighbours are allowed, since several polls can fall within one frame.
        EXPECT_LE(seen[i], seen[i - 1]);
        EXPECT_GE(seen[i], 5);
    }
    // Backwards the range ends on a frame that is itself shown, so surface and position are both
    // 5, unlike a forward play, whose last picture is one below the out mark.
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() == 5; })) << surfaceFrame();
}

TEST_F(PlaybackTest, SteppingByTwoEndsOnTheOutMarkAndNeverPassesIt) {
    // The odd length matters: steps of 2 from 0 reach 30 and would next land on 32, so the last
    // step has to be cut short at 31.
    add({video(31)});
    panel->transport().widgets().mnuLoopFiles->setChecked(false);
    select(0);
    panel->step().widgets().txtStepRate->setText("2");
    panel->transport().PlayFile();
    // A step other than 1 makes PlayFile run a timer instead of the device. One tick lasts 1000 /
    // 15 = 66.7 ms, rounded to 67.
    EXPECT_EQ(panel->transport().widgets().timPlay->Interval(), 67);  // rate 15
    EXPECT_EQ(panel->transport().widgets().timReversePlay->Interval(), 0);
    // While stepping, the control must not enable its buttons by itself and Play stays disabled;
    // automatic enabling returns once stepping has ended.
    EXPECT_FALSE(panel->transport().widgets().mciControl->autoEnable());
    EXPECT_FALSE(panel->transport().widgets().mciControl->playEnabled());

    std::vector<int> seeks;
    // Reaching the end takes 16 steps and one more tick that stops. The cap of 100 makes a
    // stepping that never ends fail the comparison instead of hanging the test.
    for (int tick = 0; tick < 100 && panel->transport().widgets().timPlay->Interval() > 0; ++tick) {
        panel->transport().mciControl_StatusUpdate();  // the slider follows the device
        panel->transport().timPlay_Timer();
        // The tick that ends the stepping leaves the position at 31, so it is left out; otherwise
        // 31 would be recorded twice.
        if (panel->transport().widgets().timPlay->Interval() > 0) seeks.push_back(position());
    }
    std::vector<int> expected;
    for (int f = 2; f < 31; f += 2) expected.push_back(f);
    expected.push_back(31);  // the last step is held at the out mark
    EXPECT_EQ(seeks, expected);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(position(), 31);
    EXPECT_TRUE(panel->transport().widgets().mciControl->autoEnable());
}

TEST_F(PlaybackTest, SteppingEndsWhenTheVideoIsClosedUnderIt) {
    add({video(30)});
    select(0);
    for (bool reverse : {false, true}) {
        // The first round ends by deselecting the only entry, which leaves no current entry, so
        // the second round has to select and open it again.
        if (panel->playlist().currentIndex() < 0) select(0);
        panel->rate().widgets().mnuReversePlay->setChecked(reverse);
        panel->rate().widgets().txtFrameRate->setText(reverse ? "-15" : "15");
        panel->step().widgets().txtStepRate->setText("2");
        // Frame 15 leaves room in both directions, so a tick that wrongly went on would have a
        // frame to seek to and would show up in the log.
        panel->transport().SeekFrame(15);
        panel->transport().mciControl_StatusUpdate();
        panel->transport().PlayFile();
        toolkit::Timer* timer = reverse ? panel->transport().widgets().timReversePlay
                                        : panel->transport().widgets().timPlay;
        ASSERT_GT(timer->Interval(), 0);
        panel->playlist().widgets().lstFiles->setSelected(0, false);  // closes the video
        clearLog();
        // Fires the timer by hand after the close, as a tick arriving late would. It must leave
        // playback stopped without sending a seek to the closed device.
        timer->fire();
        EXPECT_TRUE(stopped());
        EXPECT_EQ(logCount("seek"), 0);
    }
}

TEST_F(PlaybackTest, RateTextSetsTimerPeriodAndDeviceSpeed) {
    add({video(30)});
    select(0);
    panel->rate().widgets().txtFrameRate->setText("/4");
    panel->step().widgets().txtStepRate->setText("3");
    clearLog();
    panel->transport().PlayFile();
    // "/4" is one frame every 4 seconds, so the period is 4000 ms. The step of 3 changes how far a
    // tick moves, not how often ticks come.
    EXPECT_EQ(panel->transport().widgets().timPlay->Interval(), 4000);
    // A quarter of a frame per second on a 15 fps video is 0.0167 of its nominal rate, sent as 16
    // because the fraction is cut off.
    EXPECT_TRUE(logHasInOrder(
        {"seek", "set " + panel->transport().openVideo().CurrentAlias + " speed  16"}));
    panel->rate().widgets().txtFrameRate->setText("80");
    panel->transport().SetFrameRate();
    // 1000 / 80 is 12.5 and must give 12, while 66.7 gives 67 at rate 15. Plain truncation would
    // fail the one and rounding halves up the other.
    EXPECT_EQ(panel->transport().widgets().timPlay->Interval(), 12);
    // The rate "0" has no frame period: running stepping pauses.
    panel->rate().widgets().txtFrameRate->setText("0");
    panel->transport().SetFrameRate();
    EXPECT_TRUE(stopped());
}

// Device play at a slow rate shows each frame for the rate's own period. One frame every
// 11 s of a 25 fps video is 0.0036 of its nominal rate: in whole thousandths (3) the device
// would show a frame every 13.3 s. The speed command still carries the thousandths.
TEST_F(PlaybackTest, DevicePlayAtSlowRatesKeepsTheirFramePeriod) {
    using namespace std::chrono_literals;
    struct Case {
        const char* rate;
        int nominalFps;
        const char* thousandths;  // as the speed command carries them
        double periodMs;
    };
    // Timing by the cut-off thousandths would miss the 1 ms tolerance in each case: "/7" at 24 fps
    // would take 8333 ms instead of 7000, and "/4" at 15 fps 4167 instead of 4000.
    const Case cases[] = {{"/11", 25, "3", 11000}, {"/7", 24, "5", 7000}, {"/4", 15, "16", 4000}};
    for (const Case& c : cases) add({video(3, c.nominalFps)});
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.rate);
        // Selecting adds to the selection, so the entry before is deselected first to leave entry
        // i as the only one.
        if (i > 0) panel->playlist().widgets().lstFiles->setSelected(i - 1, false);
        select(i);
        panel->rate().widgets().txtFrameRate->setText(c.rate);
        // Step 1 is what makes PlayFile use the device; another step would measure the stepping
        // timer.
        panel->step().widgets().txtStepRate->setText("1");
        const auto start = clock->now();
        clearLog();
        panel->transport().PlayFile();
        EXPECT_TRUE(logHasInOrder(
            {"set " + panel->transport().openVideo().CurrentAlias + " speed  " + c.thousandths,
             "play"}));
        // Frame 0 is shown at once; frame 1 is due one period later.
        const std::optional<media::Clock::duration> due = clock->waitForWaiter(30s);
        // Without a waiter in time there is no due time, and reading the empty optional below
        // would be undefined, so the test ends here.
        ASSERT_TRUE(due);
        const double periodMs = std::chrono::duration<double, std::milli>(*due - start).count();
        EXPECT_NEAR(periodMs, c.periodMs, 1.0);
        // Moves the clock exactly to the due time, so frame 1 must appear then without 11 real
        // seconds passing.
        clock->advance(*due - clock->now());
        EXPECT_TRUE(waitFor([&] {
            drain();
            return surfaceFrame() == 1;
        }));
        panel->transport().StopFile();
    }
}

// The real engine, recording where each play's repeat starts and where each seek play tick
// wraps to (-1: none).
class RepeatRecorder final : public media::MediaEngine {
  public:
    // The two vectors are borrowed, not owned, so they must outlive every play and seekStep call
    // made on this engine.
    RepeatRecorder(std::unique_ptr<media::MediaEngine> inner, std::vector<int>* repeats,
                   std::vector<int>* tickRepeats)
        : inner_(std::move(inner)), repeats_(repeats), tickRepeats_(tickRepeats) {}
    media::OpenResult open(const std::string& path) override {
        // The callbacks are set on this wrapper, but the inner engine is the one that raises them.
        // They are handed over before it opens the file, so later changes to the wrapper's
        // callbacks take effect only at the next open.
        inner_->onPicture = onPicture;
        inner_->onCompletion = onCompletion;
        return inner_->open(path);
    }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    int length() const override { return inner_->length(); }
    int nominalRateMilli() const override { return inner_->nominalRateMilli(); }
    int sourceWidth() const override { return inner_->sourceWidth(); }
    int sourceHeight() const override { return inner_->sourceHeight(); }
    int position() const override { return inner_->position(); }
    bool playing() const override { return inner_->playing(); }
    void seek(int frame) override { inner_->seek(frame); }
    using media::MediaEngine::seekStep;
    // Records the wrap position and forwards the call unchanged. The using declaration above keeps
    // the base class's other seekStep overloads visible, which this override would otherwise hide.
    void seekStep(int frame, int stride, int repeat) override {
        tickRepeats_->push_back(repeat);
        inner_->seekStep(frame, stride, repeat);
    }
    void play(int from, int to, int repeat) override {
        repeats_->push_back(repeat);
        inner_->play(from, to, repeat);
    }
    void stop() override { inner_->stop(); }
    void setSpeed(media::Speed speed) override { inner_->setSpeed(speed); }
    void setVolume(int volume) override { inner_->setVolume(volume); }
    void setSilent(bool silent) override { inner_->setSilent(silent); }
    void setDestinationSize(int w, int h) override { inner_->setDestinationSize(w, h); }
    QImage currentPicture() const override { return inner_->currentPicture(); }
    media::ShownFrame shownFrameAtSourceSize() const override {
        return inner_->shownFrameAtSourceSize();
    }

  private:
    std::unique_ptr<media::MediaEngine> inner_;
    std::vector<int>* repeats_;
    std::vector<int>* tickRepeats_;
};

// A device play to the end of the range that the end of the range plays again at once (Loop
// Files on one file) tells the device where that play starts: the in mark forwards, the out
// mark backwards, also when this play resumed from the middle. Nothing when the end of the
// range stops or opens another entry. Stepping plays nothing on the device: each of its ticks
// tells it where the stepping wraps to instead.
TEST_F(PlaybackTest, ALoopingDevicePlayTellsTheDeviceWhereItsRepeatStarts) {
    std::vector<int> repeats, tickRepeats;
    // Installed before the first entry is selected, so the engine created for that open is already
    // a recorder.
    media::MciSystem::instance().setEngineFactory([c = clock, &repeats, &tickRepeats] {
        media::EngineOptions options;
        options.clock = c;
        options.audio = false;
        return std::make_unique<RepeatRecorder>(media::createFfmpegEngine(options), &repeats,
                                                &tickRepeats);
    });
    const QString clip = video(30);
    add({clip, clip});
    select(0);
    panel->marks().widgets().sldFrames->setSelStart(4);
    panel->marks().widgets().sldFrames->setSelLength(20);  // marks 4 and 24
    struct Case {
        bool sequence, loop, both, reverse;
        const char* step;
        int at;      // the position played from (the end of the range: a new round)
        int repeat;  // -1: none (stepping: where its ticks wrap to)
    };
    // Forward cases repeat from mark 4 and backward ones from 24, wherever the play starts. In the
    // last case entry 1 is the one playing, and its end goes back to entry 0, another file, so it
    // has no repeat of its own.
    const Case cases[] = {
        {true, true, false, false, "1", 24, 4},
        {false, true, true, false, "1", 10, 4},
        {true, true, false, true, "1", 4, 24},
        {false, true, false, true, "1", 15, 24},
        {true, false, false, false, "1", 10, -1},
        {false, false, true, true, "1", 15, -1},
        {true, true, false, false, "2", 24, 4},
        {false, true, false, true, "2", 15, 24},
        {false, false, false, false, "2", 10, -1},
        {true, true, true, false, "1", 24, -1},  // last: entry 1 opens and plays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "sequence " << c.sequence << " loop " << c.loop << " both " << c.both
                     << " reverse " << c.reverse << " step " << c.step << " at " << c.at);
        panel->transport().StopFile();
        panel->transport().widgets().mnuSequenceFiles->setChecked(c.sequence);
        panel->transport().widgets().mnuLoopFiles->setChecked(c.loop);
        // Entry 0 stays selected and current throughout; only entry 1 joins or leaves the
        // selection, which decides whether a sequence has another file to go to.
        panel->playlist().widgets().lstFiles->setSelected(1, c.both);
        ASSERT_EQ(panel->playlist().currentIndex(), 0);
        panel->rate().widgets().mnuReversePlay->setChecked(c.reverse);
        panel->step().widgets().txtStepRate->setText(c.step);
        panel->transport().SeekFrame(c.at);
        repeats.clear();
        panel->transport().PlayFile();
        // Converted to a string because comparing two char pointers would compare addresses and
        // not the text.
        if (std::string(c.step) != "1") {
            EXPECT_TRUE(repeats.empty()) << "stepping plays nothing on the device";
            // Cleared after PlayFile, so that only the one tick fired by hand below is counted.
            tickRepeats.clear();
            if (c.reverse)
                panel->transport().timReversePlay_Timer();
            else
                panel->transport().timPlay_Timer();
            ASSERT_EQ(tickRepeats.size(), 1u);
            EXPECT_EQ(tickRepeats[0], c.repeat);
            continue;
        }
        // Checked before the element is read. One PlayFile must give exactly one device play, even
        // when it moves on to entry 1 first.
        ASSERT_EQ(repeats.size(), 1u);
        EXPECT_EQ(repeats[0], c.repeat);
    }
    // The last case leaves entry 1 playing with Sequence and Loop on, so its end would start
    // another play. Stopping here comes before the vectors the recorder writes to go out of scope.
    panel->transport().StopFile();
}

TEST_F(PlaybackTest, NothingPlaysAtRateZeroOrWithoutAnOpenDevice) {
    add({video(30), scratchDir() + "/missing.avi"});
    select(0);
    panel->rate().widgets().txtFrameRate->setText("0");
    clearLog();
    panel->transport().PlayFile();
    EXPECT_TRUE(stopped());
    EXPECT_EQ(logCount("play"), 0);

    // A failed open leaves the device closed; the range 0..1 is not played on it.
    panel->rate().widgets().txtFrameRate->setText("15");
    panel->playlist().widgets().lstFiles->setSelected(0, false);
    // The answer is queued before the selection, because the failing open shows its message box
    // while select is still running.
    messages.answer(toolkit::kOk);
    select(1);
    ASSERT_EQ(messages.prompts().size(), 1u);
    clearLog();
    panel->transport().PlayFile();
    // The second attempt takes the stepping path, which must refuse a closed device just as device
    // play does.
    panel->step().widgets().txtStepRate->setText("2");
    panel->transport().PlayFile();
    EXPECT_TRUE(stopped());
    EXPECT_EQ(logCount("play"), 0);
    EXPECT_EQ(logCount("seek"), 0);
    EXPECT_EQ(messages.prompts().size(), 1u);  // no device error boxes either
}

TEST_F(PlaybackTest, StopAndCompletionCodes) {
    add({video(30)});
    select(0);
    clearLog();
    panel->transport().StopFile();  // nothing plays: no "stop"
    EXPECT_EQ(logCount("stop"), 0);
    EXPECT_TRUE(stopped());

    panel->transport().PlayFile();
    ASSERT_TRUE(playing());
    // Called by hand while the device is still playing, so the play must go on and the buttons
    // must keep showing Pause.
    panel->transport().mciControl_Done(2);  // not a normal end: buttons only
    EXPECT_TRUE(playing());
    EXPECT_FALSE(panel->transport().widgets().mciControl->playVisible());
    panel->transport().StopFile();
    // Here a play was running, so exactly one stop command is sent, in contrast to the idle
    // StopFile at the start.
    EXPECT_EQ(logCount("stop"), 1);
    EXPECT_TRUE(stopped());
}

}  // namespace
}  // namespace zelmor::test
