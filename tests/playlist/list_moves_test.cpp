// The list commands on a plain list. Entries are written "A B* C": a letter per entry, "*"
// when selected; each entry's item data is its letter's number (A = 0), so a result whose
// data does not match its letter shows an entry separated from its record.

#include "rules/list_moves.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace zelmor::playlist {
namespace {

VectorEntries parse(const QString& params) {
    VectorEntries list;
    for (const QString& word : params.split(u' ', Qt::SkipEmptyParts)) {
        list.entries.push_back({word.left(1), word[0].unicode() - u'A', word.endsWith(u'*')});
    }
    return list;
}

QString show(const VectorEntries& list) {
    QStringList words;
    for (const auto& e : list.entries) {
        EXPECT_EQ(e.data, e.text[0].unicode() - u'A')
            << "entry " << e.text.toStdString() << " lost its record";
        words << e.text + (e.selected ? QStringLiteral("*") : QString());
    }
    return words.join(u' ');
}

struct MoveCase {
    const char* before;
    const char* commands;  // T top, B bottom, U up, D down, S select all, N select none, R remove
    const char* after;
};

class ListCommands : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ListCommands, GiveTheListedOrderAndKeepRecords) {
    const MoveCase& c = GetParam();
    VectorEntries list = parse(QString::fromLatin1(c.before));
    for (const char* p = c.commands; *p; ++p) {
        switch (*p) {
            case 'T':
                moveSelectedToTop(list);
                break;
            case 'B':
                moveSelectedToBottom(list);
                break;
            case 'U':
                moveSelectedUp(list);
                break;
            case 'D':
                moveSelectedDown(list);
                break;
            case 'S':
                selectAll(list);
                break;
            case 'N':
                selectNone(list);
                break;
            case 'R':
                removeSelected(list);
                break;
        }
    }
    EXPECT_EQ(show(list), QString::fromLatin1(c.after)) << c.before << " / " << c.commands;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListCommands,
    ::testing::Values(
        MoveCase{"A B* C D*", "T", "B* D* A C"}, MoveCase{"A B* C D*", "B", "A C B* D*"},
        MoveCase{"A B* C* D", "U", "B* C* A D"}, MoveCase{"A B* C* D", "UU", "B* C* A D"},
        MoveCase{"A* B* C", "U", "A* B* C"}, MoveCase{"A* B* C", "D", "C A* B*"},
        MoveCase{"A* B C* D E*", "D", "B A* D C* E*"},
        MoveCase{"A* B C* D E*", "U", "A* C* B E* D"}, MoveCase{"A B C D*", "T", "D* A B C"},
        MoveCase{"A* B C D", "B", "B C D A*"}, MoveCase{"A* B* C* D*", "TBUD", "A* B* C* D*"},
        MoveCase{"A*", "TBUD", "A*"}, MoveCase{"A B C", "TBUD", "A B C"},
        MoveCase{"A B C", "S", "A* B* C*"}, MoveCase{"A* B C*", "N", "A B C"},
        MoveCase{"A B* C D* E", "R", "A C E"}, MoveCase{"A B C", "R", "A B C"}));

// The real list runs its selection handler at every change of a selected flag; the order of
// those changes decides which entry the handler sees first.
class RecordingEntries : public VectorEntries {
  public:
    std::vector<int> firstSelectedSeen;
    void setSelected(int pos, bool on) override {
        VectorEntries::setSelected(pos, on);
        firstSelectedSeen.push_back(nextSelected(*this, 0));
    }
};

TEST(ListCommands, SelectNoneClearsFromTheBottomSoTheFirstEntryGoesLast) {
    RecordingEntries list;
    list.entries = parse(QStringLiteral("A* B C* D*")).entries;
    selectNone(list);
    EXPECT_EQ(list.firstSelectedSeen, (std::vector<int>{0, 0, 0, -1}));
}

TEST(ListCommands, TopReselectsFromTheTop) {
    RecordingEntries list;
    list.entries = parse(QStringLiteral("A B* C D*")).entries;
    moveSelectedToTop(list);
    EXPECT_EQ(list.firstSelectedSeen, (std::vector<int>{0, 0}));
}

TEST(SelectedSearch, FindsTheNearestSelectedEntryInEachDirection) {
    const VectorEntries list = parse(QStringLiteral("A B* C D* E"));
    struct Case {
        int start, next, prev;
    };
    for (const Case& c : {Case{0, 1, -1}, Case{1, 1, 1}, Case{2, 3, 1}, Case{4, -1, 3},
                          Case{5, -1, 3}, Case{99, -1, 3}}) {
        EXPECT_EQ(nextSelected(list, c.start), c.next) << "from " << c.start;
        EXPECT_EQ(prevSelected(list, c.start), c.prev) << "from " << c.start;
    }
    EXPECT_EQ(nextSelected(VectorEntries{}, 0), -1);
    EXPECT_EQ(prevSelected(VectorEntries{}, 0), -1);
}

}  // namespace
}  // namespace zelmor::playlist
