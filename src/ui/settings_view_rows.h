#pragma once
// What the file settings view shows, read from the control panel: one row per list entry
// (its text, record fields and selected flag) and the additional block, with the keys and
// under the conditions of a settings file's [SETTINGS] section. UI thread only.

#include <QStringList>

#include "playlist/player_state.h"
#include "ui/frm_settings.h"

namespace zelmor {
class frmControl;
}

namespace zelmor::ui {

// Column texts 0 to 11 of an entry row. Booleans "True"/"False", numbers plain decimal.
QStringList settingsViewEntry(const QString& text, const FileSettings& record, bool selected);

// The additional block: the [SETTINGS] lines the settings-file writer would write now. Reads the
// control panel's and the windowed display's geometry in the normal state: each window passes
// through the normal state and is put back, so the state rows show the state put back.
KeyValueRows settingsViewKeys(frmControl& panel);

// Everything the view shows, for Form_Load.
SettingsViewSource settingsViewSource(frmControl& panel);

}  // namespace zelmor::ui
