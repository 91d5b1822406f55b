#pragma once
// The frame-rate control: the rate box, its slider and the Reverse Play command. Every change
// of the rate text ends in UpdateFPS, which brings the slider, the direction, the device speed
// and the current file's stored rate into line with it. Setting the slider's value runs its
// change handler (sldFrameRate_Change) before the setter returns. UI thread only.

#include <QString>
#include <cstdint>

#include "controls/control_context.h"

class QAction;
class QLabel;
class QLineEdit;
class QSlider;

namespace zelmor {

struct RateWidgets {
    QLineEdit* txtFrameRate = nullptr;  // locked rate text
    QLabel* lblPlaySpeed = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* sldFrameRate = nullptr;  // -90 .. 90
    QLabel* Label2 = nullptr;
    QAction* mnuReversePlay = nullptr;  // checked: backwards
};

class RateControl {
  public:
    RateControl(const RateWidgets& widgets, const controls::ControlContext& context);

    void UpdateFPS();
    void sldFrameRate_Scroll();
    void sldFrameRate_Change();
    void sldFrameRate_KeyDown(int16_t KeyCode, int16_t Shift);
    void sldFrameRate_GotFocus();
    void sldFrameRate_LostFocus();
    void txtFrameRate_KeyDown(int16_t KeyCode, int16_t Shift);
    void txtFrameRate_GotFocus();
    void txtFrameRate_LostFocus();
    void txtFrameRate_MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void txtFrameRate_MouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void mnuReversePlay_Click();

    // The rate text shown (frames per second, "/" seconds per frame, "-" backwards).
    QString rateText() const;
    // Shows a rate text without running UpdateFPS (the caller runs it when it is done).
    void setRateText(const QString& text);
    // Reverse Play is checked.
    bool reversePlay() const;
    // The control had the focus while the video played: a move of the slider plays on.
    bool PlayingOnRateFocus() const { return playingOnRateFocus_; }
    void setPlayingOnRateFocus(bool on) { playingOnRateFocus_ = on; }

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const RateWidgets& widgets() const { return w_; }

  private:
    RateWidgets w_;
    controls::ControlContext c_;
    bool playingOnRateFocus_ = false;
};

}  // namespace zelmor
