#pragma once
// The play list widget: extended multiple selection, item data per entry, and drops of
// local files (text/uri-list). Changing a selected flag from code runs onSelectionChanged
// synchronously, as does a user's change.

#include <QListWidget>
#include <QMimeData>
#include <functional>

namespace zelmor::toolkit {

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);
    int ListCount() const;
    QString List(int i) const;
    int ItemData(int i) const; void setItemData(int i, int data);
    bool Selected(int i) const; void setSelected(int i, bool on);
    int ListIndex() const;                   // the entry with the focus caret, -1 if none
    void AddItem(const QString& text, int index = -1);  // -1 appends
    void RemoveItem(int i);
    void Clear();

    std::function<void()> onSelectionChanged;
    // Drag and drop: effect is in/out (0 = none); paths are local files in drop order.
    std::function<void(const QMimeData*, int& effect)> onDragOver;
    std::function<void(const QMimeData*)> onDrop;
};

}  // namespace zelmor::toolkit
