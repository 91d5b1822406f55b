// The windowed display's eleven status panels: rewritten only by UpdateStatusBar, from the
// check marks and controls of the control panel (nothing is read from the device), also
// while the full-screen display is active; and their clicks, which stand for keys.

#include "platform/toolkit/status_bar.h"

#include <QAction>
#include <QLineEdit>

#include "core/frm_control.h"
#include "platform/toolkit/range_slider.h"
#include "rules/status_panels.h"
#include "ui/display_window.h"

namespace zelmor {

namespace {

ui::frmDisplay* windowedDisplay(const frmControl& f) {
    return qobject_cast<ui::frmDisplay*>(f.frmDisplay.data());
}

}  // namespace

void frmControl::UpdateStatusBar() {
    ui::frmDisplay* display = windowedDisplay(*this);
    if (!display) return;
    ui::StatusModes m;
    m.seekPlay = step_->seekPlay();
    m.reversePlay = rate_->reversePlay();
    m.sequenceFiles = transport_->widgets().mnuSequenceFiles->isChecked();
    m.loopFiles = transport_->widgets().mnuLoopFiles->isChecked();
    m.constantAspectRatio = mnuConstantAspectRatio->isChecked();
    m.constantSettings = mnuUseConstantSettings->isChecked();
    m.constantDisplay = mnuUseConstantDisplay->isChecked();
    m.rateText = rate_->rateText();
    m.stepText = step_->stepText();
    m.selStart = marks_->selStart();
    m.selLength = marks_->selLength();
    const auto texts = ui::statusPanelTexts(m);
    for (int i = 0; i < ui::kStatusPanelCount; ++i)
        display->stbStatus->setPanelText(i + 1, texts[std::size_t(i)]);
}

void frmControl::stbStatus_PanelClick(int16_t Panel) {
    const auto key = ui::panelKey(Panel);
    if (!key) return;
    const ui::frmDisplay* display = windowedDisplay(*this);
    int16_t code = int16_t(key->keyCode);
    int16_t shift = key->withLastShift && display ? display->LastShift : int16_t(0);
    HandleDisplayKey(code, shift);
}

}  // namespace zelmor
