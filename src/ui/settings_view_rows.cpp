#include "settings_view_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "core/frm_control.h"
#include "core/settings_panel_io.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/twips.h"
#include "playlist/format/settings_format.h"
#include "playlist/format/settings_text.h"
#include "playlist/settings_snapshot.h"

namespace zelmor::ui {

QStringList settingsViewEntry(const QString& text, const FileSettings& r, bool selected) {
    QStringList row = playlist::recordFieldTexts(playlist::settingsRecord(r));
    // The view shows the rate text as stored, 4 characters; the file trims it.
    row[0] = r.FrameRate;
    row.prepend(text);
    row.append(playlist::text::boolText(selected));
    return row;
}

// The [SETTINGS] lines the settings-file writer produces for the current state, so the view
// and the file never disagree on a key, a condition or a number's form.
KeyValueRows settingsViewKeys(frmControl& f) {
    const QByteArray bytes = playlist::writeSettings(settingsSnapshot(f)).bytes;
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    KeyValueRows rows;
    const qsizetype section = lines.indexOf(QStringLiteral("[SETTINGS]"));
    for (qsizetype i = section + 1; section >= 0 && i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq > 0) rows.emplace_back(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    return rows;
}

SettingsViewSource settingsViewSource(frmControl& f) {
    SettingsViewSource source;
    toolkit::FormGeometry panel(&f);
    source.controlLeft = panel.Left();
    source.controlTop = panel.Top();
    const toolkit::FileList& list = *f.playlist().widgets().lstFiles;
    for (int p = 0; p < list.ListCount(); ++p) {
        const FileSettings* record = f.state.record(list.ItemData(p));
        source.entries.push_back(
            settingsViewEntry(list.List(p), record ? *record : FileSettings{}, list.Selected(p)));
    }
    source.additionalRows = [&f] { return settingsViewKeys(f); };
    return source;
}

}  // namespace zelmor::ui
