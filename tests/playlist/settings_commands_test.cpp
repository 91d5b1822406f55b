// The settings commands: the dialog, the Save As name rules, the current settings file and
// the two constant modes.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "platform/toolkit/file_list.h"
#include "settings_files_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

// Adds scripted file dialogs to the settings-files fixture. Queue the dialog's answer, and any
// message-box answer, before the click that needs it.
class SettingsCommandsTest : public SettingsFilesTest {
  protected:
    ScriptedFileDialogs dialogs;
};

TEST_F(SettingsCommandsTest, SaveAsAppliesTheNameRules) {
    // An .avi ending is replaced in either case, the .txt ending is kept with .Zelmor added after
    // it, and a name already ending in .ZELMOR keeps its own spelling.
    const std::pair<const char*, const char*> cases[] = {
        {"movie.avi", "movie.Zelmor"},
        {"movie2.AVI", "movie2.Zelmor"},
        {"notes.txt", "notes.txt.Zelmor"},
        {"clip.ZELMOR", "clip.ZELMOR"},
    };
    for (const auto& [chosen, written] : cases) {
        dialogs.answerFiles({dir + "/" + chosen});
        panel->settingsFiles().mnuSaveSettingsAs_Click();
        EXPECT_EQ(panel->settingsFiles().cdgSettings().fileName, dir + "/" + written);
        EXPECT_TRUE(contents(dir + "/" + written).startsWith("[FILES]\r\n")) << written;
    }
    // The chosen .avi name is only the base for the written one; no file may appear under it.
    EXPECT_FALSE(QFile::exists(dir + "/movie.avi"));
    const toolkit::FileDialogRequest& r = dialogs.requests().back();
    EXPECT_EQ(r.title, "Save an Zelmor Settings File");
    EXPECT_EQ(r.filter, "Zelmor Files (*.Zelmor)|*.Zelmor");
    EXPECT_EQ(r.defaultExtension, "Zelmor");
    EXPECT_TRUE(r.save);
}

// movie.avi is saved as movie.Zelmor, a file the dialog never named: replacing it is asked.
TEST_F(SettingsCommandsTest, SaveAsAsksBeforeReplacingAnExistingFile) {
    const QString old = file("movie.Zelmor", "[FILES]\r\n/v/kept.avi,NONE\r\n");
    dialogs.answerFiles({dir + "/movie.avi"});
    messages.answer(toolkit::kNo);
    panel->settingsFiles().mnuSaveSettingsAs_Click();
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, old + " already exists. Do you want to replace it?");
    EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kYesNo} | toolkit::kQuestion);
    EXPECT_EQ(messages.prompts()[0].title, "Hey, you're about to replace a settings file!!");
    EXPECT_EQ(contents(old), "[FILES]\r\n/v/kept.avi,NONE\r\n");
    // Answering No also leaves the current name empty, so a later plain save does not go to the
    // file the user declined to replace.
    EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty());

    dialogs.answerFiles({dir + "/movie.avi"});
    messages.answer(toolkit::kYes);
    panel->settingsFiles().mnuSaveSettingsAs_Click();
    EXPECT_EQ(panel->settingsFiles().cdgSettings().fileName, old);
    // The list is empty, so [SETTINGS] comes right after the blank line. The row for kept.avi is
    // gone, which shows that the old contents were replaced and not added to.
    EXPECT_TRUE(contents(old).startsWith("[FILES]\r\n\r\n[SETTINGS]\r\n"));
}

TEST_F(SettingsCommandsTest, SaveWithoutANameAsksAndCancelIsSilent) {
    // Without a current name, a plain save opens the save dialog. Cancelling must leave no trace:
    // no name, no file in the folder and no message box.
    dialogs.answerCancel();
    panel->settingsFiles().mnuSaveSettings_Click();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(dialogs.requests()[0].save);
    EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty());
    EXPECT_TRUE(QDir(dir).isEmpty());
    EXPECT_TRUE(messages.prompts().empty());
}

TEST_F(SettingsCommandsTest, OpenedFileIsSavedBackWithoutAsking) {
    const QString path = file("list.Zelmor", "[FILES]\r\n/v/a.avi,NONE\r\n");
    dialogs.answerFiles({path});
    panel->settingsFiles().mnuOpenSettings_Click();
    const toolkit::FileDialogRequest& r = dialogs.requests().back();
    EXPECT_EQ(r.title, "Open an Zelmor Settings File");
    EXPECT_EQ(r.filter, "Zelmor Files (*.Zelmor)|*.Zelmor");
    EXPECT_FALSE(r.save);
    EXPECT_EQ(panel->settingsFiles().cdgSettings().fileName, path);

    // The second entry makes the saved file differ from the opened one. The first row was read
    // with only a path and a rate and is written back with all twelve fields, defaults filled in;
    // the last is False because the entry is not selected.
    panel->playlist().AddFileToList("/v/b.avi");
    panel->settingsFiles()
        .mnuSaveSettings_Click();  // no dialog answer queued: a dialog would fail the test
    EXPECT_TRUE(
        contents(path).startsWith("[FILES]\r\n/v/a.avi,NONE,0,False,0,0,True,500,0,0,"
                                  "True,False\r\n/v/b.avi,"));
}

// A file that did not load does not become the current settings file, so "Save Settings"
// cannot overwrite something that is not a settings file.
TEST_F(SettingsCommandsTest, FileThatDidNotLoadIsNotAdopted) {
    const QString keep = file("keep.Zelmor", "[FILES]\r\n");
    // A current file is set first, so that the test can tell a name that was kept from one that
    // was cleared or replaced.
    panel->settingsFiles().cdgSettings().fileName = keep;
    const QString notes = file("notes.Zelmor", "my notes\r\n");
    dialogs.answerFiles({notes});
    messages.answer(toolkit::kOk);
    panel->settingsFiles().mnuOpenSettings_Click();
    EXPECT_EQ(panel->settingsFiles().cdgSettings().fileName, keep);
    EXPECT_EQ(contents(notes), "my notes\r\n");
}

TEST_F(SettingsCommandsTest, DroppedSettingsFileIsNotTheCurrentOne) {
    const QString path = file("dropped.ZELMOR", "[FILES]\r\n/v/a.avi,NONE\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    panel->playlist().lstFiles_OLEDragDrop(&data);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 1);
    // The entry is loaded but the path is not adopted, so the next plain save asks for a name
    // instead of writing over the dropped file.
    EXPECT_TRUE(panel->settingsFiles().cdgSettings().fileName.isEmpty());
}

TEST_F(SettingsCommandsTest, ConstantModeWithNoFileOpenOnlyFlipsTheMark) {
    for (QAction* mode : {panel->settingsFiles().widgets().mnuUseConstantSettings,
                          panel->settingsFiles().widgets().mnuUseConstantDisplay}) {
        // Comparing with the state before the click keeps the test independent of how each mode
        // starts.
        const bool before = mode->isChecked();
        if (mode == panel->settingsFiles().widgets().mnuUseConstantSettings)
            panel->settingsFiles().mnuUseConstantSettings_Click();
        else
            panel->settingsFiles().mnuUseConstantDisplay_Click();
        EXPECT_NE(mode->isChecked(), before);
    }
    EXPECT_TRUE(log().isEmpty()) << log().join('\n').toStdString();
}

TEST_F(SettingsCommandsTest, ConstantSettingsReopensTheFileAndKeepsTheControls) {
    add({video(30)});
    panel->records().record(0)->setFrameRate("5");
    select(0);
    ASSERT_EQ(panel->playlist().currentIndex(), 0);
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "5");
    // 10 differs from the 5 that selecting the entry took from its record, so the last check tells
    // whether reopening kept the control or loaded the record again.
    panel->rate().widgets().txtFrameRate->setText("10");
    // Drops what selecting the entry logged, so the one open counted below belongs to the click.
    clearLog();
    panel->settingsFiles().mnuUseConstantSettings_Click();
    EXPECT_TRUE(panel->settingsFiles().widgets().mnuUseConstantSettings->isChecked());
    EXPECT_EQ(logCount("open"), 1) << log().join('\n').toStdString();
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "10");
}

}  // namespace
}  // namespace zelmor::test
