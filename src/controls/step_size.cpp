// Step size and seek play: the step slider and text, the reset key and the Seek Play
// command. A step above 1 always switches seek play on; switching seek play off brings the
// step back to 1. Step sizes are frames.

#include <QAction>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>

#include "controls/playback_state.h"
#include "rules/slider_keys.h"
#include "rules/step_rules.h"
#include "core/frm_control.h"
#include "platform/media/mci.h"

namespace zelmor {

using namespace controls;

void frmControl::UpdateSTEP() {
    const StepCorrection c = correctStepText(txtStepRate->text(), mciControl->length());
    txtStepRate->setText(c.text);
    // The component's own Step and Back never run (the transport handlers cancel them), but
    // it is given the corrected size, never 0 or a negative one.
    mciControl->Frames = std::max(1, stepValue(c.text));
    if (c.checksSeekPlay) mnuSeekPlay->setChecked(true);
    // A change of position runs the slider's change handling, with its own UpdateSTEP,
    // before this one stores the settings.
    sldStepRate->setValue(stepValue(txtStepRate->text()));
    if (!mnuUseConstantSettings->isChecked() && state.CurrentIndex >= 0) {
        if (FileSettings* record = CurrentRecord()) {
            record->StepSize = stepValue(txtStepRate->text());
            record->SeekMode = mnuSeekPlay->isChecked();
        }
    }
}

void frmControl::sldStepRate_Scroll() {
    txtStepRate->setText(QString::number(sldStepRate->value()));
    txtStepRate->repaint();
    UpdateSTEP();
    UpdateStatusBar();
}

void frmControl::sldStepRate_Change() { sldStepRate_Scroll(); }

void frmControl::sldStepRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace && Shift == kShiftShift) {
        txtStepRate->setText(QStringLiteral("1"));
        UpdateSTEP();
    }
}

void frmControl::txtStepRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace) {
        if (Shift == kShiftShift) sldStepRate_KeyDown(KeyCode, Shift);
        return;
    }
    const SliderSteps steps{sldStepRate->value(), sldStepRate->minimum(), sldStepRate->maximum(),
                            sldStepRate->pageStep()};
    if (const auto target = sliderValueForKey(KeyCode, steps)) sldStepRate->setValue(*target);
}

void frmControl::txtStepRate_MouseDown(int16_t, int16_t, float, float) { MouseReleased = false; }

void frmControl::txtStepRate_MouseUp(int16_t, int16_t Shift, float, float) {
    if (MouseReleased) return;
    MouseReleased = true;
    if (Shift == kShiftShift) txtStepRate_KeyDown(kKeySpace, Shift);
}

void frmControl::mnuSeekPlay_Click() {
    mnuSeekPlay->setChecked(!mnuSeekPlay->isChecked());
    UpdateStatusBar();
    if (stepValue(txtStepRate->text()) > 1 && !mnuSeekPlay->isChecked())
        txtStepRate->setText(QStringLiteral("1"));
    UpdateSTEP();
    if (isRunning(*this)) {
        StopFile();
        PlayFile();
    }
}

}  // namespace zelmor
