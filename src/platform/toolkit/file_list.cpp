/*
 * Keeps a list of texts with a number per entry, and passes selection changes and file drops to
 * callbacks that the owner sets. Qt's own selection signal goes through one gate, a counter that
 * the adding and removing methods raise while they work, so their side effects on the selection
 * stay silent. Entering and moving drags share one handler, which settles on copy or link before
 * the owner is asked; the drop settles it again for itself.
 */
#include "file_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>

namespace zelmor::toolkit {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { emitSelectionChanged(); });
}

void FileList::emitSelectionChanged() {
    if (quiet_ == 0 && onSelectionChanged) onSelectionChanged();
}

int FileList::ListCount() const { return count(); }

QString FileList::List(int i) const {
    const QListWidgetItem* it = item(i);
    return it ? it->text() : QString();
}

int FileList::ItemData(int i) const {
    const QListWidgetItem* it = item(i);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void FileList::setItemData(int i, int data) {
    if (QListWidgetItem* it = item(i)) it->setData(Qt::UserRole, data);
}

bool FileList::Selected(int i) const {
    const QListWidgetItem* it = item(i);
    return it && it->isSelected();
}

void FileList::setSelected(int i, bool on) {
    QListWidgetItem* it = item(i);
    // An unchanged flag is left alone, so the owner gets no callback for it; an index outside the
    // list gives null and is ignored.
    if (!it || it->isSelected() == on) return;
    it->setSelected(on);  // itemSelectionChanged runs the handler before this returns
}

int FileList::ListIndex() const { return currentRow(); }

void FileList::AddItem(const QString& text, int index) {
    ++quiet_;
    auto* it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, 0);
    // An index at or past the end appends: with 3 entries, 3 and 7 both append, while 2 goes
    // before the last entry.
    if (index < 0 || index >= count())
        addItem(it);
    else
        insertItem(index, it);
    --quiet_;
}

void FileList::RemoveItem(int i) {
    ++quiet_;
    // takeItem hands the entry over to the caller, so it is deleted here; outside the list it
    // gives null, which delete accepts.
    delete takeItem(i);
    --quiet_;
}

void FileList::Clear() {
    ++quiet_;
    clear();
    --quiet_;
}

bool FileList::hasFileList(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

QStringList FileList::localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

namespace {

// The list only names the dropped files, so a drop copies or links them, never moves them: a
// source told that its files were moved may delete them.
Qt::DropAction referenceAction(Qt::DropActions offered) {
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

}  // namespace

void FileList::dragOver(QDragMoveEvent* event) {
    const Qt::DropAction action = referenceAction(event->possibleActions());
    int effect = static_cast<int>(action);
    // The owner can only refuse, by setting effect to 0: with another value the drag still gets
    // `action`, as chosen above.
    if (onDragOver && effect != 0) onDragOver(event->mimeData(), effect);
    if (effect == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void FileList::dragEnterEvent(QDragEnterEvent* event) { dragOver(event); }

void FileList::dragMoveEvent(QDragMoveEvent* event) { dragOver(event); }

void FileList::dropEvent(QDropEvent* event) {
    const Qt::DropAction action = referenceAction(event->possibleActions());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    if (onDrop) onDrop(event->mimeData());
    // Set before accept(): acceptProposedAction() would bring back the source's proposal, which
    // may be a move.
    event->setDropAction(action);
    event->accept();
}

}  // namespace zelmor::toolkit
