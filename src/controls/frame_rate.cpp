// The frame-rate control: slider, rate text, Reverse Play and the nominal-rate keys.
// Every change of the rate text ends in UpdateFPS, which brings the slider, the direction,
// the device speed and the current file's stored rate into line with it.

#include <QAction>
#include <QLineEdit>
#include <QSlider>

#include "controls/playback_state.h"
#include "rules/rate_text.h"
#include "rules/slider_keys.h"
#include "core/frm_control.h"

namespace zelmor {

using namespace controls;

void frmControl::UpdateFPS() {
    const int m = AbsFPS(txtFrameRate->text());
    txtFrameRate->setText(normalizedRateText(txtFrameRate->text(), m));
    // A change of position runs the slider's change handling, with its own UpdateFPS, before
    // this one goes on; it rewrites the text in the slider's own form.
    sldFrameRate->setValue(positionForRateText(txtFrameRate->text(), m));
    const bool backward = isBackwardRate(txtFrameRate->text());
    if (backward != mnuReversePlay->isChecked()) {
        mnuReversePlay->setChecked(backward);
        if (isRunning(*this)) {
            StopFile();
            PlayFile();
        }
    }
    SetFrameRate();
    if (!mnuUseConstantSettings->isChecked() && state.CurrentIndex >= 0) {
        if (FileSettings* record = CurrentRecord()) record->setFrameRate(txtFrameRate->text());
    }
}

void frmControl::UpdateFPSandSTEP() {
    UpdateFPS();
    UpdateSTEP();
}

void frmControl::sldFrameRate_Scroll() {
    const int v = sldFrameRate->value();
    if (v == 0) {
        txtFrameRate->setText(QStringLiteral("0"));
        txtFrameRate->repaint();
        if (isPlaying(*this)) {
            bool cancel = false;
            mciControl_PauseClick(cancel);
        }
        UpdateFPS();
        UpdateStatusBar();
        return;
    }
    txtFrameRate->setText(rateTextForPosition(v));
    txtFrameRate->repaint();
    // Starts in the direction shown now; UpdateFPS restarts it if the direction changed.
    if (PlayingOnRateFocus && !isPlaying(*this)) {
        bool cancel = false;
        mciControl_PlayClick(cancel);
    }
    UpdateFPS();
    UpdateStatusBar();
}

void frmControl::sldFrameRate_Change() { sldFrameRate_Scroll(); }

void frmControl::sldFrameRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace && Shift == kShiftShift) {
        txtFrameRate->setText(nomFRtoText(state.NominalRate));
        UpdateFPS();
    }
}

void frmControl::sldFrameRate_GotFocus() {
    if (isPlaying(*this)) PlayingOnRateFocus = true;
}

void frmControl::sldFrameRate_LostFocus() { PlayingOnRateFocus = false; }

void frmControl::txtFrameRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace) {
        if (Shift == kShiftShift) sldFrameRate_KeyDown(KeyCode, Shift);
        return;
    }
    const SliderSteps steps{sldFrameRate->value(), sldFrameRate->minimum(), sldFrameRate->maximum(),
                            sldFrameRate->pageStep()};
    if (const auto target = sliderValueForKey(KeyCode, steps)) sldFrameRate->setValue(*target);
}

void frmControl::txtFrameRate_GotFocus() {
    if (isPlaying(*this)) PlayingOnRateFocus = true;
}

void frmControl::txtFrameRate_LostFocus() { PlayingOnRateFocus = false; }

void frmControl::txtFrameRate_MouseDown(int16_t, int16_t, float, float) { MouseReleased = false; }

void frmControl::txtFrameRate_MouseUp(int16_t, int16_t Shift, float, float) {
    if (MouseReleased) return;
    MouseReleased = true;
    if (Shift == kShiftShift) txtFrameRate_KeyDown(kKeySpace, Shift);
}

void frmControl::mnuReversePlay_Click() {
    if (txtFrameRate->text() != QLatin1String("0")) {
        mnuReversePlay->setChecked(!mnuReversePlay->isChecked());
        UpdateStatusBar();
    }
    // "0" becomes "-0", which UpdateFPS turns back into "0" with the check mark untouched.
    txtFrameRate->setText(reversedRateText(txtFrameRate->text()));
    UpdateFPS();
    if (isRunning(*this)) {
        StopFile();
        PlayFile();
    }
}

}  // namespace zelmor
