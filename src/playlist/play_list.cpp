// The play list: adding entries with their settings records, the selection handler, the
// search for selected entries and the eight list buttons.

#include "playlist/play_list.h"

#include "platform/toolkit/file_list.h"
#include "playlist/file_settings.h"
#include "rules/list_moves.h"

namespace zelmor {

namespace {

// The list control seen by the plain list commands. Changing a selected flag runs the
// selection handler inside the call, as a user's change would.
class FileListEntries : public playlist::ListEntries {
  public:
    explicit FileListEntries(toolkit::FileList& list) : list_(list) {}
    int count() const override { return list_.ListCount(); }
    QString text(int pos) const override { return list_.List(pos); }
    int data(int pos) const override { return list_.ItemData(pos); }
    bool selected(int pos) const override { return list_.Selected(pos); }
    void setSelected(int pos, bool on) override { list_.setSelected(pos, on); }
    // The row must exist before its data can be set. Taking the data along with the text lets an
    // entry keep its record index at a new position.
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

// Any answer other than Yes counts as a refusal.
bool confirmRemoval(const QString& question) {
    return toolkit::messages().msgBox(question, int{toolkit::kYesNo} | toolkit::kQuestion,
                                      QStringLiteral("Hey, you're about to remove files!!")) ==
           toolkit::kYes;
}

}  // namespace

// The links are called without a check, so each one must be set before the method that uses it
// runs; calling an empty std::function throws.
PlayList::PlayList(const PlayListWidgets& widgets, PlayListLinks links)
    : w_(widgets), links_(std::move(links)) {}

int PlayList::selectedCount() const {
    int n = 0;
    for (int i = 0; i < w_.lstFiles->ListCount(); ++i) n += w_.lstFiles->Selected(i) ? 1 : 0;
    return n;
}

void PlayList::AddFileToList(const QString& path) {
    if (w_.lstFiles->ListCount() >= kMaxEntries) {
        // The path is filled in last, so a "%2" inside a file name is not taken for a placeholder.
        toolkit::messages().msgBox(
            QStringLiteral("The play list is full (%1 files): %2 was not added")
                .arg(kMaxEntries)
                .arg(path),
            int{toolkit::kOkOnly} | toolkit::kExclamation, QStringLiteral("Zelmor"));
        return;
    }
    w_.lstFiles->AddItem(path);
    // The entry is tied to its record by the index in its item data, not by its position, so the
    // two numbers may differ after removals.
    const int32_t record = links_.addRecord();
    w_.lstFiles->setItemData(w_.lstFiles->ListCount() - 1, record);
}

int16_t PlayList::GetNextSelectedFile(int16_t start) {
    return static_cast<int16_t>(playlist::nextSelected(FileListEntries(*w_.lstFiles), start));
}

int16_t PlayList::GetPrevSelectedFile(int16_t start) {
    if (start < 0) return -1;
    return static_cast<int16_t>(playlist::prevSelected(FileListEntries(*w_.lstFiles), start));
}

// The handler does not run here. If it runs later and finds this position selected first, it
// returns without opening the entry again.
void PlayList::setCurrentIndex(int16_t position) { CurrentIndex = position; }

void PlayList::deselect(int16_t position) {
    if (position >= 0 && position < w_.lstFiles->ListCount())
        w_.lstFiles->setSelected(position, false);
}

int16_t PlayList::entryCount() const { return int16_t(w_.lstFiles->ListCount()); }

QString PlayList::entryPath(int16_t position) const { return w_.lstFiles->List(position); }

int PlayList::entryRecord(int16_t position) const { return w_.lstFiles->ItemData(position); }

bool PlayList::entrySelected(int16_t position) const { return w_.lstFiles->Selected(position); }

void PlayList::setEntrySelected(int16_t position, bool on) {
    w_.lstFiles->setSelected(position, on);
}

void PlayList::selectNeighbourAlone(int offset) {
    toolkit::FileList* list = w_.lstFiles;
    const int c = list->ListIndex();
    const int n = list->ListCount();
    // At either end nothing changes: with 3 entries and the caret on 2, an offset of +1 fails 2 <
    // 2 and the selection stays. With no caret (-1), +1 leads to entry 0.
    if (offset > 0 ? !(c < n - 1) : !(c > 0)) return;
    for (int i = 0; i < n; ++i) list->setSelected(i, false);
    // The caret and count are read again because the handlers run by the clearing may have changed
    // them.
    const int target = list->ListIndex() + offset;
    if (target < 0 || target >= list->ListCount()) return;  // the handlers changed the list
    list->setSelected(target, true);
    // The caret follows, so that the next Up or Down goes on from the new entry.
    list->setCurrentRow(target, QItemSelectionModel::NoUpdate);
}

void PlayList::lstFiles_Click() {
    const int16_t first = GetNextSelectedFile(0);
    if (first == -1) {
        CurrentIndex = -1;
        links_.closeVideo();
        links_.hideActiveDisplay();
        return;
    }
    // The open entry is still the first selected one, so selecting more entries below it does not
    // restart it.
    if (first == CurrentIndex) return;
    // Set before the calls because OpenFile opens the entry at CurrentIndex. A nested run of this
    // handler then also stops at the check above.
    CurrentIndex = first;
    links_.StopFile();
    links_.OpenFile();
}

void PlayList::cmdRemove_Click() {
    if (!confirmRemoval(QStringLiteral("Do you want to remove selected files?"))) return;
    FileListEntries entries(*w_.lstFiles);
    if (playlist::removeSelected(entries)) lstFiles_Click();
    // Records are dropped only once the list is empty: remaining entries still hold indices into
    // the table, and numbering starts again at 0.
    if (w_.lstFiles->ListCount() == 0) links_.forgetRecords();
}

void PlayList::cmdRemoveAll_Click() {
    if (!confirmRemoval(QStringLiteral("Do you want to remove all files?"))) return;
    if (w_.lstFiles->ListCount() > 0) {
        FileListEntries entries(*w_.lstFiles);
        playlist::removeAll(entries);
        lstFiles_Click();
    }
    // Also done when the list was already empty, and after the handler has dealt with the open
    // video.
    links_.forgetRecords();
}

void PlayList::cmdSelectAll_Click() {
    FileListEntries entries(*w_.lstFiles);
    playlist::selectAll(entries);
    // Covers the case where every entry was already selected, so that no flag changed and no
    // handler ran. If the first entry is already open, this does nothing.
    lstFiles_Click();
}

// Needs no handler call of its own, since each flag that is cleared runs it.
void PlayList::cmdSelectNone_Click() {
    FileListEntries entries(*w_.lstFiles);
    playlist::selectNone(entries);
}

void PlayList::cmdTop_Click() {
    FileListEntries entries(*w_.lstFiles);
    playlist::moveSelectedToTop(entries);
}

void PlayList::cmdUp_Click() {
    FileListEntries entries(*w_.lstFiles);
    playlist::moveSelectedUp(entries);
}

void PlayList::cmdDown_Click() {
    FileListEntries entries(*w_.lstFiles);
    playlist::moveSelectedDown(entries);
}

void PlayList::cmdBottom_Click() {
    FileListEntries entries(*w_.lstFiles);
    playlist::moveSelectedToBottom(entries);
}

}  // namespace zelmor
