#pragma once
// The play list's select, move and remove commands over an abstract list of entries, each
// with a text, an item data (its settings record's index) and a selected flag. The real
// list runs its selection handler on every change of a selected flag, so the order of the
// flag changes below is part of the behaviour. Positions count from 0.

#include <QString>
#include <vector>

namespace zelmor::playlist {

class ListEntries {
  public:
    virtual ~ListEntries() = default;
    virtual int count() const = 0;
    virtual QString text(int pos) const = 0;
    virtual int data(int pos) const = 0;
    virtual bool selected(int pos) const = 0;
    virtual void setSelected(int pos, bool on) = 0;
    virtual void insert(int pos, const QString& text, int data) = 0;  // pos == count appends
    virtual void remove(int pos) = 0;
};

int selectedCount(const ListEntries& list);
// Lowest selected position in start .. last, or -1.
int nextSelected(const ListEntries& list, int start);
// Highest selected position in 0 .. start (start clipped to the last position), or -1.
int prevSelected(const ListEntries& list, int start);

// Moves the entry at `from` to `to` (a position of the list after the removal), carrying
// its text and item data. The moved entry is unselected.
void moveEntry(ListEntries& list, int from, int to);

// Each does nothing unless an entry is selected and the list has at least two entries.
void moveSelectedToTop(ListEntries& list);
void moveSelectedToBottom(ListEntries& list);
void moveSelectedUp(ListEntries& list);
void moveSelectedDown(ListEntries& list);

void selectAll(ListEntries& list);   // first to last
void selectNone(ListEntries& list);  // last to first
// Removes every selected entry, last to first; returns whether any was removed.
bool removeSelected(ListEntries& list);
void removeAll(ListEntries& list);  // last to first

// A plain list of entries (for tests and tools).
class VectorEntries : public ListEntries {
  public:
    struct Entry {
        QString text;
        int data = 0;
        bool selected = false;
    };
    std::vector<Entry> entries;

    int count() const override { return static_cast<int>(entries.size()); }
    QString text(int pos) const override { return entries.at(pos).text; }
    int data(int pos) const override { return entries.at(pos).data; }
    bool selected(int pos) const override { return entries.at(pos).selected; }
    void setSelected(int pos, bool on) override { entries.at(pos).selected = on; }
    void insert(int pos, const QString& text, int data) override {
        entries.insert(entries.begin() + pos, Entry{text, data, false});
    }
    void remove(int pos) override { entries.erase(entries.begin() + pos); }
};

}  // namespace zelmor::playlist
