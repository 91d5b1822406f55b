// Adding files: the multiple-selection dialog and drops on the list.
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "platform/toolkit/file_list.h"
#include "player_fixture.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

class AddFilesTest : public PlayerTest {
  protected:
    void TearDown() override {
        EXPECT_TRUE(messages.allAnswered());
        PlayerTest::TearDown();
    }
    // Reads the widget itself, so the result shows the order and the duplicates a user would see.
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < panel->playlist().widgets().lstFiles->ListCount(); ++i)
            out << panel->playlist().widgets().lstFiles->List(i);
        return out;
    }
    // The caller owns the data. A temporary lasts until the end of the full expression, which is
    // enough for a direct handler call; drag and drop events keep only the pointer, so tests that
    // send events hold the data in a variable.
    static std::unique_ptr<QMimeData> files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }
    bool anySelected() const {
        for (int i = 0; i < panel->playlist().widgets().lstFiles->ListCount(); ++i) {
            if (panel->playlist().widgets().lstFiles->Selected(i)) return true;
        }
        return false;
    }
    void expectRefusalNotice() {
        // Exactly one notice, however many files were refused. ASSERT also guards the indexing
        // below, but it leaves only this helper, not the test that called it.
        ASSERT_EQ(messages.prompts().size(), 1u);
        EXPECT_EQ(messages.prompts()[0].text,
                  "Some files not added because they did not have an AVI or Zelmor extension");
        EXPECT_EQ(messages.prompts()[0].title, "Thought you might want to know!");
        EXPECT_EQ(messages.prompts()[0].flags, int{toolkit::kOkOnly} | toolkit::kInformation);
    }

    ScriptedFileDialogs dialogs;
};

TEST_F(AddFilesTest, DialogAddsTheChosenFilesInOrderUnselected) {
    // The names are deliberately out of alphabetical order, so a list that sorted them would fail.
    dialogs.answerFiles({"/v/c.avi", "/v/a.mp4", "/v/b c.avi"});
    panel->playlist().mnuAddFiles_Click();
    EXPECT_EQ(entries(), QStringList({"/v/c.avi", "/v/a.mp4", "/v/b c.avi"}));
    EXPECT_FALSE(anySelected());
    const toolkit::FileDialogRequest& r = dialogs.requests().back();
    EXPECT_EQ(r.title, "Add AVI Files to List");
    // AVI first, then every video file the device plays, then anything.
    EXPECT_EQ(r.filter,
              "AVI File (*.avi)|*.avi|"
              "Video Files (*.avi *.mp4 *.m4v *.mov *.mkv *.webm)|"
              "*.avi;*.mp4;*.m4v;*.mov;*.mkv;*.webm|All Files (*)|*");
    EXPECT_TRUE(r.multiSelect);
    EXPECT_FALSE(r.save);

    dialogs.answerFiles({"/w/one.avi"});
    panel->playlist().mnuAddFiles_Click();
    dialogs.answerCancel();
    panel->playlist().mnuAddFiles_Click();
    // Skips the first three entries: the second dialog appends one file after them, and the
    // cancelled one adds nothing.
    EXPECT_EQ(entries().mid(3), QStringList({"/w/one.avi"}));
}

TEST_F(AddFilesTest, ResultTextForms) {
    // The text is either one full path or a folder followed by names, all separated by NUL
    // characters. For the root folder the result must be "/r.avi", without a doubled slash.
    const std::pair<QString, QStringList> cases[] = {
        {"/v/one.avi", {"/v/one.avi"}},
        {QString("/v%1a.avi%1b.avi").arg(QChar(0)), {"/v/a.avi", "/v/b.avi"}},
        {QString("/%1r.avi").arg(QChar(0)), {"/r.avi"}},
    };
    for (const auto& [text, paths] : cases) {
        // The list keeps growing from case to case, so only the entries past the old count belong
        // to this text.
        const int before = panel->playlist().widgets().lstFiles->ListCount();
        panel->playlist().parseFileList(text);
        EXPECT_EQ(entries().mid(before), paths);
    }
}

TEST_F(AddFilesTest, MixedDropAddsVideosAndShowsOneNotice) {
    messages.answer(toolkit::kOk);
    panel->playlist().lstFiles_OLEDragDrop(
        files({"/v/a.avi", "/v/notes.txt", "/v/b.AVI", "/v/a.avi", "/v/c.mp4", "/v/d.M4V",
               "/v/e.MoV", "/v/song.mp3", "/v/f.mkv", "/v/g.WebM", "/v/clip.mp4.txt"})
            .get());
    // Eight of the eleven files stay, in drop order. Letter case in an extension does not matter,
    // and only the last extension counts, which is why clip.mp4.txt is refused.
    EXPECT_EQ(entries(), QStringList({"/v/a.avi", "/v/b.AVI", "/v/a.avi", "/v/c.mp4", "/v/d.M4V",
                                      "/v/e.MoV", "/v/f.mkv", "/v/g.WebM"}));
    // The same path dropped twice makes two entries, and their item data must differ so that each
    // has a settings record of its own.
    EXPECT_NE(panel->playlist().widgets().lstFiles->ItemData(0),
              panel->playlist().widgets().lstFiles->ItemData(2));
    EXPECT_FALSE(anySelected());
    expectRefusalNotice();
}

TEST_F(AddFilesTest, DroppedFolderIsRefused) {
    messages.answer(toolkit::kOk);
    panel->playlist().lstFiles_OLEDragDrop(files({scratchDir()}).get());
    // The folder is refused like a file with a wrong extension: one notice, and nothing added from
    // inside it.
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 0);
    expectRefusalNotice();
}

TEST_F(AddFilesTest, TextIsNotAcceptedAsFiles) {
    QMimeData text;
    text.setText("/v/a.avi");
    // The effect goes in and comes out: the handler sets it to 0 to refuse the drag and leaves it
    // at 1 for files.
    int effect = 1;
    panel->playlist().lstFiles_OLEDragOver(&text, effect);
    EXPECT_EQ(effect, 0);
    // The drop handler must refuse text on its own, without relying on the drag having been
    // refused before.
    panel->playlist().lstFiles_OLEDragDrop(&text);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 0);

    effect = 1;
    panel->playlist().lstFiles_OLEDragOver(files({"/v/a.avi"}).get(), effect);
    EXPECT_EQ(effect, 1);
}

// The whole way from the list widget: a drag shows whether a drop is possible, and the drop
// reaches the handler.
TEST_F(AddFilesTest, DropOnTheListWidgetAddsTheFiles) {
    // Qt's scrolling views receive drag and drop through their viewport, so the events go there
    // and not to the list widget.
    QWidget* viewport = panel->playlist().widgets().lstFiles->viewport();
    const QPoint at(5, 5);
    QMimeData text;
    text.setText("/v/a.avi");
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event's accepted flag can be read straight
    // away.
    QCoreApplication::sendEvent(viewport, &refused);
    EXPECT_FALSE(refused.isAccepted());

    const auto data = files({"/v/a.avi"});
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(entries(), QStringList({"/v/a.avi"}));
}

// The list names the files; a source that offers a move (Shift held) must not be told its
// files were moved, or it may delete them.
TEST_F(AddFilesTest, DropsCopyOrLinkNeverMove) {
    QWidget* viewport = panel->playlist().widgets().lstFiles->viewport();
    const QPoint at(5, 5);
    const auto data = files({"/v/a.avi"});
    // Copy is preferred and link is second; an offer of move alone is refused. The three cases
    // take the list from 0 entries to 1, then 2, and leave it at 2.
    const struct {
        Qt::DropActions offered;
        Qt::DropAction taken;  // IgnoreAction: refused, nothing added
    } cases[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
        {Qt::MoveAction, Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.offered));
        const int before = panel->playlist().widgets().lstFiles->ListCount();
        // Shift is the key that normally asks for a move, so it is held in every case to show that
        // it does not change the choice.
        QDragEnterEvent enter(at, c.offered, data.get(), Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken != Qt::IgnoreAction);
        // The drop action says something only for an accepted event, so it is compared only then.
        if (enter.isAccepted()) {
            EXPECT_EQ(enter.dropAction(), c.taken);
        }
        // Sent even after a refused enter, so the drop must make the same decision by itself.
        QDropEvent drop(QPointF(at), c.offered, data.get(), Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken != Qt::IgnoreAction);
        if (drop.isAccepted()) {
            EXPECT_EQ(drop.dropAction(), c.taken);
        }
        EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(),
                  before + (c.taken != Qt::IgnoreAction ? 1 : 0));
    }
}

TEST_F(AddFilesTest, DropIntoAFullListStopsWithOneMessage) {
    // Leaves room for exactly one more, as the list holds at most 32767 entries. The first dropped
    // file takes position 32766, the second is refused and named in the message, and the third
    // must not bring up a message of its own.
    for (int i = 0; i < 32766; ++i) panel->playlist().AddFileToList("/v/f.avi");
    messages.answer(toolkit::kOk);
    panel->playlist().lstFiles_OLEDragDrop(
        files({"/v/last.avi", "/v/over.avi", "/v/more.avi"}).get());
    EXPECT_EQ(panel->playlist().widgets().lstFiles->ListCount(), 32767);
    EXPECT_EQ(panel->playlist().widgets().lstFiles->List(32766), "/v/last.avi");
    ASSERT_EQ(messages.prompts().size(), 1u);
    EXPECT_TRUE(messages.prompts()[0].text.contains("/v/over.avi"));
}

}  // namespace
}  // namespace zelmor::test
