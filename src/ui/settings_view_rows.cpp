#include "settings_view_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "core/frm_control.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/twips.h"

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

bool anySelected(const toolkit::FileList& list) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.Selected(i)) return true;
    return false;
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

QString twipsText(double twips) { return QString::number(static_cast<float>(twips), 'g', 7); }

KeyValueRows settingsViewKeys(frmControl& f) {
    KeyValueRows rows;
    auto add = [&rows](const char* key, const QString& value) {
        rows.emplace_back(QString::fromLatin1(key), value);
    };
    add("Sequence", boolText(f.mnuSequenceFiles->isChecked()));
    add("Loop", boolText(f.mnuLoopFiles->isChecked()));
    add("FullScreen", boolText(f.mnuFullScreen->isChecked()));
    add("ConstantSettings", boolText(f.mnuUseConstantSettings->isChecked()));
    add("ConstantDisplay", boolText(f.mnuUseConstantDisplay->isChecked()));

    const NormalGeometry panel = normalGeometry(&f, [&f] { return f.PanelHeight(); });
    add("ControlTop", twipsText(panel.top));
    add("ControlLeft", twipsText(panel.left));
    add("ControlHeight", twipsText(panel.height));
    add("ControlState", QString::number(panel.state));
    add("ControlVisible", boolText(f.isVisible()));

    const NormalGeometry display = normalGeometry(f.LoadDisplay(), {});
    add("DisplayTop", twipsText(display.top));
    add("DisplayLeft", twipsText(display.left));
    add("DisplayState", QString::number(display.state));

    const bool selected = anySelected(*f.lstFiles);
    if (!selected || f.mnuUseConstantSettings->isChecked()) {
        add("FPS", f.txtFrameRate->text());
        add("Step", f.txtStepRate->text());
        add("Seek", boolText(f.mnuSeekPlay->isChecked()));
        add("Sound", boolText(f.chkSound->checkState() != Qt::Unchecked));
        add("Volume", QString::number(f.sldVolume->value()));
    }
    if (!f.mnuFullScreen->isChecked() && selected && f.mnuUseConstantDisplay->isChecked()) {
        QWidget* active = f.state.ActiveDisplay ? f.state.ActiveDisplay.data() : f.LoadDisplay();
        toolkit::FormGeometry geometry(active);
        add("WinWidth", twipsText(geometry.ScaleWidth()));
        add("WinHeight", twipsText(geometry.ScaleHeight()));
        add("AspectRatio", boolText(f.mnuConstantAspectRatio->isChecked()));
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
