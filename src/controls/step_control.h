#pragma once
// Step size and seek play: the step slider and box, the reset key and the Seek Play command.
// A step above 1 always switches seek play on; switching seek play off brings the step back
// to 1. Step sizes are frames. Setting the slider's value runs its change handler
// (sldStepRate_Change) before the setter returns. UI thread only.

#include <QString>
#include <cstdint>

#include "controls/control_context.h"

class QAction;
class QLabel;
class QLineEdit;
class QSlider;

namespace zelmor {

struct StepWidgets {
    QLineEdit* txtStepRate = nullptr;  // locked step text
    QLabel* lblStep = nullptr;
    QLabel* Label3 = nullptr;
    QSlider* sldStepRate = nullptr;  // 1 .. the video's length
    QLabel* Label4 = nullptr;
    QAction* mnuSeekPlay = nullptr;
};

class StepControl {
  public:
    StepControl(const StepWidgets& widgets, const controls::ControlContext& context);

    void UpdateSTEP();
    void sldStepRate_Scroll();
    void sldStepRate_Change();
    void sldStepRate_KeyDown(int16_t KeyCode, int16_t Shift);
    void txtStepRate_KeyDown(int16_t KeyCode, int16_t Shift);
    void txtStepRate_MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void txtStepRate_MouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void mnuSeekPlay_Click();

    // The step text shown (frames).
    QString stepText() const;
    // Shows a step text without running UpdateSTEP (the caller runs it when it is done).
    void setStepText(const QString& text);
    // A video of `length` frames is open: the slider runs from 1 to it, in steps of 1 and of
    // a twentieth of it.
    void setLength(int length);
    // Seek Play is checked.
    bool seekPlay() const;
    // Sets the Seek Play mark only; no handler runs (the step is not changed).
    void setSeekPlay(bool on);

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const StepWidgets& widgets() const { return w_; }

  private:
    StepWidgets w_;
    controls::ControlContext c_;
};

}  // namespace zelmor
