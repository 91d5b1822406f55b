// The settings-file format on its own: the writer's bytes and the reader's actions.
#include "playlist/format/settings_format.h"

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "settings_example.h"

namespace zelmor::playlist {
namespace {

using test::RecordingSink;

using ::zelmor::test::crlf;
const char* const kExampleFile = ::zelmor::test::kWorkedExample;

// FPS to Volume are the shared controls, WinWidth to AspectRatio the display size; the writer can
// leave out the second group and keep the first. The values are those of exampleSnapshot, so
// change both together.
const char* const kConstantGroups =
    "FPS=-15\n"
    "Step=1\n"
    "Seek=False\n"
    "Sound=True\n"
    "Volume=500\n"
    "WinWidth=3540\n"
    "WinHeight=1770\n"
    "AspectRatio=True\n";

// The state behind kWorkedExample, plus control and display values that reach the file only in
// some cases. The first entry has to be selected: with no selected entry stored, the writer adds
// the shared controls even when constant settings are off, and the plain example would no longer
// match.
SettingsSnapshot exampleSnapshot() {
    SettingsSnapshot s;
    s.entries.push_back({QStringLiteral("C:\\Videos\\first.avi"), SettingsRecord{}, true});
    // Each field differs from the defaults of a new SettingsRecord, so a value lost on the way
    // shows up.
    SettingsRecord second{toRecordRate("15"), 2, true, 10, 250, false, 300, 3675, 2280, false};
    s.entries.push_back({QStringLiteral("C:\\Videos\\second clip.avi"), second, false});
    s.sequence = s.loop = true;
    s.controlTop = 675, s.controlLeft = 135, s.controlHeight = 3030;
    s.displayTop = 4170, s.displayLeft = 180;
    s.fps = "-15", s.step = "1", s.seek = false, s.sound = true, s.volume = 500;
    s.winWidth = 3540, s.winHeight = 1770, s.aspectRatio = true;
    return s;
}

TEST(SettingsWriter, WritesTheExampleByteForByte) {
    // The second record holds its rate padded as "15  ", yet the row has a plain 15: the writer
    // drops the padding that toRecordRate adds.
    EXPECT_EQ(writeSettings(exampleSnapshot()).bytes, crlf(kExampleFile));
}

TEST(SettingsWriter, ConstantModesAddBothGroupsInOrder) {
    SettingsSnapshot s = exampleSnapshot();
    s.constantSettings = s.constantDisplay = true;
    QByteArray expected = crlf(kExampleFile) + crlf(kConstantGroups);
    expected.replace("ConstantSettings=False", "ConstantSettings=True");
    expected.replace("ConstantDisplay=False", "ConstantDisplay=True");
    EXPECT_EQ(writeSettings(s).bytes, expected);

    s.fullScreen = true;  // full screen: no display size, even in constant display
    const QByteArray full = writeSettings(s).bytes;
    EXPECT_TRUE(full.contains("FPS=-15\r\n"));
    EXPECT_FALSE(full.contains("WinWidth"));
    EXPECT_FALSE(full.contains("AspectRatio"));
}

TEST(SettingsWriter, EmptyListWritesTheSharedControlsButNoDisplaySize) {
    SettingsSnapshot s = exampleSnapshot();
    s.entries.clear();
    // Constant display is on and constant settings are off, the opposite of what gets written:
    // with an empty list the controls go into the file anyway, and the display size stays out.
    s.constantDisplay = true;
    const QByteArray bytes = writeSettings(s).bytes;
    EXPECT_TRUE(bytes.startsWith("[FILES]\r\n\r\n[SETTINGS]\r\nSequence=True\r\n"));
    EXPECT_TRUE(
        bytes.endsWith("DisplayState=0\r\nFPS=-15\r\nStep=1\r\nSeek=False\r\n"
                       "Sound=True\r\nVolume=500\r\n"));
}

TEST(SettingsWriter, PositionsAreSinglesWithoutPointWhenWhole) {
    SettingsSnapshot s;
    // Seven significant digits are kept, so 123456789 becomes 1.234568E+08; 12.5 keeps its
    // fraction and -120 gets no point.
    s.controlTop = -120, s.controlLeft = 12.5, s.controlHeight = 123456789;
    const QByteArray bytes = writeSettings(s).bytes;
    EXPECT_TRUE(
        bytes.contains("ControlTop=-120\r\nControlLeft=12.5\r\n"
                       "ControlHeight=1.234568E+08\r\n"));
}

TEST(SettingsWriter, LeavesOutPathsTheFormatCannotCarry) {
    SettingsSnapshot s = exampleSnapshot();
    // A comma separates fields and a line break ends a row, so such a path could not be read back.
    // One bad entry goes first and one last; leaving them out must give the example's bytes
    // exactly, and unstored lists them in order.
    s.entries.insert(s.entries.begin(), {QStringLiteral("/v/a,b.avi"), {}, true});
    s.entries.push_back({QStringLiteral("/v/two\nlines.avi"), {}, false});
    const WriteResult r = writeSettings(s);
    EXPECT_EQ(r.unstored, QStringList({"/v/a,b.avi", "/v/two\nlines.avi"}));
    EXPECT_EQ(r.bytes, crlf(kExampleFile));
}

TEST(SettingsWriter, NoSelectionLeftAfterUnstorableEntriesWritesTheSharedControls) {
    SettingsSnapshot s;
    // The only selected entry cannot be stored. The writer goes by the selection among stored
    // entries, so it adds the controls as it does for an empty list.
    s.entries.push_back({QStringLiteral("/v/a,b.avi"), {}, true});
    s.fps = "10";
    EXPECT_TRUE(writeSettings(s).bytes.contains("\r\nFPS=10\r\n"));
}

TEST(SettingsReader, ReadsTheExampleInOrder) {
    RecordingSink sink;
    // Both groups are appended although the file says False for both constant modes: the reader
    // applies the keys without looking at those flags.
    QByteArray bytes = crlf(kExampleFile) + crlf(kConstantGroups);
    const ReadResult r = readSettings(bytes, sink);
    EXPECT_EQ(r.status, ReadStatus::Ok);
    // A full row gives add, record and select, in that order. The blank line, the section headers
    // and DisplayState give no action, and finish comes once, after the last key.
    const QStringList expected = {
        "add C:\\Videos\\first.avi",
        "record \"NONE\",0,False,0,0,True,500,0,0,True",
        "select True",
        "add C:\\Videos\\second clip.avi",
        "record \"15  \",2,True,10,250,False,300,3675,2280,False",
        "select False",
        "check Sequence True",
        "check Loop True",
        "check FullScreen False",
        "check ConstantSettings False",
        "check ConstantDisplay False",
        "ControlTop 675",
        "ControlLeft 135",
        "ControlHeight 3030",
        "state 0",
        "visible True",
        "DisplayTop 4170",
        "DisplayLeft 180",
        "fps -15",
        "step 1",
        "check Seek False",
        "sound True",
        "volume 500",
        "winwidth 3540",
        "winheight 1770",
        "check AspectRatio True",
        "finish",
    };
    EXPECT_EQ(sink.actions, expected);
}

TEST(SettingsReader, WriterAndReaderAgree) {
    SettingsSnapshot s = exampleSnapshot();
    // Edge values: a path beyond ASCII, a rate that fills all four units, a negative in-frame, the
    // largest 32-bit integer and a volume of zero.
    s.entries.push_back({QString::fromUtf8("/home/zoë/clip ünïcode.avi"),
                         {toRecordRate("/2.5"), 7, false, -3, 2147483647, true, 0, 1, 2, true},
                         true});
    RecordingSink sink;
    ASSERT_EQ(readSettings(writeSettings(s).bytes, sink).status, ReadStatus::Ok);
    QStringList expected;
    for (const SettingsEntry& e : s.entries) {
        expected << "add " + e.path << "record " + test::describe(e.record)
                 << "select " + QString(e.selected ? "True" : "False");
    }
    // Three entries give nine actions; only these are compared, not the settings that follow them.
    EXPECT_EQ(sink.actions.mid(0, expected.size()), expected);
}

struct ReadCase {
    const char* name;
    const char* file;  // "\n" becomes CR LF unless raw
    bool raw;
    ReadStatus status;
    std::vector<const char*> actions;
    int errorLine = 0;
};

// GoogleTest finds this through the parameter type's namespace and uses it in failure messages,
// which would otherwise show the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsReaderCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReaderCases, Actions) {
    const ReadCase& c = GetParam();
    RecordingSink sink;
    // Both forms stop at the first NUL, so a file with a NUL inside cannot be a case here and has
    // its own test below.
    const QByteArray bytes = c.raw ? QByteArray(c.file) : crlf(c.file);
    const ReadResult r = readSettings(bytes, sink);
    EXPECT_EQ(r.status, c.status) << r.message.toStdString();
    QStringList expected;
    for (const char* a : c.actions) expected << QString::fromUtf8(a);
    // Compared for failed reads too: actions applied before the bad line are not taken back.
    EXPECT_EQ(sink.actions, expected);
    if (c.status == ReadStatus::Error) {
        EXPECT_EQ(r.line, c.errorLine);
        EXPECT_FALSE(r.message.isEmpty());
    }
}

// The record of a row that gives only the rate NONE. Such a row gives no select action, because
// the selected flag is its twelfth field.
const char* const kDefault = "record \"NONE\",0,False,0,0,True,500,0,0,True";

// In the rounding case halves go to the even number (2.5 gives 2, 3.5 gives 4), 12abc gives 12, an
// empty number gives 0, and a flag is True when its number is not zero, so -1 is True and -0
// False; the thirteenth field is ignored. A bad field stops the load but keeps the fields before
// it: /b.avi is stored with step 3 and defaults after it, without a select. Unknown keys are
// skipped, while a bad value for a known key is an error. The finish action needs a [SETTINGS]
// section.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReaderCases,
    ::testing::Values(
        ReadCase{
            "LowerCaseHeader", "[files]\n/a.avi,NONE\n", false, ReadStatus::NotSettingsFile, {}},
        ReadCase{"EmptyFile", "", true, ReadStatus::NotSettingsFile, {}},
        ReadCase{"EndsAfterHeader", "[FILES]\n", false, ReadStatus::Error, {}, 1},
        ReadCase{"NoSettingsSection",
                 "[FILES]\n/a.avi,NONE,0,False,0,0,True,500,0,0,True,False\n"
                 "/b.avi,NONE,0,False,0,0,True,500,0,0,True,False",
                 false,
                 ReadStatus::Ok,
                 {"add /a.avi", kDefault, "select False", "add /b.avi", kDefault, "select False"}},
        ReadCase{"EmptyLineThenEnd", "[FILES]\n\n/x.avi,1\n", false, ReadStatus::Ok, {}},
        ReadCase{"SoundValues",
                 "[FILES]\n\n[SETTINGS]\nSound=False\nSound=true\nSound=0\n",
                 false,
                 ReadStatus::Ok,
                 {"sound False", "sound True", "sound False", "finish"}},
        ReadCase{"SkippedLines",
                 "[FILES]\nno comma here\n\njunk\n[SETTINGS]\nColour=red\nno equals\n\n"
                 "DisplayState=2\nFPS=a=b\nLoop=1\nLoop=False\n",
                 false,
                 ReadStatus::Ok,
                 {"fps a=b", "check Loop True", "check Loop False", "finish"}},
        ReadCase{"NonBooleanFieldStopsWithWhatWasRead",
                 "[FILES]\n/a.avi,NONE,0,False,0,0,True,500,0,0,True,True\n"
                 "/b.avi,15,3,yes,0,0,True,500,0,0,True,False\n/c.avi,NONE\n",
                 false,
                 ReadStatus::Error,
                 {"add /a.avi", kDefault, "select True", "add /b.avi",
                  "record \"15  \",3,False,0,0,True,500,0,0,True"},
                 3},
        ReadCase{"RateTexts",
                 "[FILES]\n/a,12.5\n/b,NONE\n/c,29.97\n/d, 2\n",
                 false,
                 ReadStatus::Ok,
                 {"add /a", "record \"12.5\",0,False,0,0,True,500,0,0,True", "add /b", kDefault,
                  "add /c", "record \"29.9\",0,False,0,0,True,500,0,0,True", "add /d",
                  "record \" 2  \",0,False,0,0,True,500,0,0,True"}},
        ReadCase{"ShortLineKeepsDefaults",
                 "[FILES]\n/a.avi,NONE,4,True\n",
                 false,
                 ReadStatus::Ok,
                 {"add /a.avi", "record \"NONE\",4,True,0,0,True,500,0,0,True"}},
        ReadCase{"NumbersAreLeadingAndRoundedToEven",
                 "[FILES]\n/a,x,2.5,0,3.5,12abc,-1,  7,,1e3,-0,1.5,9\n",
                 false,
                 ReadStatus::Ok,
                 {"add /a", "record \"x   \",2,False,4,12,True,7,0,1000,False", "select True"}},
        ReadCase{"IntegerOverflow",
                 "[FILES]\n/a,x,99999999999\n",
                 false,
                 ReadStatus::Error,
                 {"add /a", "record \"x   \",0,False,0,0,True,500,0,0,True"},
                 2},
        ReadCase{"LfAndCrEndings",
                 "[FILES]\n/a.avi,NONE\r/b.avi,NONE\r\n\n[SETTINGS]\rLoop=True",
                 true,
                 ReadStatus::Ok,
                 {"add /a.avi", kDefault, "add /b.avi", kDefault, "check Loop True", "finish"}},
        ReadCase{"WindowStateOutOfRange",
                 "[FILES]\n\n[SETTINGS]\nLoop=1\nControlState=3\n",
                 false,
                 ReadStatus::Error,
                 {"check Loop True"},
                 5},
        ReadCase{"PositionOutOfRange",
                 "[FILES]\n\n[SETTINGS]\nControlTop=1e30\n",
                 false,
                 ReadStatus::Error,
                 {},
                 4},
        ReadCase{"NegativeHeight",
                 "[FILES]\n\n[SETTINGS]\nControlHeight=-5\n",
                 false,
                 ReadStatus::Error,
                 {},
                 4},
        ReadCase{"VolumeBeyondTheSliderGoesToItAsWritten",
                 "[FILES]\n\n[SETTINGS]\nVolume=1200\nVolume=-5\n",
                 false,
                 ReadStatus::Ok,
                 {"volume 1200", "volume -5", "finish"}},
        ReadCase{"DisplaySizeOutOfRange",
                 "[FILES]\n\n[SETTINGS]\nWinWidth=40000\n",
                 false,
                 ReadStatus::Error,
                 {},
                 4},
        ReadCase{"NonBooleanKey",
                 "[FILES]\n\n[SETTINGS]\nSeek=\nLoop=True\n",
                 false,
                 ReadStatus::Error,
                 {},
                 4},
        ReadCase{"SettingsSectionOnlyRunsFinish",
                 "[FILES]\n[SETTINGS]\n",
                 false,
                 ReadStatus::Ok,
                 {"finish"}},
        ReadCase{"Latin1Fallback",
                 "[FILES]\n/caf\xe9.avi,NONE\n/\xc3\xa9t\xc3\xa9.avi,NONE\n",
                 false,
                 ReadStatus::Ok,
                 {"add /caf\xc3\xa9.avi", kDefault, "add /\xc3\xa9t\xc3\xa9.avi", kDefault}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsRecordRate, CutsToFourUnitsWithoutSplittingACharacter) {
    EXPECT_EQ(toRecordRate("29.97"), "29.9");
    EXPECT_EQ(toRecordRate("15"), "15  ");
    // U+1F3AC takes two units; cutting after the third unit would leave half of it.
    EXPECT_EQ(toRecordRate(QString::fromUtf8("1.5\xf0\x9f\x8e\xac")), "1.5 ");
    // The character fits whole in units two and three, and one space pads the text to four.
    EXPECT_EQ(toRecordRate(QString::fromUtf8("1\xf0\x9f\x8e\xac")),
              QString::fromUtf8("1\xf0\x9f\x8e\xac "));
}

TEST(SettingsReader, BinaryDataStopsWithWhatWasRead) {
    RecordingSink sink;
    QByteArray bytes = crlf("[FILES]\n/a.avi,NONE\n");
    static const char kBinary[] = "/b\0\x01\xff,NONE\r\n/c.avi,NONE\r\n";
    // The size is passed because the plain constructor would stop at the NUL; the minus one drops
    // the literal's own terminator.
    bytes += QByteArray(kBinary, sizeof kBinary - 1);
    const ReadResult r = readSettings(bytes, sink);
    EXPECT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(sink.actions, QStringList({"add /a.avi", kDefault}));
}

TEST(SettingsReader, HugeLineStopsWithoutApplyingIt) {
    RecordingSink sink;
    QByteArray bytes = crlf("[FILES]\n/a.avi,NONE\n");
    // The run of x is over the bound before the comma is reached. Unlike a row with a bad field,
    // this one does not even give an add.
    bytes += QByteArray(kMaxLineBytes + 1, 'x') + ",NONE\r\n";
    const ReadResult r = readSettings(bytes, sink);
    EXPECT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(sink.actions, QStringList({"add /a.avi", kDefault}));
}

TEST(SettingsReader, EndlessKeysStopAtTheBound) {
    RecordingSink sink;
    QByteArray bytes = crlf("[FILES]\n[SETTINGS]\n");
    for (int i = 0; i < kMaxKeyLines + 5; ++i) bytes += "Volume=1\r\n";
    const ReadResult r = readSettings(bytes, sink);
    EXPECT_EQ(r.status, ReadStatus::Error);
    // Two header lines and kMaxKeyLines accepted keys come first, so the first key beyond the
    // bound is on line kMaxKeyLines + 3. The load stops there without a finish, which would make
    // the action count one higher.
    EXPECT_EQ(r.line, kMaxKeyLines + 3);
    EXPECT_EQ(sink.actions.size(), kMaxKeyLines);
}

TEST(SettingsReader, ARefusedActionStopsTheLoad) {
    RecordingSink sink;
    sink.refuseAt = 2;  // the second entry: a full list
    const ReadResult r = readSettings(crlf("[FILES]\n/a,NONE\n/b,NONE\n/c,NONE\n"), sink);
    EXPECT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.line, 3);
    // The sink's own text becomes the message, and /c is not tried.
    EXPECT_EQ(r.message, "refused");
    EXPECT_EQ(sink.actions, QStringList({"add /a", kDefault}));
}

}  // namespace
}  // namespace zelmor::playlist
