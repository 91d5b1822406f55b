// Step size and seek play: the step slider and text, the reset key and the Seek Play command.

#include "controls/step_control.h"

#include <QAction>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>

#include "controls/playback.h"
#include "playlist/records.h"
#include "rules/slider_keys.h"
#include "rules/step_rules.h"

namespace zelmor {

using namespace controls;

StepControl::StepControl(const StepWidgets& widgets, const ControlContext& context)
    : w_(widgets), c_(context) {}

QString StepControl::stepText() const { return w_.txtStepRate->text(); }

void StepControl::setStepText(const QString& text) { w_.txtStepRate->setText(text); }

bool StepControl::seekPlay() const { return w_.mnuSeekPlay->isChecked(); }

void StepControl::setSeekPlay(bool on) { w_.mnuSeekPlay->setChecked(on); }

void StepControl::setLength(int length) {
    w_.sldStepRate->setMaximum(length);
    w_.sldStepRate->setSingleStep(1);
    w_.sldStepRate->setPageStep(std::max(1, w_.sldStepRate->maximum() / 20));
}

void StepControl::UpdateSTEP() {
    const StepCorrection c = correctStepText(w_.txtStepRate->text(), c_.playback.length());
    w_.txtStepRate->setText(c.text);
    // The component's own Step and Back never run (the transport handlers cancel them), but
    // it is given the corrected size, never 0 or a negative one.
    c_.playback.setDeviceStepSize(std::max(1, stepValue(c.text)));
    if (c.checksSeekPlay) w_.mnuSeekPlay->setChecked(true);
    // A change of position runs the slider's change handling, with its own UpdateSTEP,
    // before this one stores the settings.
    w_.sldStepRate->setValue(stepValue(w_.txtStepRate->text()));
    if (FileSettings* record = c_.records.settingsRecord()) {
        record->StepSize = stepValue(w_.txtStepRate->text());
        record->SeekMode = w_.mnuSeekPlay->isChecked();
    }
}

void StepControl::sldStepRate_Scroll() {
    w_.txtStepRate->setText(QString::number(w_.sldStepRate->value()));
    w_.txtStepRate->repaint();
    UpdateSTEP();
    c_.statusChanged();
}

void StepControl::sldStepRate_Change() { sldStepRate_Scroll(); }

void StepControl::sldStepRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace && Shift == kShiftShift) {
        w_.txtStepRate->setText(QStringLiteral("1"));
        UpdateSTEP();
    }
}

void StepControl::txtStepRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace) {
        if (Shift == kShiftShift) sldStepRate_KeyDown(KeyCode, Shift);
        return;
    }
    QSlider* s = w_.sldStepRate;
    const SliderSteps steps{s->value(), s->minimum(), s->maximum(), s->pageStep()};
    if (const auto target = sliderValueForKey(KeyCode, steps)) s->setValue(*target);
}

void StepControl::txtStepRate_MouseDown(int16_t, int16_t, float, float) { c_.mouse.press(); }

void StepControl::txtStepRate_MouseUp(int16_t, int16_t Shift, float, float) {
    if (!c_.mouse.release()) return;
    if (Shift == kShiftShift) txtStepRate_KeyDown(kKeySpace, Shift);
}

void StepControl::mnuSeekPlay_Click() {
    w_.mnuSeekPlay->setChecked(!w_.mnuSeekPlay->isChecked());
    c_.statusChanged();
    if (stepValue(w_.txtStepRate->text()) > 1 && !w_.mnuSeekPlay->isChecked())
        w_.txtStepRate->setText(QStringLiteral("1"));
    UpdateSTEP();
    if (c_.playback.isRunning()) {
        c_.playback.StopFile();
        c_.playback.PlayFile();
    }
}

}  // namespace zelmor
