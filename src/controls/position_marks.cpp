// The position slider and the in and out marks. The marked range is the slider's selection
// (in mark = start, out mark = start + length, frames). While the user drags, the media
// control's status updates are off, so that they do not pull the thumb back.

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/range_slider.h"
#include "rules/mark_rules.h"
#include "rules/slider_keys.h"

namespace zelmor {

using namespace controls;

namespace {

void applyRange(toolkit::RangeSlider* slider, QPushButton* button, const MarkedRange& range) {
    slider->setSelStart(range.selStart);
    slider->setSelLength(range.selLength);
    button->setText(range.caption);
}

// A device play runs to the frame it was given when it started. When the mark that ends it
// (the out mark forwards, the in mark backwards) moves, it restarts from where it stands, so
// that it stops at the new mark, or moves on at once when it is past it.
void restartForNewEnd(frmControl& f, int oldEnd, int newEnd) {
    if (oldEnd == newEnd || f.mciControl->mode() != media::kModePlay) return;
    f.StopFile();
    f.PlayFile();
}

}  // namespace

void frmControl::sldFrames_Scroll() {
    mciControl->setUpdateInterval(0);
    SeekFrame(sldFrames->value());
    // The label follows the thumb even where the seek was held at a mark.
    lblCurrentFrame->setText(QString::number(sldFrames->value()));
    lblCurrentFrame->repaint();
}

void frmControl::sldFrames_Change() { mciControl->setUpdateInterval(state.StatusInterval); }

void frmControl::sldFrames_KeyUp(int16_t KeyCode, int16_t) {
    // Only the keys that move the slider (Page Up .. Down: 33 to 40) end a keyboard move; the
    // release of a modifier or of a menu shortcut's letter must not seek, which would stop a
    // running play at a frame the status update reported up to 200 ms ago.
    if (KeyCode < toolkit::kVkPrior || KeyCode > toolkit::kVkDown) return;
    mciControl->setUpdateInterval(0);
    SeekFrame(sldFrames->value());
    mciControl->setUpdateInterval(state.StatusInterval);
}

void frmControl::cmdIN_KeyUp(int16_t KeyCode, int16_t Shift) {
    // A mark set while the device plays goes at the frame shown, not at the last update's.
    if (mciControl->mode() == media::kModePlay) FollowDevicePosition();
    const int oldIn = sldFrames->SelStart();
    if (const auto range = inMarkForKey(KeyCode, Shift, sldFrames->value(), sldFrames->SelStart(),
                                        sldFrames->SelLength()))
        applyRange(sldFrames, cmdIN, *range);
    UpdateStatusBar();
    // Marks are stored for the current file whatever the constant-settings switch says.
    if (state.CurrentIndex >= 0) {
        if (FileSettings* record = CurrentRecord()) record->InFrame = sldFrames->SelStart();
    }
    if (rate_->reversePlay()) restartForNewEnd(*this, oldIn, sldFrames->SelStart());
}

void frmControl::cmdOUT_KeyUp(int16_t KeyCode, int16_t Shift) {
    if (mciControl->mode() == media::kModePlay) FollowDevicePosition();
    const int oldOut = sldFrames->SelStart() + sldFrames->SelLength();
    if (const auto range = outMarkForKey(KeyCode, Shift, sldFrames->value(), sldFrames->SelStart(),
                                         mciControl->length()))
        applyRange(sldFrames, cmdOUT, *range);
    UpdateStatusBar();
    const int out = sldFrames->SelStart() + sldFrames->SelLength();
    if (state.CurrentIndex >= 0) {
        if (FileSettings* record = CurrentRecord()) record->OutFrame = out;
    }
    if (!rate_->reversePlay()) restartForNewEnd(*this, oldOut, out);
}

void frmControl::cmdIN_MouseDown(int16_t, int16_t, float, float) { state.MouseReleased = false; }

void frmControl::cmdIN_MouseUp(int16_t, int16_t Shift, float, float) {
    if (state.MouseReleased) return;
    state.MouseReleased = true;
    cmdIN_KeyUp(kKeySpace, Shift);
}

void frmControl::cmdOUT_MouseDown(int16_t, int16_t, float, float) { state.MouseReleased = false; }

void frmControl::cmdOUT_MouseUp(int16_t, int16_t Shift, float, float) {
    if (state.MouseReleased) return;
    state.MouseReleased = true;
    cmdOUT_KeyUp(kKeySpace, Shift);
}

}  // namespace zelmor
