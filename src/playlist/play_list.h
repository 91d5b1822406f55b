#pragma once
// The play list: its entries (each with the index of its settings record as item data), the
// selection handler that opens the first selected entry, the eight list buttons, and adding
// files by the dialog or by a drop. Changing an entry's selected flag runs lstFiles_Click
// before the change returns. List positions are 16-bit. UI thread only.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/toolkit/services.h"

class QAction;
class QMimeData;
class QPushButton;

namespace zelmor {

class Records;
struct FileSettings;

namespace toolkit {
class FileList;
}

struct PlayListWidgets {
    toolkit::FileList* lstFiles = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdSelectNone = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdTop = nullptr;
    QPushButton* cmdBottom = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QAction* mnuAddFiles = nullptr;  // "Add &Files..." of the File menu
};

// The calls the play list makes into the pieces above it, set by the control panel.
struct PlayListLinks {
    std::function<void()> StopFile;
    std::function<void()> OpenFile;  // opens the entry at CurrentIndex
    // Nothing is selected: closes the device, resets the position controls, and the video
    // counts as closed (DeviceClosed).
    std::function<void()> closeVideo;
    std::function<void(const QString& path)> OpenSettings;  // a dropped settings file
    // Nothing is selected any more: the display window in use is hidden.
    std::function<void()> hideActiveDisplay;
    // Records::addRecord and Records::forgetRecords: a new entry's record, and the list
    // emptied.
    std::function<int32_t()> addRecord;
    std::function<void()> forgetRecords;
};

class PlayList {
  public:
    PlayList(const PlayListWidgets& widgets, PlayListLinks links);

    // Appends an entry with a new default record; a full list refuses it with a message.
    void AddFileToList(const QString& path);
    // Lowest selected position from `start`, or -1.
    int16_t GetNextSelectedFile(int16_t start);
    // Highest selected position up to `start`, or -1.
    int16_t GetPrevSelectedFile(int16_t start);
    int selectedCount() const;
    // Clears the selected flag of the entry at `position` (nothing outside the list); the
    // selection handler runs inside the call.
    void deselect(int16_t position);

    // The list position of the open entry; -1 while none is open. Only the play list's
    // handlers and setCurrentIndex change it.
    int16_t currentIndex() const { return CurrentIndex; }
    // The entry at `position` (-1: none) counts as the open one. Nothing is opened or closed:
    // the caller opens it (the transport's sequencing, before its OpenFile).
    void setCurrentIndex(int16_t position);

    // The entries as the other subsystems read them: how many there are; the entry's text,
    // the video's path ("" outside the list); the index of its settings record (its item
    // data); its selected flag.
    int16_t entryCount() const;
    QString entryPath(int16_t position) const;
    int entryRecord(int16_t position) const;
    bool entrySelected(int16_t position) const;
    // Sets the selected flag of the entry at `position`. When the flag changes, the selection
    // handler (lstFiles_Click) runs before the call returns, and may open the entry.
    void setEntrySelected(int16_t position, bool on);
    // Selects the entry `offset` (+1 or -1) from the one with the focus caret alone, if there
    // is one: every flag is cleared first, each change running the selection handler inside
    // the call, then the new entry is selected (its handler runs too) and takes the caret.
    void selectNeighbourAlone(int offset);
    void lstFiles_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdSelectAll_Click();
    void cmdSelectNone_Click();
    void cmdTop_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdBottom_Click();

    void mnuAddFiles_Click();
    // Adds the files of a dialog result text in its order, stopping at a full list.
    void parseFileList(const QString& result);
    void lstFiles_OLEDragOver(const QMimeData* Data, int& Effect);
    void lstFiles_OLEDragDrop(const QMimeData* Data);

    // The add-files dialog: its settings outlive each use.
    toolkit::FileDialogRequest cdgOpen;

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const PlayListWidgets& widgets() const { return w_; }

  private:
    PlayListWidgets w_;
    PlayListLinks links_;
    int16_t CurrentIndex = -1;  // list position of the open entry; -1 = none
};

}  // namespace zelmor
