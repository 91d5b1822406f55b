// The settings-file writer of the control panel: a snapshot of the panel, the list and the
// displays, written through the format module and saved without harming the old file.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "core/frm_control.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/twips.h"
#include "playlist/format/settings_file.h"
#include "playlist/format/settings_format.h"
#include "playlist/settings_panel.h"
#include "playlist/settings_snapshot.h"
#include "rules/version.h"

namespace zelmor {

namespace {

// Position of a window in the normal state: the window passes through the normal state while
// it is measured and gets its state back; `state` is the state put back.
void normalPosition(QWidget* window, double& top, double& left, int& state,
                    const std::function<void()>& measureMore = {}) {
    toolkit::FormGeometry g(window);
    const int noted = g.WindowState();
    if (noted != toolkit::kNormal) g.setWindowState(toolkit::kNormal);
    top = g.Top();
    left = g.Left();
    if (measureMore) measureMore();
    if (noted != toolkit::kNormal) g.setWindowState(noted);
    state = g.WindowState();
}

QString unstoredText(const QStringList& paths) {
    constexpr int kShown = 10;
    QString text = QStringLiteral(
        "These entries were not saved, because a settings file cannot hold a path with a "
        "comma or a line break:\n");
    for (int i = 0; i < paths.size() && i < kShown; ++i) text += u'\n' + paths[i];
    if (paths.size() > kShown)
        text += QStringLiteral("\n... and %1 more").arg(paths.size() - kShown);
    return text;
}

}  // namespace

namespace playlist {

SettingsRecord settingsRecord(const FileSettings& r) {
    return {r.FrameRate, r.StepSize, r.SeekMode,   r.InFrame,     r.OutFrame,
            r.Sound,     r.Volume,   r.VideoWidth, r.VideoHeight, r.AspectRatio};
}

SettingsSnapshot settingsSnapshot(frmControl& f) {
    SettingsSnapshot s;
    for (int i = 0; i < f.playlist().widgets().lstFiles->ListCount(); ++i) {
        const FileSettings* record = f.state.record(f.playlist().widgets().lstFiles->ItemData(i));
        s.entries.push_back({f.playlist().widgets().lstFiles->List(i),
                             settingsRecord(record ? *record : FileSettings{}),
                             f.playlist().widgets().lstFiles->Selected(i)});
    }
    s.sequence = f.transport().widgets().mnuSequenceFiles->isChecked();
    s.loop = f.transport().widgets().mnuLoopFiles->isChecked();
    s.fullScreen = f.mnuFullScreen->isChecked();
    s.constantSettings = f.mnuUseConstantSettings->isChecked();
    s.constantDisplay = f.mnuUseConstantDisplay->isChecked();
    normalPosition(&f, s.controlTop, s.controlLeft, s.controlState,
                   [&] { s.controlHeight = f.modes().PanelHeight(); });
    s.controlVisible = f.isVisible();
    normalPosition(f.LoadDisplay(), s.displayTop, s.displayLeft, s.displayState);
    s.fps = f.rate().rateText();
    s.step = f.step().stepText();
    s.seek = f.step().seekPlay();
    s.sound = f.transport().widgets().chkSound->checkState() != Qt::Unchecked;
    s.volume = f.transport().widgets().sldVolume->value();
    QWidget* active = f.state.ActiveDisplay ? f.state.ActiveDisplay.data() : f.LoadDisplay();
    const toolkit::FormGeometry display(active);
    s.winWidth = display.ScaleWidth();
    s.winHeight = display.ScaleHeight();
    s.aspectRatio = f.mnuConstantAspectRatio->isChecked();
    return s;
}

}  // namespace playlist

void frmControl::mnuSaveSettings_Click() {
    if (cdgSettings.fileName.isEmpty()) {
        mnuSaveSettingsAs_Click();
        return;
    }
    const playlist::SettingsSnapshot s = playlist::settingsSnapshot(*this);
    const playlist::WriteResult written = playlist::writeSettings(s);
    const QString error = playlist::saveSettingsFile(cdgSettings.fileName, written.bytes);
    if (!error.isEmpty()) {
        playlist::reportError(error);
        return;
    }
    if (!written.unstored.isEmpty()) playlist::reportError(unstoredText(written.unstored));
}

}  // namespace zelmor
