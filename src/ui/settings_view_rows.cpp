#include "ui/settings_view_rows.h"

#include "platform/toolkit/twips.h"
#include "playlist/format/settings_format.h"
#include "playlist/format/settings_text.h"
#include "playlist/play_list.h"
#include "playlist/records.h"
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

// The [SETTINGS] lines the settings-file writer produces, so the view and the file never
// disagree on a key, a condition or a number's form.
KeyValueRows settingsViewKeys(const playlist::SettingsSnapshot& snapshot) {
    const QByteArray bytes = playlist::writeSettings(snapshot).bytes;
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    KeyValueRows rows;
    const qsizetype section = lines.indexOf(QStringLiteral("[SETTINGS]"));
    for (qsizetype i = section + 1; section >= 0 && i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq > 0) rows.emplace_back(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    return rows;
}

SettingsViewSource settingsViewSource(QWidget& panel, const PlayList& list, const Records& records,
                                      std::function<playlist::SettingsSnapshot()> snapshot) {
    SettingsViewSource source;
    toolkit::FormGeometry geometry(&panel);
    source.controlLeft = geometry.Left();
    source.controlTop = geometry.Top();
    for (int16_t p = 0; p < list.entryCount(); ++p) {
        const FileSettings* record = records.record(list.entryRecord(p));
        source.entries.push_back(settingsViewEntry(
            list.entryPath(p), record ? *record : FileSettings{}, list.entrySelected(p)));
    }
    source.additionalRows = [snapshot = std::move(snapshot)] {
        return settingsViewKeys(snapshot());
    };
    return source;
}

}  // namespace zelmor::ui
