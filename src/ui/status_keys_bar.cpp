// The windowed display's eleven status panels: rewritten only by UpdateStatusBar, from the
// check marks and controls of the control panel (nothing is read from the device), also
// while the full-screen display is active; and their clicks, which stand for keys.

#include "controls/position_marks.h"
#include "controls/rate_control.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "platform/toolkit/status_bar.h"
#include "playlist/settings_files.h"
#include "rules/status_panels.h"
#include "ui/status_keys.h"

namespace zelmor {

StatusKeys::StatusKeys(const SettingsFiles& settings, RateControl& rate, StepControl& step,
                       PositionMarks& position, Transport& transport, PlayList& playlist,
                       StatusKeyLinks links)
    : settings_(settings),
      rate_(rate),
      step_(step),
      position_(position),
      transport_(transport),
      playlist_(playlist),
      links_(std::move(links)) {}

void StatusKeys::UpdateStatusBar() {
    toolkit::StatusBar* bar = links_.statusBar();
    if (!bar) return;
    ui::StatusModes m;
    m.seekPlay = step_.seekPlay();
    m.reversePlay = rate_.reversePlay();
    m.sequenceFiles = transport_.sequenceFiles();
    m.loopFiles = transport_.loopFiles();
    m.constantAspectRatio = links_.constantAspectRatio();
    m.constantSettings = settings_.constantSettings();
    m.constantDisplay = settings_.constantDisplay();
    m.rateText = rate_.rateText();
    m.stepText = step_.stepText();
    m.selStart = position_.selStart();
    m.selLength = position_.selLength();
    const auto texts = ui::statusPanelTexts(m);
    for (int i = 0; i < ui::kStatusPanelCount; ++i) bar->setPanelText(i + 1, texts[std::size_t(i)]);
}

void StatusKeys::stbStatus_PanelClick(int16_t Panel) {
    const auto key = ui::panelKey(Panel);
    if (!key) return;
    int16_t code = int16_t(key->keyCode);
    int16_t shift = key->withLastShift ? links_.lastShift() : int16_t(0);
    HandleDisplayKey(code, shift);
}

}  // namespace zelmor
