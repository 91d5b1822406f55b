// The media-control component: open errors, completion events, button events, status timer.
#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

#include "mci_test_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

using namespace zelmor::media;

// One open attempt: the code and message the engine is scripted to return, and the error and text
// the control must then report.
struct OpenCase {
    const char* deviceType;
    int engineCode;
    const char* engineMessage;
    int error;
    const char* errorMessage;  // "" for mciGetErrorString(error)
};

// googletest finds this overload by argument-dependent lookup and uses it to name the parameter in
// its output, instead of dumping the struct's bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.deviceType << " " << c.engineCode; }

class OpenErrors : public MciTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenErrors, ReachTheControl) {
    const OpenCase& c = GetParam();
    // FakeEngine copies nextScript in its constructor, so the script has to be set before the open
    // that creates the engine.
    FakeEngine::nextScript.openResult = {c.engineCode, c.engineMessage};
    MciControl control;
    control.DeviceType = c.deviceType;
    control.FileName = kFakePath;
    control.setCommand("open");
    EXPECT_EQ(control.error(), c.error);
    const QString expected = *c.errorMessage ? QString(c.errorMessage) : mciGetErrorString(c.error);
    EXPECT_EQ(control.errorMessage(), expected);
    EXPECT_FALSE(system().isOpen());
    EXPECT_EQ(control.mode(), kModeNotReady);
    QString reply;
    // A failed open must leave no alias behind: the file's name, used as a device name, finds
    // nothing.
    EXPECT_EQ(mciSendStringA("status " + kFakeAlias + " length", &reply), kMciErrNoDevice);
}

// The lower-case row shows that the case of the device type does not matter. kErrOther is reported
// as kMciErrOpenFailed but keeps the engine's own text. In the WaveAudio row the engine would
// succeed, so the error can come only from the device type.
INSTANTIATE_TEST_SUITE_P(
    Codes, OpenErrors,
    ::testing::Values(OpenCase{"AVIVideo", kErrFileNotFound, "", kErrFileNotFound, ""},
                      OpenCase{"avivideo", kErrNotVideo, "", kErrNotVideo, ""},
                      OpenCase{"AVIVideo", kErrOther, "The index is damaged.", kMciErrOpenFailed,
                               "The index is damaged."},
                      OpenCase{"WaveAudio", kErrNone, "", kMciErrBadDeviceType, ""}));

// Opens the scripted file before each test and collects, in order of arrival, the codes that reach
// the control's onDone.
class Completion : public MciTest {
  protected:
    void SetUp() override {
        MciTest::SetUp();
        control.onDone = [this](int code) { codes.push_back(code); };
        open(control);
    }
    // The ASSERT leaves only this helper when it fails; the calling test goes on with the failure
    // recorded.
    void play(int from, int to) {
        control.From = from;
        control.To = to;
        control.setCommand("play");
        ASSERT_EQ(control.error(), 0);
    }
    MciControl control;
    std::vector<int> codes;
};

TEST_F(Completion, PlayThatReachesItsEndRaisesDoneOnce) {
    // To lies before From: a backward play must reach the engine with its ends unswapped.
    play(12, 3);
    EXPECT_EQ(fake().playFrom, 12);
    EXPECT_EQ(fake().playTo, 3);
    EXPECT_EQ(control.mode(), kModePlay);
    // finishPlay joins its worker before it returns, so the completion has already been posted
    // when the next line checks that none was delivered.
    fake().finishPlay();
    EXPECT_TRUE(codes.empty()) << "completion must arrive from the event loop";
    ASSERT_TRUE(waitFor([&] { return !codes.empty(); }));
    // waitFor returns at the first code; draining afterwards would bring out a second one.
    drain();
    EXPECT_EQ(codes, std::vector<int>({kDoneSuccessful}));
    EXPECT_EQ(control.mode(), kModeStop);
}

TEST_F(Completion, StoppedAndReplacedPlaysRaiseOtherCodes) {
    play(0, 50);
    play(10, 50);  // replaces the first
    control.setCommand("stop");
    drain();
    // ASSERT rather than EXPECT, because the lines below index both entries.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_NE(codes[0], kDoneSuccessful);
    EXPECT_NE(codes[1], kDoneSuccessful);
}

TEST_F(Completion, EventsOfAClosedFileAreDropped) {
    play(0, 50);
    fake().finishPlay();  // queued, not yet delivered
    control.setCommand("close");
    // The reopened control keeps the same onDone, so a completion left over from the closed file
    // would show up in codes.
    open(control);
    drain();
    EXPECT_TRUE(codes.empty());
}

TEST_F(Completion, PlayOnAClosedDeviceFailsAndStillCompletes) {
    control.setCommand("close");
    // The fields are set by hand because the play() helper asserts that the command succeeds.
    control.From = 0;  // as after a failed open
    control.To = 1;
    control.setCommand("play");
    EXPECT_EQ(control.error(), kMciErrNoDevice);
    drain();
    EXPECT_EQ(codes, std::vector<int>({kDoneFailure}));
}

TEST_F(Completion, FromAndToServeOneCommand) {
    play(3, 40);
    // This To belongs to the seek alone. The play that follows has neither From nor To, so it
    // starts at the seek's 20 and still ends at 40, from the first play.
    control.To = 20;
    control.setCommand("seek");
    EXPECT_TRUE(fake().hasCall("seek 20"));
    // A bare play resumes from the shown frame towards the end of the play it interrupted.
    control.setCommand("play");
    EXPECT_EQ(fake().playFrom, 20);
    EXPECT_EQ(fake().playTo, 40);
}

TEST_F(Completion, ASeekPlayStrideReachesTheEngineForOneSeek) {
    control.To = 20;
    control.Stride = -5;
    control.setCommand("seek");
    // FakeEngine records a stepped seek as one entry, the plain seek with its stride appended, and
    // hasCall compares whole entries.
    EXPECT_TRUE(fake().hasCall("seek 20 by -5"));
    control.To = 15;
    control.setCommand("seek");  // the stride was consumed: a plain seek
    EXPECT_EQ(fake().calls.back(), "seek 15");
    // A looping seek play's tick names where it wraps to, clamped to the video like To.
    control.To = 20;
    control.Stride = 2;
    control.Repeat = 500;
    control.setCommand("seek");
    EXPECT_EQ(fake().calls.back(), "seek 20 by 2 repeat 100");
}

// A loop's play names where the play after it starts; the device clamps it to the video, like
// From and To, and the next command has none.
TEST_F(Completion, ALoopsRepeatReachesTheEngineForOnePlay) {
    // Set before the helper runs, since the helper issues the command that consumes it. The 500
    // further down comes out as 100, the scripted length.
    control.Repeat = 40;
    play(40, 3);
    EXPECT_EQ(fake().calls.back(), "play 40 3 repeat 40");
    control.Repeat = 500;
    play(100, 3);
    EXPECT_EQ(fake().calls.back(), "play 100 3 repeat 100");
    play(40, 3);  // the repeat was consumed
    EXPECT_EQ(fake().calls.back(), "play 40 3");
}

struct ButtonCase {
    const char* name;
    void (MciControl::*click)();
    std::function<void(bool&)> MciControl::*event;
    const char* ownCall;  // the engine call of the control's own action, at position 10
};

// The calls follow from position 10, Frames 3 and a length of 100: Back goes to 10 - 3 = 7, Step
// to 10 + 3 = 13, Next to 100, and Play runs from 10 to the end.
const ButtonCase kButtons[] = {
    {"Prev", &MciControl::clickPrev, &MciControl::onPrevClick, "seek 0"},
    {"Next", &MciControl::clickNext, &MciControl::onNextClick, "seek 100"},
    {"Play", &MciControl::clickPlay, &MciControl::onPlayClick, "play 10 100"},
    {"Pause", &MciControl::clickPause, &MciControl::onPauseClick, "stop"},
    {"Back", &MciControl::clickBack, &MciControl::onBackClick, "seek 7"},
    {"Step", &MciControl::clickStep, &MciControl::onStepClick, "seek 13"},
};

TEST_F(MciTest, ButtonEventsCancelTheOwnAction) {
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.name);
        MciControl control;
        control.Frames = 3;
        open(control);
        control.To = 10;
        control.setCommand("seek");
        // Forgets the open and the seek, so that what is recorded from here on comes from the
        // clicks.
        fake().calls.clear();

        int raised = 0;
        control.*b.event = [&](bool& cancel) {
            ++raised;
            cancel = true;
        };
        (control.*b.click)();
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(fake().calls.empty()) << ::testing::PrintToString(fake().calls);

        // This handler leaves its argument alone, so the button's own action runs. The cancelled
        // click moved nothing, so the position is still 10.
        control.*b.event = [&](bool&) { ++raised; };
        (control.*b.click)();
        EXPECT_EQ(raised, 2);
        EXPECT_TRUE(fake().hasCall(b.ownCall)) << ::testing::PrintToString(fake().calls);
        system().close();
    }
}

TEST_F(MciTest, AutomaticEnablingFollowsTheDevice) {
    MciControl control;
    // The order is Prev, Play, Pause, Back, Step, Next. Starting the play below swaps Play and
    // Pause and leaves the other four on.
    const auto flags = [&] {
        return std::vector<bool>{control.prevEnabled(),  control.playEnabled(),
                                 control.pauseEnabled(), control.backEnabled(),
                                 control.stepEnabled(),  control.nextEnabled()};
    };
    EXPECT_EQ(flags(), std::vector<bool>(6, false));
    open(control);
    EXPECT_EQ(flags(), std::vector<bool>({true, true, false, true, true, true}));
    control.From = 0;
    control.To = 9;
    control.setCommand("play");
    EXPECT_EQ(flags(), std::vector<bool>({true, false, true, true, true, true}));

    // With automatic enabling off, the flags set by hand count, even Play during a play. Back,
    // Step and Next were on a moment ago but were not set by hand, so they read false.
    control.setAutoEnable(false);
    control.setPauseEnabled(false);
    control.setPlayEnabled(true);
    control.setPrevEnabled(false);
    EXPECT_EQ(flags(), std::vector<bool>({false, true, false, false, false, false}));
}

TEST_F(MciTest, StatusUpdatesRunOnTheUiThreadUntilSwitchedOff) {
    MciControl control;
    open(control);
    int updates = 0;
    bool onUiThread = true;
    control.onStatusUpdate = [&] {
        ++updates;
        // Once false it stays false, so a single update on a wrong thread fails the test.
        onUiThread = onUiThread && QThread::currentThread() == control.thread();
    };
    control.setUpdateInterval(5);
    ASSERT_TRUE(waitFor([&] { return updates >= 3; }));
    EXPECT_TRUE(onUiThread);

    control.setUpdateInterval(0);
    const int before = updates;
    bool elapsed = false;
    // Waiting on a timer keeps the event loop running for 60 ms, so an update timer still active
    // would get its chance to fire.
    QTimer::singleShot(60, [&] { elapsed = true; });
    ASSERT_TRUE(waitFor([&] { return elapsed; }));
    EXPECT_EQ(updates, before);

    // The interval in force, given again more often than it elapses (every change of the
    // position slider does so), does not hold the updates back.
    control.setUpdateInterval(40);
    // Fires about eight times within one interval of 40; if each call restarted the wait, no
    // update would ever come. Declared after control, it is destroyed first and cannot call into a
    // control that is gone.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] { control.setUpdateInterval(40); });
    again.start(5);
    EXPECT_TRUE(waitFor([&] { return updates >= before + 2; }));
}

}  // namespace
}  // namespace zelmor::test
