#pragma once
// What the file settings view shows: one row per list entry (its text, record fields and
// selected flag) and the additional block, with the keys and under the conditions of a
// settings file's [SETTINGS] section. UI thread only.

#include <QStringList>
#include <functional>

#include "playlist/file_settings.h"
#include "playlist/format/settings_format.h"
#include "ui/frm_settings.h"

class QWidget;

namespace zelmor {
class PlayList;
class Records;
}  // namespace zelmor

namespace zelmor::ui {

// Column texts 0 to 11 of an entry row. Booleans "True"/"False", numbers plain decimal.
QStringList settingsViewEntry(const QString& text, const FileSettings& record, bool selected);

// The additional block: the [SETTINGS] lines the settings-file writer writes for `snapshot`.
KeyValueRows settingsViewKeys(const playlist::SettingsSnapshot& snapshot);

// Everything the view shows, for Form_Load: the frame position of `panel`, a row for each
// entry of the play list `list` with its record in `records`, and the additional block of
// `snapshot` (what a settings file saved at that moment would store), taken while the grid
// is built.
SettingsViewSource settingsViewSource(QWidget& panel, const PlayList& list, const Records& records,
                                      std::function<playlist::SettingsSnapshot()> snapshot);

}  // namespace zelmor::ui
