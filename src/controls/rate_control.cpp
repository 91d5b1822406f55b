// The frame-rate control: slider, rate text, Reverse Play and the nominal-rate keys.

#include "controls/rate_control.h"

#include <QAction>
#include <QLineEdit>
#include <QSlider>

#include "controls/playback.h"
#include "playlist/records.h"
#include "rules/playback_math.h"
#include "rules/rate_text.h"
#include "rules/slider_keys.h"

namespace zelmor {

using namespace controls;

RateControl::RateControl(const RateWidgets& widgets, const ControlContext& context)
    : w_(widgets), c_(context) {}

QString RateControl::rateText() const { return w_.txtFrameRate->text(); }

void RateControl::setRateText(const QString& text) { w_.txtFrameRate->setText(text); }

bool RateControl::reversePlay() const { return w_.mnuReversePlay->isChecked(); }

// The text leads and the slider follows. When the slider's position changes, a nested run has
// already set the check mark, restarted play if needed and stored its rate, so the code after it
// works from the text as it then stands.
void RateControl::UpdateFPS() {
    QLineEdit* txtFrameRate = w_.txtFrameRate;
    const int m = core::AbsFPS(txtFrameRate->text());
    txtFrameRate->setText(normalizedRateText(txtFrameRate->text(), m));
    // A change of position runs the slider's change handling, with its own UpdateFPS, before
    // this one goes on; it rewrites the text in the slider's own form.
    w_.sldFrameRate->setValue(positionForRateText(txtFrameRate->text(), m));
    // Read again from the box, since the slider's change handling may have rewritten the text. If
    // a nested run already turned the direction, the mark matches here and play is not restarted a
    // second time.
    const bool backward = isBackwardRate(txtFrameRate->text());
    if (backward != w_.mnuReversePlay->isChecked()) {
        w_.mnuReversePlay->setChecked(backward);
        if (c_.playback.isRunning()) {
            c_.playback.StopFile();
            c_.playback.PlayFile();
        }
    }
    c_.playback.SetFrameRate();
    // Stored last, so the record gets the settled text; with no settings record nothing is kept.
    if (FileSettings* record = c_.records.settingsRecord())
        record->setFrameRate(txtFrameRate->text());
}

// Position 0 pauses a playing video. The nesting with UpdateFPS ends once the position worked out
// from the text equals the slider's value, because Qt then signals no change.
void RateControl::sldFrameRate_Scroll() {
    const int v = w_.sldFrameRate->value();
    if (v == 0) {
        w_.txtFrameRate->setText(QStringLiteral("0"));
        // Draws the new text at once instead of waiting for the event loop, as the calls below run
        // synchronously.
        w_.txtFrameRate->repaint();
        if (c_.playback.isPlaying()) {
            bool cancel = false;
            c_.playback.mciControl_PauseClick(cancel);
        }
        UpdateFPS();
        c_.statusChanged();
        return;
    }
    w_.txtFrameRate->setText(rateTextForPosition(v));
    w_.txtFrameRate->repaint();
    // Starts in the direction shown now; UpdateFPS restarts it if the direction changed.
    if (playingOnRateFocus_ && !c_.playback.isPlaying()) {
        bool cancel = false;
        c_.playback.mciControl_PlayClick(cancel);
    }
    UpdateFPS();
    c_.statusChanged();
}

void RateControl::sldFrameRate_Change() { sldFrameRate_Scroll(); }

void RateControl::sldFrameRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    if (KeyCode == kKeySpace && Shift == kShiftShift) {
        w_.txtFrameRate->setText(core::nomFRtoText(c_.playback.openVideo().NominalRate));
        UpdateFPS();
    }
}

// Only sets the flag. It survives the pause at position 0, so moving the slider off 0 while the
// focus stays resumes play.
void RateControl::sldFrameRate_GotFocus() {
    if (c_.playback.isPlaying()) playingOnRateFocus_ = true;
}

void RateControl::sldFrameRate_LostFocus() { playingOnRateFocus_ = false; }

void RateControl::txtFrameRate_KeyDown(int16_t KeyCode, int16_t Shift) {
    // Space never moves the slider: with exactly Shift it restores the nominal rate, otherwise it
    // is swallowed.
    if (KeyCode == kKeySpace) {
        if (Shift == kShiftShift) sldFrameRate_KeyDown(KeyCode, Shift);
        return;
    }
    QSlider* s = w_.sldFrameRate;
    const SliderSteps steps{s->value(), s->minimum(), s->maximum(), s->pageStep()};
    // Only the slider is moved; its change handler then writes the text and runs UpdateFPS.
    if (const auto target = sliderValueForKey(KeyCode, steps)) s->setValue(*target);
}

void RateControl::txtFrameRate_GotFocus() {
    if (c_.playback.isPlaying()) playingOnRateFocus_ = true;
}

void RateControl::txtFrameRate_LostFocus() { playingOnRateFocus_ = false; }

void RateControl::txtFrameRate_MouseDown(int16_t, int16_t, float, float) { c_.mouse.press(); }

void RateControl::txtFrameRate_MouseUp(int16_t, int16_t Shift, float, float) {
    if (!c_.mouse.release()) return;
    // A Shift+click is handled as Shift+Space.
    if (Shift == kShiftShift) txtFrameRate_KeyDown(kKeySpace, Shift);
}

void RateControl::mnuReversePlay_Click() {
    if (w_.txtFrameRate->text() != QLatin1String("0")) {
        // Flipped before UpdateFPS so that mark and reversed text agree there; the restart is then
        // left to the end of this handler.
        w_.mnuReversePlay->setChecked(!w_.mnuReversePlay->isChecked());
        c_.statusChanged();
    }
    // "0" becomes "-0", which UpdateFPS turns back into "0" with the check mark untouched.
    w_.txtFrameRate->setText(reversedRateText(w_.txtFrameRate->text()));
    UpdateFPS();
    if (c_.playback.isRunning()) {
        c_.playback.StopFile();
        c_.playback.PlayFile();
    }
}

}  // namespace zelmor
