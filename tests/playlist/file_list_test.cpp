// The play list through the control panel's buttons: entries stay paired with their own
// settings records through moves and removals, record indexes after removals, the removal
// questions, and the selection handler's choice of the open entry.

#include <QPushButton>

#include "panel_fixture.h"
#include "platform/media/mci.h"
#include "test_video.h"

namespace zelmor::test {
namespace {

class FileListTest : public PanelTest {
  protected:
    void SetUp() override {
        start();
        messages.autoOk = true;  // nothing here should fail, but a report must not hang
    }

    // Adds entries named A.avi, B.avi ... (copies of one small video) and gives each record
    // a step size that names its entry (A 10, B 20 ...).
    void addEntries(const QString& letters) {
        static const QString video = QString::fromStdString(testvideo::videoPath({}));
        for (QChar c : letters) {
            const QString file = path(QString(c) + ".avi");
            // QFile::copy does not overwrite and fails when the target exists. Tests add the same
            // letter more than once, so a file left from an earlier round is used again.
            if (!QFile::exists(file)) {
                ASSERT_TRUE(QFile::copy(video, file));
            }
            panel->playlist().AddFileToList(file);
            // The last index belongs to the entry just added, so the mark must be set before the
            // next one is added. C gets (67 - 65 + 1) * 10 = 30. No letter gives 0, the default,
            // so an unmarked record also shows up as a mismatch.
            panel->records().record(panel->records().lastSettingsIndex())->StepSize =
                (c.unicode() - u'A' + 1) * 10;
        }
    }
    // Each change runs the selection handler, so the order of the positions matters. Entries
    // selected earlier stay selected.
    void select(const std::vector<int>& positions) {
        for (int p : positions) panel->playlist().widgets().lstFiles->setSelected(p, true);
    }
    // The entries as "A" or "A*", checking that each entry's record is still its own.
    QString entries() {
        QStringList out;
        for (int i = 0; i < panel->playlist().widgets().lstFiles->ListCount(); ++i) {
            // Takes the first letter of the last path part: a path ending in "/B.avi" gives "B".
            const QString letter =
                panel->playlist().widgets().lstFiles->List(i).section(u'/', -1).left(1);
            const FileSettings* r =
                panel->records().record(panel->playlist().widgets().lstFiles->ItemData(i));
            // The null check comes first, so an index without a record is reported and not
            // followed. EXPECT is needed because ASSERT cannot be used in a function that returns
            // a value; it also lets the remaining entries be checked.
            EXPECT_TRUE(r && r->StepSize == (letter[0].unicode() - u'A' + 1) * 10)
                << letter.toStdString() << " is paired with another record";
            out << letter + (panel->playlist().widgets().lstFiles->Selected(i) ? "*" : "");
        }
        return out.join(u' ');
    }
};

// QPushButton::click does nothing on a disabled button, so a button wrongly disabled shows up as a
// list that did not change.
void click(QPushButton* b) { b->click(); }

TEST_F(FileListTest, AddedEntryGetsTheNextRecordWithDefaultsAndIsNotSelected) {
    panel->transport().widgets().sldVolume->setValue(
        900);  // what the panel shows does not reach the new record
    addEntries("AB");
    EXPECT_EQ(entries(), "A B");
    // Added directly and not through addEntries, which would overwrite the default step size
    // checked below.
    panel->playlist().AddFileToList(path("C.avi"));
    ASSERT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 3);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(2), path("C.avi"));
    // Records 0 and 1 belong to A and B, so the new entry must point to 2.
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ItemData(2), 2);
    EXPECT_EQ(panel->records().lastSettingsIndex(), 2);
    ASSERT_EQ(panel->records().fileSettingsTable().size(), 3u);
    const FileSettings& r = panel->records().fileSettingsTable()[2];
    EXPECT_EQ(r.FrameRate, "NONE");
    EXPECT_EQ(r.StepSize, 0);
    EXPECT_FALSE(r.SeekMode);
    EXPECT_EQ(r.InFrame, 0);
    EXPECT_EQ(r.OutFrame, 0);
    EXPECT_TRUE(r.Sound);
    // The default, and not the 900 set on the panel's slider above.
    EXPECT_EQ(r.Volume, 500);
    EXPECT_EQ(r.VideoWidth, 0);
    EXPECT_EQ(r.VideoHeight, 0);
    EXPECT_TRUE(r.AspectRatio);
    EXPECT_EQ(panel->records().record(0)->StepSize, 10) << "older records are kept";
    EXPECT_EQ(panel->playlist().currentIndex(), -1) << "adding opens nothing";
}

// One row of the button table. The button is a pointer to member, so a row can name it without a
// panel at hand; the test applies it to the panel's widgets.
struct ButtonCase {
    const char* before;
    std::vector<int> selected;
    QPushButton* PlayListWidgets::*button;
    int presses;
    const char* after;
};

TEST_F(FileListTest, MoveButtonsKeepEachEntryWithItsRecordAndOpenTheFirstSelected) {
    // Selected entries at an end stay there and do not swap with each other. In the Up case with
    // two presses, B and C reach the top on the first and the second changes nothing. In the last
    // row E is already at the bottom, while A and C each move down one place.
    const ButtonCase cases[] = {
        {"ABCD", {1, 3}, &PlayListWidgets::cmdTop, 1, "B* D* A C"},
        {"ABCD", {1, 3}, &PlayListWidgets::cmdBottom, 1, "A C B* D*"},
        {"ABCD", {1, 2}, &PlayListWidgets::cmdUp, 2, "B* C* A D"},
        {"ABC", {0, 1}, &PlayListWidgets::cmdUp, 1, "A* B* C"},
        {"ABC", {0, 1}, &PlayListWidgets::cmdDown, 1, "C A* B*"},
        {"ABCDE", {0, 2, 4}, &PlayListWidgets::cmdDown, 1, "B A* D C* E*"},
    };
    for (const ButtonCase& c : cases) {
        // The question comes up even when the list is empty, as in the first round, so every round
        // needs its answer. Removing all also starts the record indexes again.
        messages.answer(toolkit::kYes);
        click(panel->playlist().widgets().cmdRemoveAll);
        addEntries(QString::fromLatin1(c.before));
        select(c.selected);
        for (int i = 0; i < c.presses; ++i) click(panel->playlist().widgets().*c.button);
        EXPECT_EQ(entries(), QString::fromLatin1(c.after)) << c.before;
        // After Bottom gives "A C B* D*", for example, both sides must be 2.
        EXPECT_EQ(panel->playlist().currentIndex(), panel->playlist().GetNextSelectedFile(0))
            << c.before << ": the open entry is the first selected one";
    }
}

TEST_F(FileListTest, RemoveSelectedAsksAndLeavesRecordsOfTheOthersInPlace) {
    addEntries("ABCDE");
    select({1, 3});

    messages.answer(toolkit::kNo);
    click(panel->playlist().widgets().cmdRemove);
    // Answering No keeps the entries and their selection, so the next click asks about the same
    // two files.
    EXPECT_EQ(entries(), "A B* C D* E");
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_EQ(messages.prompts()[0].text, "Do you want to remove selected files?");
    EXPECT_EQ(messages.prompts()[0].title, "Hey, you're about to remove files!!");
    EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kYesNo} | toolkit::kQuestion);

    messages.answer(toolkit::kYes);
    click(panel->playlist().widgets().cmdRemove);
    EXPECT_EQ(entries(), "A C E");
    // The selected entries are gone, so nothing is selected any more; no entry is open and the
    // video device is closed.
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_TRUE(panel->transport().openVideo().DeviceClosed);

    panel->playlist().AddFileToList(path("F.avi"));
    // A to E took records 0 to 4. Removing B and D leaves A, C and E with 0, 2 and 4, so F at
    // position 3 gets 5 and the table grows to six records for a list of four.
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ItemData(3), 5) << "indexes are not reused";
    EXPECT_EQ(panel->records().fileSettingsTable().size(), 6u);
}

TEST_F(FileListTest, EmptyingTheListStartsRecordIndexesAgain) {
    addEntries("ABC");
    panel->playlist().widgets().cmdSelectAll->click();
    messages.answer(toolkit::kYes);
    click(panel->playlist().widgets().cmdRemove);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 0);
    // Once no entry is left, no item data points to a record, so numbering can start again at 0.
    EXPECT_EQ(panel->records().lastSettingsIndex(), -1);

    panel->playlist().AddFileToList(path("A.avi"));
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ItemData(0), 0);
    ASSERT_EQ(panel->records().fileSettingsTable().size(), 1u);
    // The old A record held 10. This entry was added without the helper's mark, so 0 shows that
    // the old record was not taken over.
    EXPECT_EQ(panel->records().record(0)->StepSize, 0) << "a fresh record";
}

TEST_F(FileListTest, RemoveAllAsksAndResetsIndexesEvenOnAnEmptyList) {
    addEntries("AB");
    select({0});
    messages.answer(toolkit::kNo);
    click(panel->playlist().widgets().cmdRemoveAll);
    EXPECT_EQ(entries(), "A* B");
    EXPECT_EQ(messages.prompts().back().text, "Do you want to remove all files?");
    EXPECT_EQ(messages.prompts().back().title, "Hey, you're about to remove files!!");

    messages.answer(toolkit::kYes);
    click(panel->playlist().widgets().cmdRemoveAll);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 0);
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_EQ(panel->records().lastSettingsIndex(), -1);

    addEntries("A");
    panel->playlist().widgets().lstFiles->RemoveItem(
        0);  // emptied without the buttons: the index stays in use
    // The list is empty but record 0 still counts as used. Remove All must reset the index here
    // too, though it has no entry to remove.
    ASSERT_EQ(panel->records().lastSettingsIndex(), 0);
    messages.answer(toolkit::kYes);
    click(panel->playlist().widgets().cmdRemoveAll);
    EXPECT_EQ(panel->records().lastSettingsIndex(), -1);
}

TEST_F(FileListTest, SelectionDecidesTheOpenEntry) {
    addEntries("ABC");
    select({1});
    EXPECT_EQ(panel->playlist().currentIndex(), 1);
    select({2});
    EXPECT_EQ(panel->playlist().currentIndex(), 1) << "the first selected entry stays open";

    // Emptied so that the "close" found below can only come from Select None.
    media::MciSystem::instance().clearLog();
    click(panel->playlist().widgets().cmdSelectNone);
    EXPECT_EQ(panel->playlist().currentIndex(), -1);
    EXPECT_TRUE(panel->transport().openVideo().DeviceClosed);
    EXPECT_TRUE(media::MciSystem::instance().log().contains("close"));
    // The display window is hidden but still exists; the ASSERT keeps the next line from following
    // a null pointer.
    ASSERT_TRUE(panel->display().ActiveDisplay());
    EXPECT_FALSE(panel->display().ActiveDisplay()->isVisible());

    click(panel->playlist().widgets().cmdSelectAll);
    EXPECT_EQ(entries(), "A* B* C*");
    // With every entry selected, the open one must be the first.
    EXPECT_EQ(panel->playlist().currentIndex(), 0);
}

TEST_F(FileListTest, TheListRefusesEntriesBeyondSixteenBitPositions) {
    // SetUp lets messages pass by themselves, but here the message is what is tested, so it gets
    // its own answer.
    messages.autoOk = false;
    for (int i = 0; i < 32767; ++i)
        panel->playlist().AddFileToList(QStringLiteral("/v/%1.avi").arg(i));
    ASSERT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 32767);
    messages.answer(toolkit::kOk);
    panel->playlist().AddFileToList(QStringLiteral("/v/one-too-many.avi"));
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 32767);
    // The entries hold records 0 to 32766; the refused file must not have used up another.
    EXPECT_EQ(panel->records().lastSettingsIndex(), 32766);
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_TRUE(messages.prompts()[0].text.contains("/v/one-too-many.avi"));
    EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kOkOnly} | toolkit::kExclamation);
}

TEST_F(FileListTest, SelectedSearchesStopAtTheEnds) {
    addEntries("ABCD");
    select({1, 2});
    EXPECT_EQ(panel->playlist().GetNextSelectedFile(0), 1);
    // The search includes its starting position, so from 2 it finds 2. Starting at 4, one past the
    // last entry, is allowed and finds nothing.
    EXPECT_EQ(panel->playlist().GetNextSelectedFile(2), 2);
    EXPECT_EQ(panel->playlist().GetNextSelectedFile(3), -1);
    EXPECT_EQ(panel->playlist().GetNextSelectedFile(4), -1);
    EXPECT_EQ(panel->playlist().GetPrevSelectedFile(3), 2);
    EXPECT_EQ(panel->playlist().GetPrevSelectedFile(0), -1);
}

}  // namespace
}  // namespace zelmor::test
