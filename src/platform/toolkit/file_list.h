#pragma once
// The play list widget: extended multiple selection (click, shift-click, ctrl-click), item
// data per entry, and drops of local files (text/uri-list). Changing a selected flag, by the
// user or from code, runs onSelectionChanged synchronously, once per changed flag from code;
// adding and removing entries never runs it. UI thread only.

#include <QListWidget>
#include <QMimeData>
#include <QStringList>
#include <functional>

namespace zelmor::toolkit {

class FileList : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent = nullptr);
    int ListCount() const;
    QString List(int i) const;  // "" outside the list
    int ItemData(int i) const;
    void setItemData(int i, int data);
    bool Selected(int i) const;
    void setSelected(int i, bool on);
    int ListIndex() const;  // the entry with the focus caret, -1 if none
    void AddItem(const QString& text, int index = -1);  // -1 appends
    void RemoveItem(int i);
    void Clear();

    std::function<void()> onSelectionChanged;
    // Drag and drop: effect is in/out (0 = none, else the action offered: copy, or link when
    // the source cannot copy; a drop never moves the files).
    std::function<void(const QMimeData*, int& effect)> onDragOver;
    std::function<void(const QMimeData*)> onDrop;

    // The local file paths of a text/uri-list drop, in drop order; empty when the data
    // carry no such list.
    static QStringList localFiles(const QMimeData* data);
    static bool hasFileList(const QMimeData* data);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void emitSelectionChanged();
    void dragOver(QDragMoveEvent* event);  // enter and move alike: ask onDragOver
    int quiet_ = 0;                        // > 0 while adding or removing entries
};

}  // namespace zelmor::toolkit
