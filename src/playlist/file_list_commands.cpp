// The play list: adding entries with their settings records, the selection handler, the
// search for selected entries and the eight list buttons.

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "rules/list_moves.h"

namespace zelmor {

namespace {

// The list control seen by the plain list commands. Changing a selected flag runs the
// selection handler inside the call, as a user's change would.
class FileListEntries : public playlist::ListEntries {
  public:
    // Keeps a reference only, so the control must outlive the adapter; the commands below build
    // one for a single call.
    explicit FileListEntries(toolkit::FileList& list) : list_(list) {}
    int count() const override { return list_.ListCount(); }
    QString text(int pos) const override { return list_.List(pos); }
    int data(int pos) const override { return list_.ItemData(pos); }
    bool selected(int pos) const override { return list_.Selected(pos); }
    void setSelected(int pos, bool on) override { list_.setSelected(pos, on); }
    // The text goes in first because the position must exist before item data can be set on it.
    // That data is the index of the entry's settings record, so reinserting an entry with its old
    // data keeps its settings.
    void insert(int pos, const QString& text, int data) override {
        list_.AddItem(text, pos);
        list_.setItemData(pos, data);
    }
    void remove(int pos) override { list_.RemoveItem(pos); }

  private:
    toolkit::FileList& list_;
};

// List positions are 16-bit.
constexpr int kMaxEntries = 32767;

bool confirmRemoval(const QString& question) {
    // Only an explicit Yes confirms; every other answer leaves the list alone.
    return toolkit::messages().msgBox(question, int{toolkit::kYesNo} | toolkit::kQuestion,
                                      QStringLiteral("Hey, you're about to remove files!!")) ==
           toolkit::kYes;
}

}  // namespace

// Appends the path and gives it a new record at the next free index, linked through the item data.
// A full list is refused before the list or the records are touched.
void frmControl::AddFileToList(const QString& path) {
    if (lstFiles->ListCount() >= kMaxEntries) {
        toolkit::messages().msgBox(
            QStringLiteral("The play list is full (%1 files): %2 was not added")
                .arg(kMaxEntries)
                .arg(path),
            int{toolkit::kOkOnly} | toolkit::kExclamation, QStringLiteral("Zelmor"));
        return;
    }
    lstFiles->AddItem(path);
    state.LastSettingsIndex += 1;
    state.FileSettingsTable.resize(static_cast<std::size_t>(state.LastSettingsIndex) + 1);
    lstFiles->setItemData(lstFiles->ListCount() - 1, state.LastSettingsIndex);
    // The assignment matters when the slot is reused. After the list was emptied LastSettingsIndex
    // is -1 but the table keeps its old records; the next add resizes it to 1, which preserves old
    // record 0 until this line resets it.
    state.FileSettingsTable[static_cast<std::size_t>(state.LastSettingsIndex)] = FileSettings{};
}

// The narrowing is lossless because the list holds at most 32767 entries, so positions end at
// 32766.
int16_t frmControl::GetNextSelectedFile(int16_t start) {
    return static_cast<int16_t>(playlist::nextSelected(FileListEntries(*lstFiles), start));
}

int16_t frmControl::GetPrevSelectedFile(int16_t start) {
    // A start before the first entry has nothing ahead of it and is answered without a search.
    if (start < 0) return -1;
    return static_cast<int16_t>(playlist::prevSelected(FileListEntries(*lstFiles), start));
}

FileSettings* frmControl::CurrentRecord() { return records_->CurrentRecord(); }

// Makes the first selected entry the open file, or closes the device and hides the display when
// nothing is selected. It runs for user clicks, for flag changes made through FileListEntries and
// by direct call from the commands.
void frmControl::lstFiles_Click() {
    const int16_t first = GetNextSelectedFile(0);
    if (first == -1) {
        state.CurrentIndex = -1;
        transport_->device().setCommand(QStringLiteral("close"));
        marks_->ResetControls();
        state.DeviceClosed = true;
        if (state.ActiveDisplay) state.ActiveDisplay->hide();
        return;
    }
    // Extending a selection below the open entry leaves its first position unchanged, so the file
    // is not reopened.
    if (first == state.CurrentIndex) return;
    state.CurrentIndex = first;
    transport_->StopFile();
    OpenFile();
}

void frmControl::cmdRemove_Click() {
    if (!confirmRemoval(QStringLiteral("Do you want to remove selected files?"))) return;
    FileListEntries entries(*lstFiles);
    if (playlist::removeSelected(entries)) lstFiles_Click();
    // Record indexes restart only once the list is empty. With records 0, 1 and 2 and the middle
    // entry removed, the others still refer to 0 and 2, so the next add must take 3.
    if (lstFiles->ListCount() == 0) state.LastSettingsIndex = -1;
}

void frmControl::cmdRemoveAll_Click() {
    if (!confirmRemoval(QStringLiteral("Do you want to remove all files?"))) return;
    if (lstFiles->ListCount() > 0) {
        FileListEntries entries(*lstFiles);
        playlist::removeAll(entries);
        // With no entry left to select, the handler takes its closing branch.
        lstFiles_Click();
    }
    state.LastSettingsIndex = -1;
}

void frmControl::cmdSelectAll_Click() {
    FileListEntries entries(*lstFiles);
    playlist::selectAll(entries);
    lstFiles_Click();
}

// Has no direct handler call, unlike cmdSelectAll_Click: clearing a set flag runs the handler
// already.
void frmControl::cmdSelectNone_Click() {
    FileListEntries entries(*lstFiles);
    playlist::selectNone(entries);
}

void frmControl::cmdTop_Click() {
    FileListEntries entries(*lstFiles);
    playlist::moveSelectedToTop(entries);
}

void frmControl::cmdUp_Click() {
    FileListEntries entries(*lstFiles);
    playlist::moveSelectedUp(entries);
}

void frmControl::cmdDown_Click() {
    FileListEntries entries(*lstFiles);
    playlist::moveSelectedDown(entries);
}

void frmControl::cmdBottom_Click() {
    FileListEntries entries(*lstFiles);
    playlist::moveSelectedToBottom(entries);
}

}  // namespace zelmor
