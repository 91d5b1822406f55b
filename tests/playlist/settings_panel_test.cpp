// Settings files through the control panel on the real device: what the writer stores from
// the panel's state, what the reader restores, and its messages.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>

#include "platform/toolkit/file_list.h"
#include "platform/toolkit/twips.h"
#include "settings_example.h"
#include "settings_files_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

using toolkit::FormGeometry;

const char* const kExample = kWorkedExample;

// The byte-for-byte test compares a file holding these values with kExample, so a value changed
// here has to change in that text as well. InFrame 10 and OutFrame 250, like the other fields, are
// set directly and only the frame rate goes through its setter.
FileSettings secondRecord() {
    FileSettings r;
    r.setFrameRate("15");
    r.StepSize = 2, r.SeekMode = true, r.InFrame = 10, r.OutFrame = 250, r.Sound = false;
    r.Volume = 300, r.VideoWidth = 3675, r.VideoHeight = 2280, r.AspectRatio = false;
    return r;
}

// Compares ten fields by value. A field added to FileSettings has to be added here too, or the
// load and save tests would pass although the new field was lost on the way.
bool sameRecord(const FileSettings& a, const FileSettings& b) {
    return a.FrameRate == b.FrameRate && a.StepSize == b.StepSize && a.SeekMode == b.SeekMode &&
           a.InFrame == b.InFrame && a.OutFrame == b.OutFrame && a.Sound == b.Sound &&
           a.Volume == b.Volume && a.VideoWidth == b.VideoWidth && a.VideoHeight == b.VideoHeight &&
           a.AspectRatio == b.AspectRatio;
}

class SettingsPanelTest : public SettingsFilesTest {
  protected:
    // A list position is not the key of a record: the entry's ItemData holds the key, and the
    // record is looked up with it. The result refers to the stored record, so writing to it
    // changes what the next save stores. The pointer is dereferenced unchecked, so the position
    // must belong to an entry that has a record.
    FileSettings& recordAt(int position) {
        return *panel->records().record(panel->playlist().widgets().lstFiles->ItemData(position));
    }
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < panel->playlist().widgets().lstFiles->ListCount(); ++i)
            out << panel->playlist().widgets().lstFiles->List(i);
        return out;
    }
    void emptyList() {
        // Removing all entries asks first, so the answer has to be queued before the click.
        messages.answer(toolkit::kYes);
        panel->playlist().cmdRemoveAll_Click();
    }
    // The panel in the state of the worked example. The first entry's file does not exist, so
    // selecting it reports the failed open and leaves its record as it was.
    void putIntoExampleState() {
        // Must come before select(0), whose failed open reports a message for which no answer has
        // been queued.
        messages.autoOk = true;
        add({"C:\\Videos\\first.avi", "C:\\Videos\\second clip.avi"});
        select(0);
        // The records are filled directly and not through the controls. Entry 0 gets the defaults
        // and entry 1 different values, so records written in the wrong order would show up in the
        // file.
        recordAt(0) = FileSettings{};
        recordAt(1) = secondRecord();
        panel->transport().widgets().mnuSequenceFiles->setChecked(true);
        panel->transport().widgets().mnuLoopFiles->setChecked(true);
        // Positions and heights are in twips, 15 to a pixel on the test platform. The values here
        // are whole pixels, for example 675 / 15 = 45 and 4170 / 15 = 278, so placing the real
        // window does not round them.
        FormGeometry(panel.get()).setTop(675);
        FormGeometry(panel.get()).setLeft(135);
        panel->modes().setPanelHeight(3030);
        FormGeometry(panel->display().LoadDisplay()).setTop(4170);
        FormGeometry(panel->display().LoadDisplay()).setLeft(180);
        // Drops the prompt of the failed open, so a later count of prompts starts at zero.
        messages.clear();
    }
    // Puts the target into the settings dialog's file name and then runs the menu handler as a
    // user's click would. The name is read back after the handler has run, so callers get the path
    // as the dialog object holds it then.
    QString save(const QString& name) {
        panel->settingsFiles().cdgSettings().fileName = dir + "/" + name;
        panel->settingsFiles().mnuSaveSettings_Click();
        return panel->settingsFiles().cdgSettings().fileName;
    }
    // The count is asserted first because prompts()[0] needs an element. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void expectOnlyError(const QString& text) {
        ASSERT_EQ(messages.prompts().size(), 1u);
        EXPECT_EQ(messages.prompts()[0].text, text);
        EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kOkOnly} | toolkit::kExclamation);
        EXPECT_EQ(messages.prompts()[0].title, "Zelmor");
    }
};

TEST_F(SettingsPanelTest, WorkedExampleIsWrittenByteForByteAndReadBack) {
    putIntoExampleState();
    const QString path = save("example.Zelmor");
    // Comparing whole files pins the order of sections and keys, the number formats and the line
    // ends, not just the values.
    EXPECT_EQ(contents(path), crlf(kExample));

    // The list, the sequence mark, full screen, the positions and the height are moved away from
    // what was saved, so the checks on them below can pass only if the load puts them back.
    emptyList();
    panel->transport().widgets().mnuSequenceFiles->setChecked(false);
    panel->display().widgets().mnuFullScreen->setChecked(true);
    FormGeometry(panel.get()).setTop(1500);
    FormGeometry(panel->display().LoadDisplay()).setLeft(3000);
    panel->modes().setPanelHeight(4000);
    panel->settingsFiles().OpenSettings(
        path);  // the selected first entry fails to open (no such file)

    EXPECT_EQ(entries(), QStringList({"C:\\Videos\\first.avi", "C:\\Videos\\second clip.avi"}));
    EXPECT_TRUE(sameRecord(recordAt(1), secondRecord()));
    // Loading into an empty list selects the first entry read and no other.
    EXPECT_TRUE(panel->playlist().widgets().lstFiles->Selected(0));
    EXPECT_FALSE(panel->playlist().widgets().lstFiles->Selected(1));
    EXPECT_TRUE(panel->transport().widgets().mnuSequenceFiles->isChecked());
    EXPECT_TRUE(panel->transport().widgets().mnuLoopFiles->isChecked());
    EXPECT_FALSE(panel->display().widgets().mnuFullScreen->isChecked());
    EXPECT_EQ(FormGeometry(panel.get()).Top(), 675);
    EXPECT_EQ(FormGeometry(panel.get()).Left(), 135);
    EXPECT_EQ(panel->modes().PanelHeight(), 3030);
    EXPECT_EQ(FormGeometry(panel->display().LoadDisplay()).Top(), 4170);
    EXPECT_EQ(FormGeometry(panel->display().LoadDisplay()).Left(), 180);
}

// With real videos the selected entry opens on loading; its record, as opening left it, and
// everything else come back exactly, so saving again writes the same bytes.
TEST_F(SettingsPanelTest, SavedStateLoadsBackIntoAnEmptyList) {
    add({video(30), video(20)});
    select(0);
    // An index of 0 shows that the first video really became the current one. The record copied
    // below is then the one that opening left, not the one the entry was added with.
    ASSERT_EQ(panel->playlist().currentIndex(), 0);
    recordAt(1) = secondRecord();
    panel->transport().widgets().mnuSequenceFiles->setChecked(true);
    FormGeometry(panel.get()).setLeft(300);
    FormGeometry(panel->display().LoadDisplay()).setTop(2400);
    // This has to be a copy: emptyList() removes the entry, and a reference from recordAt() would
    // not survive as the expected value.
    const FileSettings first = recordAt(0);
    const QByteArray saved = contents(save("real.Zelmor"));

    emptyList();
    panel->transport().widgets().mnuSequenceFiles->setChecked(false);
    FormGeometry(panel.get()).setLeft(900);
    FormGeometry(panel->display().LoadDisplay()).setTop(600);
    panel->settingsFiles().OpenSettings(dir + "/real.Zelmor");
    EXPECT_EQ(panel->playlist().currentIndex(), 0);
    EXPECT_TRUE(sameRecord(recordAt(0), first));
    EXPECT_TRUE(sameRecord(recordAt(1), secondRecord()));
    EXPECT_TRUE(panel->transport().widgets().mnuSequenceFiles->isChecked());
    EXPECT_EQ(FormGeometry(panel.get()).Left(), 300);
    EXPECT_EQ(FormGeometry(panel->display().LoadDisplay()).Top(), 2400);
    // Compares the second save with the first, which also covers the keys that the checks above do
    // not look at.
    EXPECT_EQ(contents(save("again.Zelmor")), saved);
}

TEST_F(SettingsPanelTest, ConstantModesStoreTheSharedControlsAndTheDisplaySize) {
    putIntoExampleState();
    panel->settingsFiles().widgets().mnuUseConstantSettings->setChecked(true);
    panel->settingsFiles().widgets().mnuUseConstantDisplay->setChecked(true);
    // With the constant modes on, the values come from the controls and are written once as keys
    // after DisplayState, so the text below expects the -15 typed here and not the 15 in the
    // second record.
    panel->rate().widgets().txtFrameRate->setText("-15");
    panel->step().widgets().txtStepRate->setText("1");
    panel->transport().widgets().chkSound->setChecked(true);
    panel->transport().widgets().sldVolume->setValue(500);
    panel->display().widgets().mnuConstantAspectRatio->setChecked(true);
    FormGeometry display(panel->display().LoadDisplay());
    // setSize takes the outer size. Width minus ScaleWidth is what the frame adds, so adding it to
    // 3540 leaves a client area of exactly 3540 twips, which is the number WinWidth stores. With a
    // frame of 120 twips the outer width would be 3660.
    display.setSize(display.Width() - display.ScaleWidth() + 3540,
                    display.Height() - display.ScaleHeight() + 1770);
    const QByteArray bytes = contents(save("constant.Zelmor"));
    EXPECT_TRUE(
        bytes.endsWith("DisplayState=0\r\nFPS=-15\r\nStep=1\r\nSeek=False\r\nSound=True\r\n"
                       "Volume=500\r\nWinWidth=3540\r\nWinHeight=1770\r\n"
                       "AspectRatio=True\r\n"))
        << bytes.toStdString();

    // Read back: the display's client area takes the stored size, its frame stays.
    display.setSize(display.Width() - display.ScaleWidth() + 2400,
                    display.Height() - display.ScaleHeight() + 1200);
    // Moved away from the saved 500, so the check after loading cannot pass on the old slider
    // value.
    panel->transport().widgets().sldVolume->setValue(100);
    panel->settingsFiles().OpenSettings(dir + "/constant.Zelmor");
    EXPECT_EQ(display.ScaleWidth(), 3540);
    EXPECT_EQ(display.ScaleHeight(), 1770);
    EXPECT_EQ(panel->transport().widgets().sldVolume->value(), 500);

    // Constant display is still switched on here, but a full screen display has no window size
    // worth restoring, and the writer leaves the size keys out.
    panel->display().widgets().mnuFullScreen->setChecked(true);
    EXPECT_FALSE(contents(save("full.Zelmor")).contains("WinWidth"));
}

// No constant mode is switched on by this test. With no entry there is no record to carry the
// frame rate, so the writer takes it from the control and stores it as FPS among the settings.
TEST_F(SettingsPanelTest, EmptyListStoresTheSharedControls) {
    panel->rate().widgets().txtFrameRate->setText("10");
    const QByteArray bytes = contents(save("empty.Zelmor"));
    // The empty section keeps its header and the blank line that ends it, which the reader expects
    // before the settings.
    EXPECT_TRUE(bytes.startsWith("[FILES]\r\n\r\n[SETTINGS]\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nDisplayState=0\r\nFPS=10\r\n"));
    EXPECT_FALSE(bytes.contains("WinWidth"));
}

// The header is matched with its case, unlike True and False. A mismatch rejects the file as a
// whole before an entry or key is applied: the list keeps its one entry, and Sequence=True has no
// effect on the mark cleared beforehand.
TEST_F(SettingsPanelTest, LowerCaseHeaderIsRejectedWithNothingChanged) {
    add({"/v/kept.avi"});
    panel->transport().widgets().mnuSequenceFiles->setChecked(false);
    const QString path =
        file("lower.Zelmor", crlf("[files]\n/v/a.avi,NONE\n\n[SETTINGS]\nSequence=True\n"));
    messages.answer(toolkit::kOk);
    panel->settingsFiles().OpenSettings(path);
    expectOnlyError(path + " is not a proper Zelmor Settings file");
    EXPECT_EQ(entries(), QStringList({"/v/kept.avi"}));
    EXPECT_FALSE(panel->transport().widgets().mnuSequenceFiles->isChecked());
}

TEST_F(SettingsPanelTest, LoadIsAdditiveAndAppliesKeysThroughTheControls) {
    add({"/v/old.avi"});
    // Marks the old entry's record, to show that loading neither replaces nor renumbers it.
    recordAt(0).StepSize = 9;
    // The odd lines are passed over silently: an entry without a comma, an unknown key, a line
    // without an equals sign. The blank line inside the settings does not end that section, since
    // Sound, Volume and Seek come after it and are still applied.
    const QString path =
        file("keys.Zelmor", crlf("[FILES]\n/v/new.avi,12.5,3,True,0,0,True,500,0,0,True,False\n"
                                 "no comma\n\n[SETTINGS]\nColour=red\nno equals\n\n"
                                 "Sound=False\nVolume=250\nSeek=True\n"));
    panel->transport().widgets().chkSound->setChecked(true);
    panel->settingsFiles().OpenSettings(path);
    EXPECT_EQ(entries(), QStringList({"/v/old.avi", "/v/new.avi"}));
    EXPECT_EQ(recordAt(0).StepSize, 9);
    EXPECT_EQ(recordAt(1).FrameRate, "12.5");
    EXPECT_EQ(recordAt(1).StepSize, 3);
    EXPECT_FALSE(panel->transport().widgets().chkSound->isChecked());
    EXPECT_EQ(panel->transport().widgets().sldVolume->value(), 250);
    EXPECT_TRUE(panel->step().widgets().mnuSeekPlay->isChecked());
    EXPECT_TRUE(messages.prompts().empty());

    // The same key in the other direction: the box is now clear, so only the file can set it.
    panel->settingsFiles().OpenSettings(
        file("sound.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nSound=True\n")));
    EXPECT_TRUE(panel->transport().widgets().chkSound->isChecked());
}

// The volume slider holds its value within 0 to 1000: a file written elsewhere with a
// volume beyond that loads without a message.
TEST_F(SettingsPanelTest, VolumeBeyondTheSliderIsHeldInsideItWithoutAMessage) {
    // The value -70000 would not fit into 16 bits either, yet it is held at 0 like -1 and does not
    // become a range error. The case 640 shows that a value inside the range passes through
    // unchanged.
    const struct {
        const char* volume;
        int slider;
    } cases[] = {{"1200", 1000}, {"-1", 0}, {"-70000", 0}, {"640", 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        panel->settingsFiles().OpenSettings(
            file("volume.Zelmor",
                 crlf("[FILES]\n\n[SETTINGS]\nVolume=") + c.volume + crlf("\nLoop=False\n")));
        EXPECT_EQ(panel->transport().widgets().sldVolume->value(), c.slider);
        EXPECT_FALSE(panel->transport().widgets().mnuLoopFiles->isChecked())
            << "the keys after it are read";
        EXPECT_TRUE(messages.prompts().empty());
        // Sets the mark again, so in the next round only that file's Loop=False can have cleared
        // it.
        panel->transport().widgets().mnuLoopFiles->setChecked(true);
    }
}

// The panel keeps the height that was set, in twips, and a save writes it back. Exactly 1930
// is compact and any other height full size, so the next double click makes a 1935 compact.
TEST_F(SettingsPanelTest, RestoredHeightIsKeptAndSetsTheFullSizeMark) {
    // At 15 twips a pixel 1930 is 128.67 pixels, so the height has to be kept as the number that
    // was read: working it out from the window's whole pixels could not give 1930 back. It could
    // not tell 1930 from 1935, which is 129 pixels, if 1930 were rounded to the nearest one.
    const struct {
        const char* height;
        bool fullSize;
    } cases[] = {{"1930", false}, {"3690", true}, {"1935", true}, {"3030", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        panel->settingsFiles().OpenSettings(file(
            "height.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nControlHeight=") + c.height + "\r\n"));
        EXPECT_EQ(panel->modes().widgets().mnuFullSizeControlPanel->isChecked(), c.fullSize);
        EXPECT_TRUE(contents(save("kept.Zelmor"))
                        .contains(QByteArray("\r\nControlHeight=") + c.height + "\r\n"));
        // A double click goes to one of two fixed heights, not back to an earlier one. From 3030,
        // which counts as full size, it goes to 1930, and from 1930 it goes to 3690.
        panel->modes().Form_DblClick();  // and the next double click switches to the other size
        EXPECT_EQ(panel->modes().widgets().mnuFullSizeControlPanel->isChecked(), !c.fullSize);
        const char* const other =
            c.fullSize ? "\r\nControlHeight=1930\r\n" : "\r\nControlHeight=3690\r\n";
        EXPECT_TRUE(contents(save("switched.Zelmor")).contains(other));
    }
}

// Positions saved with a larger monitor layout must not leave a window where no screen shows
// it; positions on the screen are kept as they are.
TEST_F(SettingsPanelTest, WindowsPlacedOffEveryScreenComeBackOntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // In pixels these are 20000 to the right, about 13333 above and about 26667 below. The reader
    // accepts such distances without an error and moves the windows, whereas the 600000 in a later
    // test is refused.
    panel->settingsFiles().OpenSettings(
        file("far.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nControlLeft=300000\n"
                                "ControlTop=-200000\nDisplayTop=400000\n")));
    // The whole outer frame has to be on the screen, not just a corner of it, so the title bar can
    // be reached.
    EXPECT_TRUE(screen.contains(panel->frameGeometry()));
    EXPECT_TRUE(screen.contains(panel->display().LoadDisplay()->frameGeometry()));

    // This is 100 and 50 pixels, well on the screen, so the correction must leave the numbers
    // exactly as stored.
    panel->settingsFiles().OpenSettings(
        file("near.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nControlLeft=1500\n"
                                 "ControlTop=750\n")));
    EXPECT_EQ(FormGeometry(panel.get()).Left(), 1500);
    EXPECT_EQ(FormGeometry(panel.get()).Top(), 750);
}

// A hidden panel with no video shown would leave the program without a window.
TEST_F(SettingsPanelTest, PanelIsHiddenOnlyWhileADisplayShowsAVideo) {
    // Begins with the blank line that closes the list, so it can follow either an empty [FILES]
    // section or one with an entry.
    const QByteArray hide = crlf("\n[SETTINGS]\nControlVisible=False\n");
    panel->settingsFiles().OpenSettings(file("none.Zelmor", "[FILES]\r\n" + hide));
    EXPECT_TRUE(panel->isVisible());

    const QByteArray entry = (video(10) + ",NONE,0,False,0,0,True,500,0,0,True,True\r\n").toUtf8();
    panel->settingsFiles().OpenSettings(file("shown.Zelmor", "[FILES]\r\n" + entry + hide));
    // Without a display on the screen the panel would rightly stay visible, so the next check
    // means something only once this holds.
    ASSERT_TRUE(panel->display().LoadDisplay()->isVisible());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SettingsPanelTest, NonBooleanFieldStopsTheLoadKeepingWhatWasRead) {
    const QString path =
        file("bad.Zelmor", crlf("[FILES]\n/v/a.avi,NONE,4,False,0,0,True,500,0,0,True,False\n"
                                "/v/b.avi,NONE,5,yes,0,0,True,500,0,0,True,False\n"
                                "/v/c.avi,NONE\n\n[SETTINGS]\nSequence=True\n"));
    panel->transport().widgets().mnuSequenceFiles->setChecked(false);
    messages.answer(toolkit::kOk);
    panel->settingsFiles().OpenSettings(path);
    EXPECT_EQ(entries(), QStringList({"/v/a.avi", "/v/b.avi"}));
    EXPECT_EQ(recordAt(0).StepSize, 4);
    EXPECT_EQ(recordAt(1).StepSize, 5);
    EXPECT_FALSE(panel->transport().widgets().mnuSequenceFiles->isChecked());
    expectOnlyError(path + ", line 3: \"yes\" is not True or False");
}

TEST_F(SettingsPanelTest, HostileFilesReportAndKeepWhatWasLoaded) {
    add({"/v/kept.avi"});
    QByteArray binary = crlf("[FILES]\n/v/a.avi,NONE\n");
    // The length 6 is given because the data starts with a zero byte; without it the array would
    // end there and be empty.
    binary += QByteArray("\0\x01\x02,\xff\xfe", 6) + "\r\n";
    // Each of these must give exactly one message: bytes that are no text, one line of 200000
    // characters, a position far out of range, an unknown window state, a file that does not exist
    // and a folder in place of a file. Short lines without a comma are skipped silently, but the
    // overlong one is reported.
    const QString paths[] = {
        file("binary.Zelmor", binary),
        file("long.Zelmor", "[FILES]\r\n" + QByteArray(200000, 'x') + "\r\n"),
        file("range.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nControlTop=1e30\n")),
        file("state.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nControlState=7\n")),
        file("far.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nDisplayLeft=600000\n")),
        dir + "/missing.Zelmor",
        dir,
    };
    for (const QString& p : paths) {
        // Clearing in every round keeps the count at one per file, and the answer has to be queued
        // before the load that asks for it.
        messages.clear();
        messages.answer(toolkit::kOk);
        panel->settingsFiles().OpenSettings(p);
        ASSERT_EQ(messages.prompts().size(), 1u) << p.toStdString();
        EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kOkOnly} | toolkit::kExclamation);
    }
    messages.clear();
    messages.answer(toolkit::kOk);
    panel->settingsFiles().OpenSettings(
        file("tall.Zelmor", crlf("[FILES]\n\n[SETTINGS]\nControlHeight=900000\n")));
    ASSERT_EQ(messages.prompts().size(), 1u);
    // The message names the refused value itself, so the user can find it in the file.
    EXPECT_TRUE(messages.prompts()[0].text.contains("height 900000"))
        << messages.prompts()[0].text.toStdString();
    // The entry read before the binary line stays in the list, and the other files add none. The
    // refused state and position below must not have reached the windows either.
    EXPECT_EQ(entries(), QStringList({"/v/kept.avi", "/v/a.avi"}));
    EXPECT_EQ(FormGeometry(panel.get()).WindowState(), toolkit::kNormal);
    EXPECT_LT(FormGeometry(panel->display().LoadDisplay()).Left(), 600000);
}

TEST_F(SettingsPanelTest, FullListStopsTheLoadAtTheLimit) {
    // The list holds at most 32767 entries. Starting with 32765 leaves room for two of the three
    // in the file, so the limit is met in the middle of a load and not at its start.
    for (int i = 0; i < 32765; ++i) panel->playlist().AddFileToList("/v/f.avi");
    const QString path =
        file("three.Zelmor", crlf("[FILES]\n/v/1.avi,NONE,7\n/v/2.avi,NONE,8\n/v/3.avi,NONE,9\n"));
    messages.answer(toolkit::kOk);
    panel->settingsFiles().OpenSettings(path);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 32767);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(32766), "/v/2.avi");
    // The last entry that fits has its own record with the step of 8 from its line, so it was
    // stored completely before the third was refused.
    EXPECT_EQ(recordAt(32766).StepSize, 8);
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_TRUE(messages.prompts()[0].text.contains("32767"))
        << messages.prompts()[0].text.toStdString();
}

TEST_F(SettingsPanelTest, PathsTheFormatCannotCarryAreNamedAndLeftOut) {
    // A comma separates the fields of an entry, so "/v/a,b.avi" would be read back as the path
    // "/v/a" followed by a wrong frame rate. The writer names such a path in a message and still
    // saves the rest.
    add({"/v/a,b.avi", "/v/fine.avi"});
    messages.answer(toolkit::kOk);
    const QString path = save("commas.Zelmor");
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_TRUE(messages.prompts()[0].text.contains("/v/a,b.avi"));
    const QByteArray bytes = contents(path);
    EXPECT_TRUE(bytes.startsWith("[FILES]\r\n/v/fine.avi,NONE,"));
    EXPECT_FALSE(bytes.contains("a,b"));
}

// The target cannot be written: its folder is missing, is a plain file, or the target is a
// folder. The old file, if any, stays; the error is reported.
TEST_F(SettingsPanelTest, FailedSaveReportsAndKeepsTheOldFile) {
    const QString old = file("old.Zelmor", "old\r\n");
    // An ordinary file named like a folder, so that "plain/x.Zelmor" fails although "plain"
    // exists.
    file("plain", "plain");
    QDir().mkpath(dir + "/folder.Zelmor");
    for (const QString name : {"missing/x.Zelmor", "plain/x.Zelmor", "folder.Zelmor"}) {
        messages.clear();
        messages.answer(toolkit::kOk);
        save(name);
        ASSERT_EQ(messages.prompts().size(), 1u);
        EXPECT_TRUE(messages.prompts()[0].text.contains(dir + "/" + name));
        EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kOkOnly} | toolkit::kExclamation);
    }
    EXPECT_EQ(contents(old), "old\r\n");
    EXPECT_TRUE(QFileInfo(dir + "/folder.Zelmor").isDir());
}

}  // namespace
}  // namespace zelmor::test
