#pragma once
// The position slider and the in and out marks. The marked range is the slider's selection
// (in mark = start, out mark = start + length, frames). While the user drags, the media
// control's status updates are off, so that they do not pull the thumb back. Setting the
// slider's value runs its change handler (sldFrames_Change) before the setter returns.
// UI thread only.

#include <cstdint>

#include "controls/control_context.h"

class QLabel;
class QPushButton;

namespace zelmor {

class RateControl;
struct FileSettings;

namespace toolkit {
class RangeSlider;
}

struct MarksWidgets {
    toolkit::RangeSlider* sldFrames = nullptr;  // position; selection = marked range
    QLabel* lblFirstFrame = nullptr;
    QLabel* lblCurrentFrame = nullptr;
    QLabel* lblLastFrame = nullptr;
    QPushButton* cmdIN = nullptr;
    QPushButton* cmdOUT = nullptr;
};

class PositionMarks {
  public:
    // `rate` tells the direction of play (the mark that ends a play).
    PositionMarks(const MarksWidgets& widgets, const controls::ControlContext& context,
                  const RateControl& rate);

    void sldFrames_Scroll();
    void sldFrames_Change();
    void sldFrames_KeyUp(int16_t KeyCode, int16_t Shift);
    void cmdIN_KeyUp(int16_t KeyCode, int16_t Shift);
    void cmdOUT_KeyUp(int16_t KeyCode, int16_t Shift);
    void cmdIN_MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void cmdIN_MouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void cmdOUT_MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void cmdOUT_MouseUp(int16_t Button, int16_t Shift, float x, float Y);

    // No video: a disabled slider over 0 .. 1, marks and labels at 0.
    void ResetControls();
    void EnablePositionSlider();
    // The slider and lblCurrentFrame take the device position (frames).
    void ShowDevicePosition();

    // Opening a video of `length` frames, in three steps that OpenFile runs in its order:
    // the slider's range with no selection; the stored marks of `record`, held within the
    // video and written back; the slider's steps, the mark captions and lblLastFrame.
    void setLength(int length);
    void takeStoredMarks(FileSettings& record, int length);
    void showOpenedMarks(int length);

    int position() const;   // the slider's value (frames)
    int selStart() const;   // the in mark
    int selLength() const;  // out mark = selStart + selLength
    // Moves the slider; its change handler runs before this returns.
    void setPosition(int frame);

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const MarksWidgets& widgets() const { return w_; }

  private:
    MarksWidgets w_;
    controls::ControlContext c_;
    const RateControl& rate_;
};

}  // namespace zelmor
