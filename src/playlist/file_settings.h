#pragma once
// The per-file settings record and the table of them. Records holds the player's one table;
// each of the player's other variables is held by the subsystem that writes it (the open
// video's facts by the transport, CurrentIndex by the play list, ...). UI thread only.

#include <QString>
#include <cstdint>
#include <vector>

namespace zelmor {

// The settings of one play-list entry. Sizes are twips, frames are display indexes.
struct FileSettings {
    // Rate text, always exactly 4 characters: left-aligned, padded with blanks, cut after
    // the fourth. "NONE" means no rate stored (the video's nominal rate is used).
    QString FrameRate = QStringLiteral("NONE");
    int32_t StepSize = 0;  // below 1: not set
    bool SeekMode = false;
    int32_t InFrame = 0;   // below 1: the start of the video
    int32_t OutFrame = 0;  // below 1: not set (the end of the video)
    bool Sound = true;
    int32_t Volume = 500;     // 0 .. 1000
    int32_t VideoWidth = 0;   // client width of the display, twips; 0 = unset
    int32_t VideoHeight = 0;  // client height, status bar strip included; 0 = unset
    bool AspectRatio = true;

    // Stores a rate text in the 4-character form.
    void setFrameRate(const QString& text) { FrameRate = text.left(4).leftJustified(4, u' '); }
    // The stored rate text without its surrounding blanks.
    QString frameRateText() const { return FrameRate.trimmed(); }
};

// Indexed 0 .. LastSettingsIndex; a list entry's item data is the index of its record.
using FileSettingsTable = std::vector<FileSettings>;

// The records of the play list's entries. Records holds the one table and alone changes it.
struct RecordTable {
    int32_t LastSettingsIndex = -1;  // highest record index in use; -1 while empty
    zelmor::FileSettingsTable FileSettingsTable;

    // The record of the entry whose item data is `index`; null when out of range.
    FileSettings* record(int32_t index) {
        if (index < 0 || index >= static_cast<int32_t>(FileSettingsTable.size())) return nullptr;
        return &FileSettingsTable[static_cast<std::size_t>(index)];
    }
    const FileSettings* record(int32_t index) const {
        return const_cast<RecordTable*>(this)->record(index);
    }
};

// The smaller of a and b (b when equal).
inline int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }
// The larger of a and b (b when equal).
inline int32_t MaxLong(int32_t a, int32_t b) { return b < a ? a : b; }

}  // namespace zelmor
