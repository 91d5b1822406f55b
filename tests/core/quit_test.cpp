// The quit question on the real device: playback stops before the question is asked, and
// No leaves the stopped video open; Yes closes the device.

#include "platform/toolkit/services.h"
#include "player_fixture.h"

namespace zelmor::test {
namespace {

// Answers every box with `answer` and notes whether the device was playing at that moment.
class AnswerAndLook : public toolkit::MessageService {
  public:
    AnswerAndLook(int answer, std::function<bool()> playing)
        : answer_(answer), playing_(std::move(playing)) {}
    int msgBox(const QString& text, int, const QString&) override {
        questions << text;
        playingAtQuestion = playing_();
        return answer_;
    }
    QStringList questions;
    bool playingAtQuestion = true;

  private:
    int answer_;
    std::function<bool()> playing_;
};

class QuitTest : public PlayerTest {
  protected:
    void startPlaying() {
        add({video(200)});
        select(0);
        panel->transport().PlayFile();
        ASSERT_TRUE(advanceUntil([&] { return playing() && position() > 5; }));
    }
    // Runs the quit through the menu with a box that answers `answer`.
    AnswerAndLook quit(int answer) {
        AnswerAndLook box(answer, [this] { return playing(); });
        toolkit::setMessageService(&box);
        panel->mnuExit_Click();
        toolkit::setMessageService(&messages);
        return box;
    }
};

TEST_F(QuitTest, NoLeavesTheVideoOpenAndStopped) {
    startPlaying();
    int ends = 0;
    panel->onEndProgram = [&] { ++ends; };
    clearLog();
    const AnswerAndLook box = quit(toolkit::kNo);
    EXPECT_EQ(box.questions, QStringList{"Do you want to quit Zelmor?"});
    EXPECT_FALSE(box.playingAtQuestion) << "playback stops before the question";
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->display().ActiveDisplay());
    EXPECT_TRUE(panel->display().ActiveDisplay()->isVisible());
    EXPECT_EQ(panel->playlist().currentIndex(), 0);
    EXPECT_FALSE(log().contains("close"));
    const int stoppedAt = position();
    advanceUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(playing()) << "the video does not resume by itself";
    EXPECT_EQ(position(), stoppedAt);
}

TEST_F(QuitTest, YesClosesTheDeviceAndEndsTheProgram) {
    startPlaying();
    int ends = 0;
    panel->onEndProgram = [&] { ++ends; };
    clearLog();
    quit(toolkit::kYes);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(panel->quitting());
    EXPECT_TRUE(logHasInOrder({"close"}));
    EXPECT_TRUE(panel->display().frmDisplay() == nullptr);
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace zelmor::test
