// The per-file record's rate text is held in exactly four characters.

#include "playlist/file_settings.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

// Feeds rate texts through setFrameRate and frameRateText, then looks up records by index. Longer
// text is cut and shorter text padded with blanks to four: "29.97" is held as "29.9", and "15"
// gets two blanks, which are dropped on reading.
TEST(FileSettingsRate, StoredInFourCharactersAndReadBackWithoutBlanks) {
    struct Case {
        const char* text;
        const char* stored;
        const char* readBack;
    };
    for (const Case& c :
         {Case{"29.97", "29.9", "29.9"}, Case{"15", "15  ", "15"}, Case{"-80", "-80 ", "-80"},
          Case{"-/11", "-/11", "-/11"}, Case{"12.5", "12.5", "12.5"}, Case{"", "    ", ""}}) {
        FileSettings r;
        r.setFrameRate(QString::fromLatin1(c.text));
        EXPECT_EQ(r.FrameRate, QString::fromLatin1(c.stored)) << c.text;
        EXPECT_EQ(r.frameRateText(), QString::fromLatin1(c.readBack)) << c.text;
    }
    EXPECT_EQ(FileSettings{}.FrameRate, "NONE");
}

TEST(RecordTable, RecordLookupRefusesIndexesOutsideTheTable) {
    RecordTable s;
    EXPECT_EQ(s.record(0), nullptr);
    s.FileSettingsTable.resize(2);
    // Two records make 0 and 1 the valid indexes; the lookup gives the address of the table's own
    // element, so edits reach the table.
    EXPECT_EQ(s.record(1), &s.FileSettingsTable[1]);
    EXPECT_EQ(s.record(2), nullptr);
    EXPECT_EQ(s.record(-1), nullptr);
}

}  // namespace
}  // namespace zelmor
