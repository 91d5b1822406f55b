/*
 * Carries out the list commands using only the ListEntries interface, so the same code serves the
 * real list and VectorEntries. Moves are built from moveEntry, a removal followed by an insertion,
 * which loses the selected flag; each move command therefore sets the flags again itself. The
 * direction of each loop matters, because removing or moving an entry shifts the positions of
 * others.
 */
#include "rules/list_moves.h"

namespace zelmor::playlist {

namespace {

bool canMove(const ListEntries& list) { return list.count() >= 2 && selectedCount(list) > 0; }

}  // namespace

int selectedCount(const ListEntries& list) {
    int n = 0;
    for (int i = 0; i < list.count(); ++i) n += list.selected(i) ? 1 : 0;
    return n;
}

int nextSelected(const ListEntries& list, int start) {
    // A negative start counts as 0; one past the end finds nothing and gives -1.
    for (int i = start < 0 ? 0 : start; i < list.count(); ++i) {
        if (list.selected(i)) return i;
    }
    return -1;
}

int prevSelected(const ListEntries& list, int start) {
    // In an empty list the clipped start is -1, so the loop does not run.
    for (int i = start >= list.count() ? list.count() - 1 : start; i >= 0; --i) {
        if (list.selected(i)) return i;
    }
    return -1;
}

void moveEntry(ListEntries& list, int from, int to) {
    // Text and data are read first, because after the removal `from` names another entry or none.
    const QString text = list.text(from);
    const int data = list.data(from);
    list.remove(from);
    list.insert(to, text, data);
}

void moveSelectedToTop(ListEntries& list) {
    if (!canMove(list)) return;
    // Counted before the moves, which clear the flags; afterwards the moved entries are exactly
    // the first n.
    const int n = selectedCount(list);
    // A moved entry is unselected, so it is not moved twice; position i is examined again
    // after a move because it then holds the entry that was above it.
    for (int i = list.count() - 1; i >= 0;) {
        // Working upwards from the end keeps the moved entries in order: with B and D selected, A
        // B C D becomes D A B C, then B D A C.
        if (list.selected(i)) {
            moveEntry(list, i, 0);
        } else {
            --i;
        }
    }
    for (int i = 0; i < n; ++i) list.setSelected(i, true);
}

void moveSelectedToBottom(ListEntries& list) {
    if (!canMove(list)) return;
    const int n = selectedCount(list);
    // Each move removes one entry and inserts one, so the count stays valid throughout the loop.
    const int c = list.count();
    for (int i = 0; i < c;) {
        if (list.selected(i)) {
            moveEntry(list, i, list.count() - 1);
        } else {
            ++i;
        }
    }
    for (int i = list.count() - n; i < list.count(); ++i) list.setSelected(i, true);
}

void moveSelectedUp(ListEntries& list) {
    if (!canMove(list)) return;
    for (int i = 1; i < list.count(); ++i) {
        // A selected neighbour above blocks the move, so a block already at the top stays put.
        // Going downwards through the list lets a lower block move whole: with B and C selected, A
        // B C becomes B A C, then B C A.
        if (list.selected(i) && !list.selected(i - 1)) {
            moveEntry(list, i, i - 1);
            list.setSelected(i - 1, true);
        }
    }
}

void moveSelectedDown(ListEntries& list) {
    if (!canMove(list)) return;
    // Runs from the end so that the lower entry of a block makes room before the one above it is
    // looked at.
    for (int i = list.count() - 2; i >= 0; --i) {
        if (list.selected(i) && !list.selected(i + 1)) {
            moveEntry(list, i, i + 1);
            list.setSelected(i + 1, true);
        }
    }
}

void selectAll(ListEntries& list) {
    for (int i = 0; i < list.count(); ++i) list.setSelected(i, true);
}

void selectNone(ListEntries& list) {
    for (int i = list.count() - 1; i >= 0; --i) list.setSelected(i, false);
}

bool removeSelected(ListEntries& list) {
    bool any = false;
    // Removing at i shifts only positions already visited, so no entry is skipped.
    for (int i = list.count() - 1; i >= 0; --i) {
        if (list.selected(i)) {
            list.remove(i);
            any = true;
        }
    }
    return any;
}

void removeAll(ListEntries& list) {
    for (int i = list.count() - 1; i >= 0; --i) list.remove(i);
}

}  // namespace zelmor::playlist
