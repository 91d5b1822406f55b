// The snapshot a settings file saved now would store, taken from the control panel, the
// list and the displays. The control panel and the windowed display pass through the normal
// window state while their positions are taken. UI thread only.

#include "playlist/settings_snapshot.h"

#include <functional>

#include "core/frm_control.h"
#include "core/settings_panel_io.h"
#include "platform/toolkit/twips.h"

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

}  // namespace

playlist::SettingsSnapshot settingsSnapshot(frmControl& f) {
    playlist::SettingsSnapshot s;
    const PlayList& list = f.playlist();
    for (int16_t i = 0; i < list.entryCount(); ++i) {
        const FileSettings* record = f.records().record(list.entryRecord(i));
        s.entries.push_back({list.entryPath(i),
                             playlist::settingsRecord(record ? *record : FileSettings{}),
                             list.entrySelected(i)});
    }
    s.sequence = f.transport().sequenceFiles();
    s.loop = f.transport().loopFiles();
    s.fullScreen = f.display().fullScreen();
    s.constantSettings = f.settingsFiles().constantSettings();
    s.constantDisplay = f.settingsFiles().constantDisplay();
    normalPosition(&f, s.controlTop, s.controlLeft, s.controlState,
                   [&] { s.controlHeight = f.modes().PanelHeight(); });
    s.controlVisible = f.isVisible();
    normalPosition(f.display().LoadDisplay(), s.displayTop, s.displayLeft, s.displayState);
    s.fps = f.rate().rateText();
    s.step = f.step().stepText();
    s.seek = f.step().seekPlay();
    s.sound = f.transport().soundOn();
    s.volume = f.transport().volume();
    QWidget* active = f.display().ActiveDisplay();
    if (!active) active = f.display().LoadDisplay();
    const toolkit::FormGeometry display(active);
    s.winWidth = display.ScaleWidth();
    s.winHeight = display.ScaleHeight();
    s.aspectRatio = f.display().constantAspectRatio();
    return s;
}

}  // namespace zelmor
