// The command line handed to the control panel, on the real device: a settings file is
// loaded and becomes the current one, /h hides the panel once a video shows, /p plays;
// video files are only listed.

#include <QFile>

#include "platform/toolkit/file_list.h"
#include "player_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

// Writes small settings files to the scratch directory, passes argument lists straight to
// parseCommand and checks the list, the current index, the visible windows, the prompts and the
// playback that result. A settings file is loaded and its selected video opened, and hiding or
// playing builds on that, while plain video names stop at the list. Prompts can be raised during
// the call, so an answer has to be queued before it.
class CommandLinePanel : public PlayerTest {
  protected:
    // A settings file listing `video` selected, with nothing else stored.
    static QString settingsFile(const QString& name, const QString& video) {
        const QString path = scratchDir() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // NONE is the rate text of an untouched record. The file is closed, and its buffer written
        // out, when f is destroyed at the return, so the caller can load it at once.
        f.write(("[FILES]\r\n" + video +
                 ",NONE,0,False,0,0,True,500,0,0,True,True\r\n\r\n"
                 "[SETTINGS]\r\nSequence=True\r\nLoop=False\r\n")
                    .toUtf8());
        return path;
    }
    bool displayShown() const {
        // An active display can exist while hidden, so the pointer alone does not tell whether a
        // video shows.
        return panel->display().ActiveDisplay() && panel->display().ActiveDisplay()->isVisible();
    }
};

TEST_F(CommandLinePanel, SettingsFileWithHideAndPlayShowsOnlyThePlayingVideo) {
    const QString settings = settingsFile("show.ZELMOR", video(60));
    // Upper-case switches and extension, to hold the command line to ignoring case.
    panel->parseCommand({"/P", "/H", settings});
    EXPECT_EQ(panel->settingsFiles().cdgSettings().fileName, settings);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 1);
    EXPECT_EQ(panel->playlist().currentIndex(), 0);
    EXPECT_TRUE(displayShown());
    EXPECT_FALSE(panel->isVisible()) << "/h hides the panel";
    EXPECT_TRUE(advanceUntil([&] { return playing(); })) << "/p plays";
}

TEST_F(CommandLinePanel, SettingsFileAloneOpensTheSelectionWithoutPlaying) {
    const QString settings = settingsFile("quiet.zelmor", video(60));
    panel->parseCommand({settings});
    EXPECT_EQ(panel->settingsFiles().cdgSettings().fileName, settings);
    EXPECT_TRUE(displayShown());
    EXPECT_TRUE(panel->isVisible());
    // The condition never holds, so this runs the full 300 ms and gives playback time to start if
    // it were going to.
    advanceUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(playing());
}

TEST_F(CommandLinePanel, HideKeepsThePanelWhenTheSelectedVideoCannotOpen) {
    const QString missing = scratchDir() + "/gone.avi";
    const QString settings = settingsFile("broken.zelmor", missing);
    messages.answer(toolkit::kOk);
    panel->parseCommand({"/h", settings});
    ASSERT_FALSE(messages.prompts().empty());
    EXPECT_EQ(messages.prompts().back().text, "Could not find file:  \"" + missing + "\"");
    EXPECT_FALSE(displayShown());
    EXPECT_TRUE(panel->isVisible()) << "with no video shown the panel stays";
}

// A switch after the first name is a name: listed, and reported like any missing file when
// it is opened.
TEST_F(CommandLinePanel, ASwitchAfterTheFirstNameIsListedAsAName) {
    const QString clip = video(10);
    panel->parseCommand({clip, "/p"});
    ASSERT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 2);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(0), clip);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(1), "/p");
    EXPECT_EQ(panel->playlist().currentIndex(), -1) << "names are only listed";
    messages.answer(toolkit::kOk);
    // parseCommand raised no prompt for the name; the single one comes from this selection.
    select(1);
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, "Could not find file:  \"/p\"");
}

TEST_F(CommandLinePanel, AFileThatIsNoSettingsFileIsReportedAndNotMadeCurrent) {
    const QString path = scratchDir() + "/notes.zelmor";
    {
        // The inner scope closes the file, so the text is on disk before parseCommand reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("shopping list\r\n");
    }
    messages.answer(toolkit::kOk);
    panel->parseCommand({"/p", path});
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, path + " is not a proper Zelmor Settings file");
    EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty())
        << "Save Settings must not overwrite it";
    // The refused file adds no entry, which leaves /p nothing to play.
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 0);
    EXPECT_FALSE(playing());
}

TEST_F(CommandLinePanel, VideoFilesAreOnlyListedWhateverTheSwitches) {
    const QString a = video(30), b = video(40);
    // Both switches stand before the names and so count as switches, yet with no video opened they
    // change nothing.
    panel->parseCommand({"/p", "/h", a, b});
    ASSERT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 2);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(0), a);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(1), b);
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_FALSE(displayShown());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(playing());
    EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty());
}

}  // namespace
}  // namespace zelmor::test
