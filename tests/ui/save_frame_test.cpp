// Saving the frame on screen: File > Save Frame As... and the key P on both display windows,
// on the real device with a generated video whose frames carry their index.
#include <sys/resource.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <csignal>

#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/twips.h"
#include "player_fixture.h"
#include "test_env.h"
#include "test_video.h"
#include "ui/display_window.h"

namespace zelmor::test {
namespace {

// Fixture that adds scripted file dialogs to the player tests. A test queues an answer with
// answerFiles or answerCancel before it triggers a save, then reads from requests() what the
// dialog was asked.
class SaveFrameTest : public PlayerTest {
  protected:
    ScriptedFileDialogs dialogs;

    // Opens a 160 x 120 video and shows `frame` in a window larger than the video.
    void showFrame(int frame) {
        // An ASSERT that fails in this helper returns from the helper only, so the calling test
        // would still go on.
        add({video(30)});
        select(0);
        toolkit::FormGeometry g(panel->display().frmDisplay());
        // Sizes are in twips, 15 to a pixel, so the window grows by 240 x 180 pixels. A picture
        // taken at window size could then not pass for the video's own 160 x 120.
        g.setSize(g.Width() + 240 * 15, g.Height() + 180 * 15);
        panel->transport().widgets().mciControl->To = frame;
        panel->transport().widgets().mciControl->setCommand(QStringLiteral("seek"));
        // The seek counts as done only when the surface shows the wanted frame. Going on sooner
        // could save the frame shown before it.
        ASSERT_TRUE(advanceUntil([&] { return surfaceFrame() == frame; }));
    }
    // Empties the folder left by an earlier run, so a file found there afterwards was written by
    // this test.
    static QString folder(const QString& name) {
        const QString dir = scratchDir() + u'/' + name;
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }
};

TEST_F(SaveFrameTest, SavesTheFrameOnScreenAtTheVideosOwnSizeFromTheMenuAndBothWindows) {
    // Each way of saving uses a different frame, so a picture left over from the case before would
    // fail the index check.
    struct Case {
        const char* how;
        int frame;
    } cases[] = {{"menu", 7}, {"key P on the window", 12}, {"key P full screen", 21}};
    showFrame(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        panel->transport().widgets().mciControl->To = c.frame;
        panel->transport().widgets().mciControl->setCommand(QStringLiteral("seek"));
        ASSERT_TRUE(advanceUntil([&] { return surfaceFrame() == c.frame; }));
        const QString target = folder(QString::number(c.frame)) + QStringLiteral("/frame.png");
        // The answer must be queued before the save is triggered, since the dialog is asked during
        // that call.
        dialogs.answerFiles({target});
        const std::string how = c.how;
        if (how == "menu") {
            panel->findChild<QAction*>("mnuSaveFrameAs")->trigger();
        } else {
            // The same menu handler enters and leaves full screen, so it is called again after the
            // key to give the next case a windowed display. ActiveDisplay() supplies whichever
            // window is in use at that moment.
            if (how == "key P full screen") panel->display().mnuFullScreen_Click();
            QTest::keyClick(panel->display().ActiveDisplay(), Qt::Key_P);
            if (how == "key P full screen") panel->display().mnuFullScreen_Click();
        }
        ASSERT_FALSE(dialogs.requests().empty());
        const toolkit::FileDialogRequest& asked = dialogs.requests().back();
        const QFileInfo video(panel->playlist().widgets().lstFiles->List(0));
        // The suggested name is the video's own folder and base name plus the frame number:
        // clip.avi at frame 7 suggests clip-7.png. completeBaseName drops only the last suffix, so
        // a.b.avi keeps a.b.
        EXPECT_EQ(asked.fileName, video.absolutePath() + u'/' + video.completeBaseName() + u'-' +
                                      QString::number(c.frame) + ".png");
        EXPECT_TRUE(asked.save);
        EXPECT_TRUE(asked.confirmOverwrite);
        EXPECT_EQ(asked.defaultExtension, "png");
        const QImage saved(target, "PNG");
        EXPECT_EQ(saved.size(), QSize(160, 120));
        // The index is read back from the saved pixels, which proves that the right frame was
        // written and not merely a picture of the right size.
        EXPECT_EQ(testvideo::readFrameIndex(saved), c.frame);
    }
    EXPECT_TRUE(messages.prompts().empty());

    dialogs.answerCancel();  // cancelled: nothing written, nothing said
    panel->mnuSaveFrameAs_Click();
    EXPECT_TRUE(messages.prompts().empty());
}

// A frame that cannot be saved gives a clear message and leaves no file, or the file that
// was there, as it was: a missing folder, a folder in the file's place, a full disk.
TEST_F(SaveFrameTest, AFrameThatCannotBeSavedIsReportedAndNothingIsHalfWritten) {
    showFrame(5);
    const QString dir = folder("failing");
    // This file must survive the failed save over it, and its contents are compared at the end.
    QFile old(dir + "/old.png");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    // A folder that bears the target's name, so the path exists but cannot be written as a file.
    QDir().mkpath(dir + "/a folder.png");
    const QString targets[] = {dir + "/missing/frame.png", dir + "/a folder.png", dir + "/old.png"};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Cleared for each target, so the count of one prompt below covers this save alone.
        messages.clear();
        messages.answer(toolkit::kOk);
        dialogs.answerFiles({target});
        rlimit previous{};
        const bool diskFull = target.endsWith("old.png");
        if (diskFull) {  // writes beyond 100 bytes fail as on a full disk
            // By default SIGXFSZ ends the process when a file grows past its limit. Ignored, it
            // lets the write fail with an error that the save can report.
            std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
            // Only the soft limit is lowered. The hard limit stays, so the old value can be set
            // again without privileges.
            rlimit small = previous;
            small.rlim_cur = 100;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        panel->mnuSaveFrameAs_Click();
        // Restored before the next ASSERT, which could leave the test and keep the 100 byte limit
        // for the tests that follow.
        if (diskFull) setrlimit(RLIMIT_FSIZE, &previous);
        ASSERT_EQ(messages.prompts().size(), 1u);
        const Prompt& said = messages.prompts()[0];
        // Only the start is compared, because the reason after the colon differs between the three
        // failures.
        EXPECT_TRUE(said.text.startsWith("The frame could not be saved as " + target + ": "))
            << said.text.toStdString();
        EXPECT_EQ(said.flags, int(toolkit::kOkOnly) | int(toolkit::kExclamation));
        EXPECT_EQ(said.title, "Zelmor");
    }
    QFile kept(dir + "/old.png");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old contents");
    // Exactly the two entries from the setup may remain, so a visible partial file would show up
    // here. The folder "missing" must not have been created either.
    EXPECT_EQ(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"a folder.png", "old.png"}));
    EXPECT_FALSE(QFileInfo::exists(dir + "/missing"));
}

// In a window smaller than the video the device keeps the frame as a picture at the window's
// size: the frame saved is decoded again at the video's own size, while the dialog is open.
TEST_F(SaveFrameTest, AFrameKeptAtTheWindowsSizeIsSavedAtTheVideosOwnSize) {
    showFrame(0);
    panel->transport().setPictureSize(40, 30);
    panel->transport().widgets().mciControl->To = 9;
    panel->transport().widgets().mciControl->setCommand(QStringLiteral("seek"));
    ASSERT_TRUE(advanceUntil([&] { return surfaceFrame() == 9; }));
    ASSERT_TRUE(advanceUntil([&] { return panel->transport().shownFrame().image.isNull(); }))
        << "the frame is not kept as a window picture";
    const QString target = folder(QStringLiteral("window")) + QStringLiteral("/frame.png");
    dialogs.answerFiles({target});
    panel->mnuSaveFrameAs_Click();
    EXPECT_TRUE(messages.prompts().empty());
    const QImage saved(target, "PNG");
    EXPECT_EQ(saved.size(), QSize(160, 120));
    EXPECT_EQ(testvideo::readFrameIndex(saved), 9);
}

TEST_F(SaveFrameTest, WithNoVideoOpenThereIsNoFrameToSave) {
    messages.answer(toolkit::kOk);
    panel->mnuSaveFrameAs_Click();
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, "There is no video frame on screen to save.");
    // The message comes instead of the file dialog, not after it: no request may have been
    // recorded.
    EXPECT_TRUE(dialogs.requests().empty());
}

}  // namespace
}  // namespace zelmor::test
