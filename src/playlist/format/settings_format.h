#pragma once
// The ".Zelmor" settings-file format: a writer that turns a snapshot of the player's state into
// the file's exact bytes, and a reader that turns a file's bytes into an ordered sequence of
// actions. No widgets: the control panel builds the snapshot and applies the actions.
//
// Units: window positions and sizes in twips (1/1440 inch, single precision); frames, steps and
// volume as 32-bit integers; the rate text in the forms of the frame-rate box.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>
#include <vector>

namespace zelmor::playlist {

// The list holds no more entries than list positions (16-bit signed) can count.
inline constexpr int kMaxListEntries = 32767;

// One list entry's settings as the file carries them; defaults are those of a new entry.
struct SettingsRecord {
    QString frameRate = QStringLiteral("NONE");  // exactly 4 characters, blank padded
    int32_t stepSize = 0;
    bool seekMode = false;
    int32_t inFrame = 0;
    int32_t outFrame = 0;
    bool sound = true;
    int32_t volume = 500;
    int32_t videoWidth = 0;   // twips
    int32_t videoHeight = 0;  // twips
    bool aspectRatio = true;
    bool operator==(const SettingsRecord&) const = default;
};

// The record's ten fields as an entry line of [FILES] holds them after the path, in the
// line's order: the rate text without its padding, numbers in plain decimal, booleans
// "True"/"False". The writer and the settings view show a record through this one table.
QStringList recordFieldTexts(const SettingsRecord& r);

// A rate text as a record holds it: left-aligned and blank padded, or cut, to 4 characters
// (UTF-16 units; never half of a character).
QString toRecordRate(const QString& text);

struct SettingsEntry {
    QString path;
    SettingsRecord record;
    bool selected = false;
};

// Everything the writer needs, taken from the control panel at the moment of saving.
// Positions are those of the normal window state.
struct SettingsSnapshot {
    std::vector<SettingsEntry> entries;  // list order
    bool sequence = false, loop = false, fullScreen = false;
    bool constantSettings = false, constantDisplay = false;
    double controlTop = 0, controlLeft = 0, controlHeight = 0;  // twips
    int controlState = 0;                                       // 0 normal, 1 min, 2 max
    bool controlVisible = true;
    double displayTop = 0, displayLeft = 0;  // twips
    int displayState = 0;
    // The shared playback controls (written when nothing is selected or in constant settings).
    QString fps, step;
    bool seek = false, sound = true;
    int32_t volume = 500;
    // The display in use (written in constant display, not full screen, something selected).
    double winWidth = 0, winHeight = 0;  // client size, twips
    bool aspectRatio = true;
};

// A path the format cannot carry: the reader ends a path at its first comma, and a line break
// would end the line.
bool isStorablePath(const QString& path);

struct WriteResult {
    QByteArray bytes;      // the whole file, UTF-8, every line ending in CR LF
    QStringList unstored;  // paths left out because isStorablePath() refused them
};
// Entries whose path cannot be stored are left out of the file and listed in `unstored`; the
// conditions of the optional groups are taken over the entries written, so the file read back
// describes itself consistently.
WriteResult writeSettings(const SettingsSnapshot& snapshot);

// ---- Reading -------------------------------------------------------------------------------

// Menu check marks the file sets.
enum class SettingsCheck {
    Sequence,
    Loop,
    FullScreen,
    ConstantSettings,
    ConstantDisplay,
    Seek,
    AspectRatio
};
// Window coordinates the file sets, in twips.
enum class SettingsPosition { ControlTop, ControlLeft, ControlHeight, DisplayTop, DisplayLeft };

namespace act {
struct AddEntry {
    QString path;
};  // append an entry with a fresh record
struct StoreRecord {
    SettingsRecord record;
};  // into the entry just added
struct SelectEntry {
    bool selected;
};  // the entry just added
struct SetCheck {
    SettingsCheck which;
    bool on;
};
struct SetPosition {
    SettingsPosition which;
    double twips;
};
struct SetControlState {
    int state;
};  // 0, 1 or 2
struct SetControlVisible {
    bool visible;
};
struct SetRateText {
    QString text;
};  // the frame-rate box, unchanged
struct SetStepText {
    QString text;
};  // the step box, unchanged
struct SetSound {
    bool on;
};
struct SetVolume {
    int32_t value;
};  // as written; the volume slider holds it within 0 to 1000
struct SetDisplayClientWidth {
    double twips;
};  // 0 to 32767
struct SetDisplayClientHeight {
    double twips;
};                 // 0 to 32767
struct Finish {};  // the last line was applied: apply rate and step
}  // namespace act

using SettingsAction =
    std::variant<act::AddEntry, act::StoreRecord, act::SelectEntry, act::SetCheck, act::SetPosition,
                 act::SetControlState, act::SetControlVisible, act::SetRateText, act::SetStepText,
                 act::SetSound, act::SetVolume, act::SetDisplayClientWidth,
                 act::SetDisplayClientHeight, act::Finish>;

// Applies each action before the reader goes on to the next line or key. Returns an empty
// string when the action was applied, else a description of why it was refused, which stops
// the load (what was applied before stays).
class SettingsSink {
  public:
    virtual ~SettingsSink() = default;
    virtual QString apply(const SettingsAction& action) = 0;
};

enum class ReadStatus {
    Ok,               // read to the end
    NotSettingsFile,  // the first line is not "[FILES]"; nothing was applied
    Error,            // stopped at `line`; the actions before it were applied
};
struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    int line = 0;     // 1-based line of the error
    QString message;  // description of the error
};

// Longest line the reader takes; a longer one is an error (no path comes near it).
inline constexpr qsizetype kMaxLineBytes = 64 * 1024;
// Most key lines a settings section may hold (a saved file has at most 21): applying a key
// can resize a window, so an endless run of them would freeze the program.
inline constexpr int kMaxKeyLines = 1000;

// Reads a whole file's bytes. Lines end at CR LF, CR or LF; text is UTF-8, with any byte that
// is not part of a valid UTF-8 sequence taken as Latin-1.
ReadResult readSettings(const QByteArray& bytes, SettingsSink& sink);

}  // namespace zelmor::playlist
