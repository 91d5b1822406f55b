// Command strings: replies, errors and their effect on the device, through both entry points.
#include <gtest/gtest.h>

#include "mci_test_fixture.h"
#include "platform/media/video_surface.h"

namespace zelmor::test {
namespace {

using namespace zelmor::media;

// Runs command strings through mciSendStringA and mciExecute against the fake engine and checks
// the returned code, the reply and the calls the engine recorded. Each table row gets a newly
// opened control, while the separate tests after the table cover what a row cannot express: the
// reply size, a closed device, quotes inside an alias, message boxes and the log. The strings go
// to whichever file the control opened, so a test opens its control first unless it is about a
// closed device.
struct CommandCase {
    const char* command;  // "@" stands for the open device's alias
    int code;
    const char* reply;
    // A non-empty value only has to be among the recorded calls, but "" demands that nothing at
    // all was recorded, so rows with an error code also prove that the engine was left alone.
    const char* engineCall;  // what the engine must have been told, "" for nothing asked
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

// Replaces each '@', so a row cannot contain a literal one. The test uses it again to work out the
// expected log entry.
QString expand(const char* command) {
    return QString::fromUtf8(command).replace(QLatin1Char('@'), kFakeAlias);
}

// The expected numbers follow from a video of 100 frames at position 0: "seek @ to 500" is clamped
// to 100, "step @ by -3" stops at 0, and "play @ from +4" runs on to 100. Speed and volume are
// refused when out of range, not clamped: volume accepts 0 and 1000 but not -1 or 1001. A play
// from 10 to 3 is passed on as it stands. 99999999999 is a number out of range, while the much
// longer run of nines is no longer accepted as a number.
const CommandCase kCases[] = {
    // The strings the player sends, with the blanks it writes.
    {"status @ nominal frame rate", 0, "15000", ""},
    {"where @ source max", 0, "0 0 160 120", ""},
    {"realize @ normal", 0, "", ""},
    {"set @ speed  1000", 0, "", "speed 1000"},
    {"set @ speed  16", 0, "", "speed 16"},
    {"setaudio @ volume to  0", 0, "", "volume 0"},
    {"setaudio @ volume to  1000", 0, "", "volume 1000"},
    {"put @ destination at 0 0  320  240", 0, "", "destination 320 240"},
    // Other useful ones, case and blank runs.
    {"STATUS  @   Length", 0, "100", ""},
    {"\tstatus @ position", 0, "0", ""},
    {"status @ mode", 0, "stopped", ""},
    {"seek @ to 42", 0, "", "seek 42"},
    {"seek @ to end", 0, "", "seek 100"},
    {"seek @ to 500", 0, "", "seek 100"},
    {"play @ from 10 to 3", 0, "", "play 10 3"},
    {"play @ from +4", 0, "", "play 4 100"},
    {"step @ by -3", 0, "", "seek 0"},
    {"stop @", 0, "", "stop"},
    {"status /videos/other.avi length", kMciErrNotOpenDevice, "", ""},
    // Malformed commands.
    {"", kMciErrEmptyCommand, "", ""},
    {"   \t ", kMciErrEmptyCommand, "", ""},
    {"frobnicate @", kMciErrUnknownCommand, "", ""},
    {"status", kMciErrMissingDevice, "", ""},
    {"status   ", kMciErrMissingDevice, "", ""},
    {"status \"/videos/my clip.avi length", kMciErrNoClosingQuote, "", ""},
    {"status \"/videos/other.avi\" length", kMciErrNotOpenDevice, "", ""},
    {"status \"/videos/my clip.avi\"x length", kMciErrUnknownWord, "", ""},
    {"status @ colour", kMciErrUnknownWord, "", ""},
    {"status @ length extra", kMciErrUnknownWord, "", ""},
    {"status @ nominal frame", kMciErrMissingParameter, "", ""},
    {"put @ destination at 0 0 320", kMciErrMissingParameter, "", ""},
    {"set @ speed fast", kMciErrBadNumber, "", ""},
    {"set @ speed 1.5", kMciErrBadNumber, "", ""},
    {"set @ speed 1e3", kMciErrBadNumber, "", ""},
    {"set @ speed 99999999999999999999999", kMciErrBadNumber, "", ""},
    {"set @ speed 99999999999", kMciErrOutOfRange, "", ""},
    {"set @ speed -5", kMciErrOutOfRange, "", ""},
    {"setaudio @ volume to 1001", kMciErrOutOfRange, "", ""},
    {"setaudio @ volume to -1", kMciErrOutOfRange, "", ""},
    {"put @ destination at 0 0 8193 240", kMciErrOutOfRange, "", ""},
    {"put @ destination at 2000000000 0 2000000000 240", kMciErrOutOfRange, "", ""},
    {"seek @ to", kMciErrMissingParameter, "", ""},
    {"seek @ to x", kMciErrBadNumber, "", ""},
    {"update @ hdc 12", kMciErrBadHandle, "", ""},
};

class CommandTable : public MciTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, RepliesAndErrors) {
    const CommandCase& c = GetParam();
    MciControl control;
    open(control);
    // Opening records calls of its own, which would break the check for an empty list.
    fake().calls.clear();
    // Starts with text no command returns, so the rows expecting "" prove that the reply is
    // cleared, on errors as well.
    QString reply = QStringLiteral("stale");
    EXPECT_EQ(mciSendStringA(expand(c.command), &reply, 100), c.code);
    EXPECT_EQ(reply.toStdString(), c.reply);
    if (*c.engineCall) {
        EXPECT_TRUE(fake().hasCall(c.engineCall))
            << "engine calls: " << ::testing::PrintToString(fake().calls);
    } else {
        EXPECT_TRUE(fake().calls.empty()) << ::testing::PrintToString(fake().calls);
    }
    // The log keeps the string exactly as sent, blanks and letter case included, even when the
    // command was refused.
    EXPECT_EQ(system().log().last(), expand(c.command));
}

INSTANTIATE_TEST_SUITE_P(Strings, CommandTable, ::testing::ValuesIn(kCases));

// The full reply is "0 0 160 120". A size of 5 leaves four characters, "0 0 ", so one place of the
// size is not available for text.
TEST_F(MciTest, ReplyIsCutToTheBuffer) {
    MciControl control;
    open(control);
    QString reply;
    EXPECT_EQ(mciSendStringA("where " + kFakeAlias + " source max", &reply, 5),
              kMciErrReplyTooLong);
    EXPECT_EQ(reply, "0 0 ");
    // Without a reply to fill there is nothing to cut, so the same small size is no error.
    EXPECT_EQ(mciSendStringA("where " + kFakeAlias + " source max", nullptr, 5), kMciOk);
}

TEST_F(MciTest, ClosedDeviceRefusesAllButCloseAndRepaint) {
    VideoSurface surface;
    // Gives the surface a picture beforehand; otherwise the final check for a null picture would
    // pass even if the repaint did nothing.
    surface.setPicture(FakeEngine::picture(3), 3);
    QString reply;
    EXPECT_EQ(mciSendStringA("status " + kFakeAlias + " nominal frame rate", &reply),
              kMciErrNoDevice);
    EXPECT_EQ(mciSendStringA("set \"\" speed 1000", &reply), kMciErrNoDevice);
    EXPECT_EQ(mciSendStringA("close " + kFakeAlias, &reply), kMciOk);
    // A repaint of a window while nothing is open shows its background, without an error.
    EXPECT_EQ(mciSendStringA(QStringLiteral("update \"\" hdc %1").arg(surface.handle()), &reply),
              kMciOk);
    EXPECT_TRUE(surface.picture().isNull());
}

// The quotes around "hi" must not end the device name. A parser stopping at the second quote would
// take "/videos/say " as the alias and trip over the rest.
TEST_F(MciTest, AliasIsTheWholeQuotedPath) {
    MciControl control;
    open(control, QStringLiteral("/videos/say \"hi\" twice.avi"));
    QString reply;
    EXPECT_EQ(mciSendStringA("status \"/videos/say \"hi\" twice.avi\" length", &reply), kMciOk);
    EXPECT_EQ(reply, "100");
    EXPECT_EQ(system().alias(), "\"/videos/say \"hi\" twice.avi\"");
}

TEST_F(MciTest, ExecuteReportsFailuresInAMessageBox) {
    MciControl control;
    open(control);
    EXPECT_TRUE(mciExecute("realize " + kFakeAlias + " normal"));
    EXPECT_TRUE(messages.prompts().empty());

    // The answer is set up first because the box is shown inside mciExecute, before it returns.
    messages.answer(toolkit::kOk);
    EXPECT_FALSE(mciExecute("put " + kFakeAlias + " destination at 0 0 wide 240"));
    ASSERT_EQ(messages.prompts().size(), 1u);
    const Prompt& prompt = messages.prompts()[0];
    EXPECT_EQ(prompt.title, "Zelmor");
    EXPECT_EQ(prompt.flags, int(toolkit::kOkOnly) | int(toolkit::kExclamation));
    EXPECT_TRUE(prompt.text.startsWith(mciGetErrorString(kMciErrBadNumber)))
        << prompt.text.toStdString();
    EXPECT_TRUE(prompt.text.contains("wide"));
}

// A message service whose box, while up, lets the windows behind it repaint.
class RepaintingMessages : public toolkit::MessageService {
  public:
    int msgBox(const QString&, int, const QString&) override {
        ++boxes;
        // Only the first box sends the nested command. If stacking were not suppressed, the count
        // would reach 2 and the test would fail instead of recursing without end.
        if (boxes == 1) mciExecute("update " + kFakeAlias + " hdc 1");  // a failing repaint
        return toolkit::kOk;
    }
    int boxes = 0;
};

TEST_F(MciTest, NoBoxStacksOnAnotherBox) {
    RepaintingMessages repainting;
    system().setMessageService(&repainting);
    MciControl control;
    open(control);
    EXPECT_FALSE(mciExecute("update " + kFakeAlias + " hdc 2"));
    EXPECT_EQ(repainting.boxes, 1);
    EXPECT_FALSE(mciExecute("update " + kFakeAlias + " hdc 2"));  // later failures show again
    EXPECT_EQ(repainting.boxes, 2);
    // The service is a local object, so the system must let go of it before the test returns.
    system().setMessageService(nullptr);
}

TEST_F(MciTest, LogKeepsEveryCommandInOrder) {
    MciControl control;
    open(control);
    QString reply;
    mciSendStringA("status " + kFakeAlias + " nominal frame rate", &reply);
    // Commands given through the control are logged by their bare name, without To, while strings
    // are logged whole. The unknown "bogus" is logged too.
    control.To = 5;
    control.setCommand("seek");
    mciSendStringA("bogus", &reply);
    control.setCommand("close");
    EXPECT_EQ(system().log(), QStringList({"open", "status " + kFakeAlias + " nominal frame rate",
                                           "seek", "bogus", "close"}));
}

}  // namespace
}  // namespace zelmor::test
