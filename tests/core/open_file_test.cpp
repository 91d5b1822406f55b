// Opening a video through the list selection, on the real device and generated files.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "platform/media/mci.h"
#include "platform/media/video_surface.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/status_bar.h"
#include "platform/toolkit/twips.h"
#include "player_fixture.h"
#include "test_env.h"
#include "ui/display_window.h"

namespace zelmor::test {
namespace {

using OpenFileTest = PlayerTest;

// Generates short videos, adds them to the list and selects them, which is what opens them on the
// real device. Selection reads the entry's record, holds its marks within the video, sets the
// controls and writes the values back, so a test that needs stored values must put them in the
// record between add and select. Results are read from the device's command log, the display
// window, the controls and the prompts. A frame may reach the surface after the call returns, so
// surfaceFrame is waited for.
TEST_F(OpenFileTest, SuccessfulOpenSendsTheDeviceItsCommandsInOrder) {
    const QString path = video(30);
    // The device knows a file by its path in quotes, so blanks in the path do not split a command.
    const QString alias = '"' + path + '"';
    add({path});
    select(0);

    EXPECT_TRUE(logHasInOrder({
        "close", "open", "status " + alias + " nominal frame rate",
        "where " + alias + " source max", "realize " + alias + " normal",
        "put " + alias + " destination at 0 0 160 120", "seek",
        "setaudio " + alias + " volume to  500",  // sound and volume applied last
    }));
    EXPECT_FALSE(panel->transport().openVideo().DeviceClosed);
    EXPECT_EQ(panel->transport().openVideo().CurrentAlias, alias);
    // The rate is in thousandths of a frame per second: 15 frames per second gives 15000, and the
    // record holds it as 15.
    EXPECT_EQ(panel->transport().openVideo().NominalRate, 15000);
    EXPECT_EQ(panel->transport().openVideo().SourceWidth, 160);
    EXPECT_EQ(panel->transport().openVideo().SourceHeight, 120);
    ASSERT_EQ(panel->display().ActiveDisplay(), panel->display().frmDisplay());
    EXPECT_TRUE(panel->display().frmDisplay()->isVisible());
    EXPECT_EQ(panel->display().frmDisplay()->windowTitle(), path);
    EXPECT_TRUE(panel->marks().widgets().sldFrames->isEnabled());
    // The window's client area is the video's own size above the status bar.
    ui::frmDisplay* display = panel->display().frmDisplay();
    EXPECT_EQ(display->surface()->width(), 160);
    EXPECT_EQ(display->height(), 120 + display->stbStatus->height());
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() == 0; })) << surfaceFrame();
    EXPECT_TRUE(messages.prompts().empty());
}

TEST_F(OpenFileTest, APathWithPercentDigitsIsNamedAsItIsInEveryCommand) {
    // "%1" and "%2" in a file name are part of the name, not places for the numbers.
    const QString path = scratchDir() + "/take %1 of %2.avi";
    // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(video(30), path));
    const QString alias = '"' + path + '"';
    add({path});
    select(0);
    // The text after << is evaluated on failure alone, so prompts()[0] is not read from an empty
    // list when the check passes.
    EXPECT_TRUE(messages.prompts().empty()) << messages.prompts()[0].text.toStdString();
    EXPECT_TRUE(logHasInOrder({
        "status " + alias + " nominal frame rate",
        "where " + alias + " source max",
        "realize " + alias + " normal",
        "put " + alias + " destination at 0 0 160 120",
        "setaudio " + alias + " volume to  500",
    }));
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() == 0; })) << surfaceFrame();
}

TEST_F(OpenFileTest, UnopenableFilesGiveTheirMessageAndLeaveTheProgramUsable) {
    const QString missing = scratchDir() + "/no such clip.avi";
    const QString text = scratchDir() + "/notes.avi";
    ASSERT_EQ(testvideo::writeTextFile(text.toStdString(), "just some words\n"), "");
    struct Case {
        QString path;
        QString message;
    };
    std::vector<Case> cases = {
        {missing, "Could not find file:  \"" + missing + "\""},
        {text, "\"" + text + "\"  is not a valid video file"},
    };
    // A video in a codec this build cannot decode: the message names the codec (checked below).
    std::string codecName;
    // A negative number means no undecodable codec was found, and the third case is then left out.
    const int codec = testvideo::undecodableCodec(&codecName);
    const QString undecodable = scratchDir() + "/undecodable.mkv";
    if (codec >= 0) {
        ASSERT_EQ(testvideo::writeUndecodable(undecodable.toStdString(), codec, 10), "");
        cases.push_back({undecodable, "The video in \"" + undecodable + "\" is coded as "});
    }
    for (const Case& c : cases) {
        // Back to an empty list, no records and no current entry, so the case's file is row 0 and
        // its prompt is the first.
        panel->playlist().widgets().lstFiles->Clear();
        panel->records().forgetRecords();
        panel->playlist().setCurrentIndex(-1);
        messages.clear();
        add({c.path});
        messages.answer(toolkit::kOk);
        select(0);
        ASSERT_EQ(messages.prompts().size(), 1u);
        // The wording between the fixed parts is left open, so the start, the codec name in
        // brackets and the ending are checked apart.
        if (c.path == undecodable) {
            const QString text = messages.prompts()[0].text;
            EXPECT_TRUE(text.startsWith(c.message)) << text.toStdString();
            EXPECT_TRUE(text.contains("(" + QString::fromStdString(codecName) + ")"))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(", which this build cannot decode")) << text.toStdString();
        } else {
            EXPECT_EQ(messages.prompts()[0].text, c.message);
        }
        EXPECT_EQ(messages.prompts()[0].flags, int(toolkit::kOkOnly) | int(toolkit::kExclamation));
        EXPECT_EQ(messages.prompts()[0].title, "Zelmor");
        EXPECT_FALSE(panel->display().frmDisplay()->isVisible());
        EXPECT_TRUE(
            panel->playlist().widgets().lstFiles->Selected(0));  // the entry stays, selected
        EXPECT_FALSE(panel->marks().widgets().sldFrames->isEnabled());
        // The disabled slider ends at 1 rather than 0 after a failed open, while the OUT caption
        // shows 0.
        EXPECT_EQ(panel->marks().widgets().sldFrames->maximum(), 1);
        EXPECT_EQ(panel->marks().widgets().cmdOUT->text(), "OUT -> 0");
    }
    // A good file opens afterwards as usual.
    add({video(30)});
    // The list allows several selected rows, so the failed entry is deselected to make row 1 the
    // sole selection.
    panel->playlist().widgets().lstFiles->setSelected(0, false);
    select(1);
    EXPECT_EQ(panel->playlist().currentIndex(), 1);
    EXPECT_TRUE(panel->display().frmDisplay()->isVisible());
    // Still the prompt of the last failed case; the good file added none.
    EXPECT_EQ(messages.prompts().size(), 1u);
}

TEST_F(OpenFileTest, MarksAndSliderStepsFollowTheVideoLength) {
    struct Case {
        int frames;
        int largeChange;
        int ticks;
    };
    // A large change is a twentieth of the length and a tick a fortieth: 200 gives 10 and 5. For
    // 30 frames a fortieth is less than one, and the tick spacing is held at 1.
    for (const Case c : {Case{200, 10, 5}, Case{30, 1, 1}}) {
        SCOPED_TRACE(c.frames);
        add({video(c.frames)});
        const int entry = panel->playlist().widgets().lstFiles->ListCount() - 1;
        if (entry > 0) panel->playlist().widgets().lstFiles->setSelected(entry - 1, false);
        select(entry);
        ASSERT_EQ(panel->playlist().currentIndex(), entry);
        const toolkit::RangeSlider& s = *panel->marks().widgets().sldFrames;
        EXPECT_EQ(s.maximum(), c.frames);
        EXPECT_EQ(s.SelStart(), 0);
        EXPECT_EQ(s.SelLength(), c.frames);
        EXPECT_EQ(s.value(), 0);
        EXPECT_EQ(s.SmallChange(), 1);
        EXPECT_EQ(s.LargeChange(), c.largeChange);
        EXPECT_EQ(s.TickFrequency(), c.ticks);
        EXPECT_EQ(panel->step().widgets().sldStepRate->maximum(), c.frames);
        EXPECT_EQ(panel->step().widgets().sldStepRate->pageStep(), c.largeChange);
        EXPECT_EQ(panel->marks().widgets().cmdIN->text(), " 0 <- IN");
        EXPECT_EQ(panel->marks().widgets().cmdOUT->text(), QString("OUT ->  %1").arg(c.frames));
        EXPECT_EQ(panel->marks().widgets().lblLastFrame->text(), QString(" %1").arg(c.frames));
        // The empty record is filled in and written back.
        const FileSettings& r = *panel->records().CurrentRecord();
        EXPECT_EQ(r.InFrame, 0);
        EXPECT_EQ(r.OutFrame, c.frames);
        EXPECT_EQ(r.StepSize, 1);
        // Taken from the video's 15 frames per second and padded to the record's four characters;
        // the text box drops the blanks.
        EXPECT_EQ(r.FrameRate, "15  ");
        EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "15");
        EXPECT_EQ(panel->step().widgets().txtStepRate->text(), "1");
    }
}

TEST_F(OpenFileTest, StoredMarksAreUsedAndHeldWithinTheVideo) {
    struct Case {
        int in, out;
        int wantIn, wantOut;
    };
    // Marks beyond the end are cut to the length, 30, so 500 and 600 both become 30. An OUT before
    // IN is raised to IN: 20 and 10 give 20 and 20.
    const Case cases[] = {{5, 20, 5, 20}, {500, 600, 30, 30}, {20, 10, 20, 20}, {0, 99, 0, 30}};
    const QString path = video(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << ".." << c.out);
        // The same path is added again as a new row with its own record, so the marks written back
        // by the last case do not carry over.
        add({path});
        const int entry = panel->playlist().widgets().lstFiles->ListCount() - 1;
        // ItemData holds the record's index for a row; the row number itself is not used for the
        // lookup.
        panel->records().record(panel->playlist().widgets().lstFiles->ItemData(entry))->InFrame =
            c.in;
        panel->records().record(panel->playlist().widgets().lstFiles->ItemData(entry))->OutFrame =
            c.out;
        if (entry > 0) panel->playlist().widgets().lstFiles->setSelected(entry - 1, false);
        select(entry);
        EXPECT_EQ(panel->marks().widgets().sldFrames->SelStart(), c.wantIn);
        EXPECT_EQ(panel->marks().widgets().sldFrames->SelStart() +
                      panel->marks().widgets().sldFrames->SelLength(),
                  c.wantOut);
        EXPECT_EQ(panel->marks().widgets().sldFrames->value(), c.wantIn);
        EXPECT_EQ(panel->records().CurrentRecord()->InFrame, c.wantIn);
        EXPECT_EQ(panel->records().CurrentRecord()->OutFrame, c.wantOut);
    }
}

TEST_F(OpenFileTest, ReversePlayOpensAtTheOutMarkAndConstantSettingsKeepTheControls) {
    add({video(30), video(200)});
    // The minus sign is what turns Reverse Play on when the file is opened.
    panel->records().record(0)->setFrameRate("-15");  // backwards
    select(0);
    ASSERT_TRUE(panel->rate().widgets().mnuReversePlay->isChecked());
    EXPECT_EQ(panel->marks().widgets().sldFrames->value(), 30);
    // The slider stands at 30, the end of the range, but frames are numbered from 0, so the last
    // picture is 29.
    EXPECT_TRUE(waitFor([&] { return surfaceFrame() == 29; })) << surfaceFrame();

    panel->settingsFiles().widgets().mnuUseConstantSettings->setChecked(true);
    // Set after the first open, so it can be seen to survive the second; with constant settings
    // off the new file's own rate would replace it.
    panel->rate().widgets().txtFrameRate->setText("/4");
    panel->playlist().widgets().lstFiles->setSelected(0, false);
    select(1);
    EXPECT_EQ(panel->rate().widgets().txtFrameRate->text(), "/4");
    const FileSettings& second = *panel->records().CurrentRecord();
    EXPECT_EQ(second.FrameRate, "NONE");  // nothing read or written
    EXPECT_EQ(second.StepSize, 0);
}

}  // namespace
}  // namespace zelmor::test
