#include "settings_view_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "core/frm_control.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/twips.h"
#include "playlist/format/settings_format.h"

namespace zelmor::ui {

namespace {

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

struct NormalGeometry {
    double top = 0, left = 0, height = 0;
    int state = toolkit::kNormal;
};

// Reads a window's position in the normal state, then puts its state back.
NormalGeometry normalGeometry(QWidget* window, const std::function<double()>& height) {
    toolkit::FormGeometry geometry(window);
    NormalGeometry out;
    const int noted = geometry.WindowState();
    if (noted != toolkit::kNormal) geometry.setWindowState(toolkit::kNormal);
    out.top = geometry.Top();
    out.left = geometry.Left();
    out.height = height ? height() : geometry.Height();
    if (noted != toolkit::kNormal) geometry.setWindowState(noted);
    out.state = geometry.WindowState();
    return out;
}

}  // namespace

QStringList settingsViewEntry(const QString& text, const FileSettings& r, bool selected) {
    return {text,
            r.frameRateText(),
            QString::number(r.StepSize),
            boolText(r.SeekMode),
            QString::number(r.InFrame),
            QString::number(r.OutFrame),
            boolText(r.Sound),
            QString::number(r.Volume),
            QString::number(r.VideoWidth),
            QString::number(r.VideoHeight),
            boolText(r.AspectRatio),
            boolText(selected)};
}

namespace {

playlist::SettingsRecord formatRecord(const FileSettings& r) {
    playlist::SettingsRecord out;
    out.frameRate = r.FrameRate;
    out.stepSize = r.StepSize;
    out.seekMode = r.SeekMode;
    out.inFrame = r.InFrame;
    out.outFrame = r.OutFrame;
    out.sound = r.Sound;
    out.volume = r.Volume;
    out.videoWidth = r.VideoWidth;
    out.videoHeight = r.VideoHeight;
    out.aspectRatio = r.AspectRatio;
    return out;
}

// The state a settings file saved now would store, windows measured in the normal state.
playlist::SettingsSnapshot snapshotOf(frmControl& f) {
    playlist::SettingsSnapshot s;
    const toolkit::FileList& list = *f.lstFiles;
    for (int p = 0; p < list.ListCount(); ++p) {
        const FileSettings* record = f.state.record(list.ItemData(p));
        s.entries.push_back(
            {list.List(p), formatRecord(record ? *record : FileSettings{}), list.Selected(p)});
    }
    s.sequence = f.mnuSequenceFiles->isChecked();
    s.loop = f.mnuLoopFiles->isChecked();
    s.fullScreen = f.mnuFullScreen->isChecked();
    s.constantSettings = f.mnuUseConstantSettings->isChecked();
    s.constantDisplay = f.mnuUseConstantDisplay->isChecked();

    const NormalGeometry panel = normalGeometry(&f, [&f] { return f.PanelHeight(); });
    s.controlTop = panel.top;
    s.controlLeft = panel.left;
    s.controlHeight = panel.height;
    s.controlState = panel.state;
    s.controlVisible = f.isVisible();
    const NormalGeometry display = normalGeometry(f.LoadDisplay(), {});
    s.displayTop = display.top;
    s.displayLeft = display.left;
    s.displayState = display.state;

    s.fps = f.txtFrameRate->text();
    s.step = f.txtStepRate->text();
    s.seek = f.mnuSeekPlay->isChecked();
    s.sound = f.chkSound->checkState() != Qt::Unchecked;
    s.volume = f.sldVolume->value();
    QWidget* active = f.state.ActiveDisplay ? f.state.ActiveDisplay.data() : f.LoadDisplay();
    toolkit::FormGeometry geometry(active);
    s.winWidth = geometry.ScaleWidth();
    s.winHeight = geometry.ScaleHeight();
    s.aspectRatio = f.mnuConstantAspectRatio->isChecked();
    return s;
}

}  // namespace

// The [SETTINGS] lines the settings-file writer produces for the current state, so the view
// and the file never disagree on a key, a condition or a number's form.
KeyValueRows settingsViewKeys(frmControl& f) {
    const QByteArray bytes = playlist::writeSettings(snapshotOf(f)).bytes;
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
    const toolkit::FileList& list = *f.lstFiles;
    for (int p = 0; p < list.ListCount(); ++p) {
        const FileSettings* record = f.state.record(list.ItemData(p));
        source.entries.push_back(
            settingsViewEntry(list.List(p), record ? *record : FileSettings{}, list.Selected(p)));
    }
    source.additionalRows = [&f] { return settingsViewKeys(f); };
    return source;
}

}  // namespace zelmor::ui
