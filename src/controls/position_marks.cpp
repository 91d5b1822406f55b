// The position slider and the in and out marks.

#include "controls/position_marks.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "controls/playback.h"
#include "controls/rate_control.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/range_slider.h"
#include "playlist/records.h"
#include "rules/mark_rules.h"
#include "rules/playback_math.h"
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
void restartForNewEnd(controls::Playback& playback, int oldEnd, int newEnd) {
    if (oldEnd == newEnd || !playback.devicePlaying()) return;
    playback.StopFile();
    playback.PlayFile();
}

}  // namespace

PositionMarks::PositionMarks(const MarksWidgets& widgets, const ControlContext& context,
                             const RateControl& rate)
    : w_(widgets), c_(context), rate_(rate) {}

int PositionMarks::position() const { return w_.sldFrames->value(); }
int PositionMarks::selStart() const { return w_.sldFrames->SelStart(); }
int PositionMarks::selLength() const { return w_.sldFrames->SelLength(); }
void PositionMarks::setPosition(int frame) { w_.sldFrames->setValue(frame); }

void PositionMarks::sldFrames_Scroll() {
    c_.playback.pauseStatusUpdates();
    c_.playback.SeekFrame(w_.sldFrames->value());
    // The label follows the thumb even where the seek was held at a mark.
    w_.lblCurrentFrame->setText(QString::number(w_.sldFrames->value()));
    w_.lblCurrentFrame->repaint();
}

void PositionMarks::sldFrames_Change() { c_.playback.resumeStatusUpdates(); }

void PositionMarks::sldFrames_KeyUp(int16_t KeyCode, int16_t) {
    // Only the keys that move the slider (Page Up .. Down: 33 to 40) end a keyboard move; the
    // release of a modifier or of a menu shortcut's letter must not seek, which would stop a
    // running play at a frame the status update reported up to 200 ms ago.
    if (KeyCode < toolkit::kVkPrior || KeyCode > toolkit::kVkDown) return;
    c_.playback.pauseStatusUpdates();
    c_.playback.SeekFrame(w_.sldFrames->value());
    c_.playback.resumeStatusUpdates();
}

void PositionMarks::cmdIN_KeyUp(int16_t KeyCode, int16_t Shift) {
    // A mark set while the device plays goes at the frame shown, not at the last update's.
    if (c_.playback.devicePlaying()) c_.playback.FollowDevicePosition();
    const int oldIn = w_.sldFrames->SelStart();
    if (const auto range = inMarkForKey(KeyCode, Shift, w_.sldFrames->value(),
                                        w_.sldFrames->SelStart(), w_.sldFrames->SelLength()))
        applyRange(w_.sldFrames, w_.cmdIN, *range);
    c_.statusChanged();
    // Marks are stored for the current file whatever the constant-settings switch says.
    if (FileSettings* record = c_.records.CurrentRecord())
        record->InFrame = w_.sldFrames->SelStart();
    if (rate_.reversePlay()) restartForNewEnd(c_.playback, oldIn, w_.sldFrames->SelStart());
}

void PositionMarks::cmdOUT_KeyUp(int16_t KeyCode, int16_t Shift) {
    if (c_.playback.devicePlaying()) c_.playback.FollowDevicePosition();
    const int oldOut = w_.sldFrames->SelStart() + w_.sldFrames->SelLength();
    if (const auto range = outMarkForKey(KeyCode, Shift, w_.sldFrames->value(),
                                         w_.sldFrames->SelStart(), c_.playback.length()))
        applyRange(w_.sldFrames, w_.cmdOUT, *range);
    c_.statusChanged();
    const int out = w_.sldFrames->SelStart() + w_.sldFrames->SelLength();
    if (FileSettings* record = c_.records.CurrentRecord()) record->OutFrame = out;
    if (!rate_.reversePlay()) restartForNewEnd(c_.playback, oldOut, out);
}

void PositionMarks::cmdIN_MouseDown(int16_t, int16_t, float, float) { c_.mouse.press(); }

void PositionMarks::cmdIN_MouseUp(int16_t, int16_t Shift, float, float) {
    if (!c_.mouse.release()) return;
    cmdIN_KeyUp(kKeySpace, Shift);
}

void PositionMarks::cmdOUT_MouseDown(int16_t, int16_t, float, float) { c_.mouse.press(); }

void PositionMarks::cmdOUT_MouseUp(int16_t, int16_t Shift, float, float) {
    if (!c_.mouse.release()) return;
    cmdOUT_KeyUp(kKeySpace, Shift);
}

void PositionMarks::ResetControls() {
    toolkit::RangeSlider* sldFrames = w_.sldFrames;
    sldFrames->setEnabled(false);
    sldFrames->setMinimum(0);
    sldFrames->setMaximum(1);
    sldFrames->setSelStart(0);
    sldFrames->setSelLength(1);
    sldFrames->setValue(0);
    sldFrames->setSmallChange(1);
    sldFrames->setTickFrequency(1);
    w_.cmdIN->setText(QStringLiteral("0 <- IN"));
    w_.cmdOUT->setText(QStringLiteral("OUT -> 0"));
    w_.lblCurrentFrame->setText(QStringLiteral("0"));
    w_.lblLastFrame->setText(QStringLiteral("0"));
}

void PositionMarks::EnablePositionSlider() { w_.sldFrames->setEnabled(true); }

void PositionMarks::ShowDevicePosition() {
    const int position = c_.playback.devicePosition();
    if (position != w_.sldFrames->value()) {
        w_.sldFrames->setValue(position);
        w_.sldFrames->repaint();
    }
    if (core::leadingNumber(w_.lblCurrentFrame->text()) != position) {
        w_.lblCurrentFrame->setText(QString::number(position));
        w_.lblCurrentFrame->repaint();
    }
}

void PositionMarks::setLength(int length) {
    w_.sldFrames->setMinimum(0);
    w_.sldFrames->setMaximum(length);
    w_.sldFrames->ClearSel();
}

// Stored marks are held within the video: a mark beyond its end (the file changed since the
// marks were stored) or an out mark before the in mark would leave a range that playback can
// never reach the end of.
void PositionMarks::takeStoredMarks(FileSettings& record, int length) {
    toolkit::RangeSlider* sldFrames = w_.sldFrames;
    if (record.InFrame < 1) {
        sldFrames->setSelStart(0);
        record.InFrame = 0;
    } else {
        record.InFrame = std::min(record.InFrame, length);
        sldFrames->setSelStart(record.InFrame);
    }
    if (record.OutFrame < 1) {
        sldFrames->setSelLength(length - sldFrames->SelStart());
        record.OutFrame = sldFrames->SelStart() + sldFrames->SelLength();
    } else {
        record.OutFrame = std::clamp(record.OutFrame, sldFrames->SelStart(), length);
        sldFrames->setSelLength(record.OutFrame - sldFrames->SelStart());
    }
}

void PositionMarks::showOpenedMarks(int length) {
    toolkit::RangeSlider* sldFrames = w_.sldFrames;
    sldFrames->setSmallChange(1);
    sldFrames->setLargeChange(std::max(1, sldFrames->maximum() / 20));
    sldFrames->setTickFrequency(sldFrames->maximum() / 50 + 1);
    const int in = sldFrames->SelStart();
    const int out = in + sldFrames->SelLength();
    w_.cmdIN->setText(core::signPositionText(in) + QStringLiteral(" <- IN"));
    w_.cmdOUT->setText(QStringLiteral("OUT -> ") + core::signPositionText(out));
    w_.lblLastFrame->setText(core::signPositionText(length));
}

}  // namespace zelmor
