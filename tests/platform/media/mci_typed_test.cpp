// MciControl's typed calls against the command strings they stand for: from the same device
// state, each gives the same result, log line, engine calls, device state and message box.
#include <gtest/gtest.h>

#include <optional>

#include "mci_test_fixture.h"
#include "platform/media/mci_device.h"
#include "platform/media/video_surface.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zelmor::test {
namespace {

using namespace zelmor::media;

enum class Call { Volume, Put, Realize, Update, Rate, Size };
enum class State { Open, Closed };

struct TypedCase {
    Call call;
    State state;
    const char* name;  // "@" stands for the alias of the file opened
    int a = 0, b = 0;  // volume; width and height; for Update a handle, 0 = the test's surface
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << int(c.call) << (c.state == State::Open ? " open " : " closed ") << c.name << ' ' << c.a
        << ' ' << c.b;
}

// What a user or the player could tell apart.
struct Outcome {
    QString result;  // the code, or for the queries the value the player reads
    QStringList log;
    std::vector<std::string> calls;  // of the engine, while open
    std::optional<QRect> destination;
    bool surfaceShowsPicture = false;
    std::vector<QString> boxes;  // text | flags | title of each message box
};

class TypedCalls : public MciTest, public ::testing::WithParamInterface<TypedCase> {
  protected:
    QString name() const {
        return QString::fromUtf8(GetParam().name).replace(QLatin1Char('@'), kFakeAlias);
    }
    qintptr handle() const { return GetParam().a ? qintptr(GetParam().a) : surface.handle(); }

    // The command string, as the player wrote it before the typed calls.
    QString commandText() const {
        const TypedCase& c = GetParam();
        switch (c.call) {
            case Call::Volume:
                return "setaudio " + name() + " volume to " + (c.a < 0 ? "" : " ") +
                       QString::number(c.a);
            case Call::Put:
                return "put " + name() + " destination at 0 0 " + QString::number(c.a) + " " +
                       QString::number(c.b);
            case Call::Realize:
                return "realize " + name() + " normal";
            case Call::Update:
                return "update " + name() + " hdc " + QString::number(handle());
            case Call::Rate:
                return "status " + name() + " nominal frame rate";
            case Call::Size:
                return "where " + name() + " source max";
        }
        return {};
    }
    // The command string through its entry point, read as the player read the reply.
    QString sendString() const {
        const QString command = commandText();
        QString reply;
        switch (GetParam().call) {
            case Call::Volume:
                return QString::number(mciSendStringA(command, &reply, 100));
            case Call::Put:
            case Call::Realize:
            case Call::Update:
                return mciExecute(command) ? "ok" : "failed";
            case Call::Rate:
                mciSendStringA(command, &reply, 100);
                return QString::number(reply.isEmpty() ? 0 : reply.toInt());
            case Call::Size: {
                mciSendStringA(command, &reply, 100);
                const QStringList words = reply.split(' ');
                if (words.size() != 4) return "0x0";
                return words[2] + "x" + words[3];
            }
        }
        return {};
    }
    QString sendTyped() {
        const TypedCase& c = GetParam();
        switch (c.call) {
            case Call::Volume:
                return QString::number(control.setVolume(name(), c.a));
            case Call::Put:
                return control.putDestination(name(), c.a, c.b) ? "ok" : "failed";
            case Call::Realize:
                return control.realize(name()) ? "ok" : "failed";
            case Call::Update:
                return control.updateDisplay(name(), handle()) ? "ok" : "failed";
            case Call::Rate:
                return QString::number(control.nominalFrameRate(name()));
            case Call::Size: {
                const QSize size = control.sourceSize(name());
                return QString::number(size.width()) + "x" + QString::number(size.height());
            }
        }
        return {};
    }

    Outcome run(bool typed) {
        system().close();
        open(control);
        if (GetParam().state == State::Closed) control.setCommand("close");
        surface.setPicture(FakeEngine::picture(7), 7);
        system().clearLog();
        if (FakeEngine::current) fake().calls.clear();
        messages.clear();
        Outcome out;
        out.result = typed ? sendTyped() : sendString();
        out.log = system().log();
        if (FakeEngine::current) out.calls = fake().calls;
        out.destination = system().device().destination();
        out.surfaceShowsPicture = !surface.picture().isNull();
        for (const Prompt& p : messages.prompts())
            out.boxes.push_back(p.text + " | " + QString::number(p.flags) + " | " + p.title);
        return out;
    }

    void SetUp() override {
        MciTest::SetUp();
        messages.autoOk = true;
    }
    MciControl control;
    VideoSurface surface;
};

TEST_P(TypedCalls, MatchTheirCommandStrings) {
    const Outcome string = run(false);
    const Outcome typed = run(true);
    EXPECT_EQ(typed.result, string.result);
    EXPECT_EQ(typed.log, string.log);
    ASSERT_EQ(typed.log.size(), 1);
    EXPECT_EQ(typed.log[0], commandText());
    EXPECT_EQ(typed.calls, string.calls);
    EXPECT_EQ(typed.destination, string.destination);
    EXPECT_EQ(typed.surfaceShowsPicture, string.surfaceShowsPicture);
    EXPECT_EQ(typed.boxes, string.boxes);
}

// Each call open and addressed as the player does, with a refused value, and addressed to no
// open device: closed, another file, no name at all, a name with a quote inside.
const TypedCase kTypedCases[] = {
    {Call::Volume, State::Open, "@", 500},
    {Call::Volume, State::Open, "@", 0},
    {Call::Volume, State::Open, "@", 1001},
    {Call::Volume, State::Open, "@", -1},
    {Call::Volume, State::Closed, "@", 500},
    {Call::Volume, State::Open, "\"/videos/other.avi\"", 500},
    {Call::Volume, State::Closed, "", 500},
    {Call::Put, State::Open, "@", 320, 240},
    {Call::Put, State::Open, "@", 0, -4},
    {Call::Put, State::Open, "@", 8193, 240},
    {Call::Put, State::Closed, "@", 320, 240},
    {Call::Put, State::Open, "\"/videos/other.avi\"", 320, 240},
    {Call::Put, State::Closed, "", 320, 240},
    {Call::Put, State::Closed, "\"/videos/say \"hi\".avi\"", 320, 240},
    {Call::Realize, State::Open, "@"},
    {Call::Realize, State::Closed, "@"},
    {Call::Realize, State::Open, "/videos/my clip.avi"},
    {Call::Update, State::Open, "@"},
    {Call::Update, State::Open, "@", 12},
    {Call::Update, State::Closed, "@"},
    {Call::Update, State::Open, "\"/videos/other.avi\""},
    {Call::Rate, State::Open, "@"},
    {Call::Rate, State::Closed, "@"},
    {Call::Rate, State::Open, "\"/videos/other.avi\""},
    {Call::Size, State::Open, "@"},
    {Call::Size, State::Closed, "@"},
    {Call::Size, State::Open, "/videos/my"},
};

INSTANTIATE_TEST_SUITE_P(Calls, TypedCalls, ::testing::ValuesIn(kTypedCases));

}  // namespace
}  // namespace zelmor::test
