// Events that drive playback: the stepping timers' ticks, the device's completion and its
// periodic status update (which also resumes play once a resize of the windowed display has
// settled). UI thread only.

#include <QLabel>
#include <QLineEdit>

#include "controls/position_marks.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/timer.h"
#include "platform/toolkit/twips.h"
#include "rules/playback_math.h"

namespace zelmor {

namespace {
int roundedFrame(double frame) { return core::saturateInt32(core::roundHalfEven(frame)); }
bool deviceOpen() {
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    return engine && engine->isOpen();
}
}  // namespace

void Transport::timPlay_Timer() {
    if (w_.timPlay->Interval() == 0) return;
    // The video was closed under a running timer (the selection emptied, the window
    // closed): stepping ends instead of seeking a closed device at every tick.
    if (!deviceOpen()) return StopFile();
    const int value = marks_->position();
    if (value < marks_->selStart() + marks_->selLength()) {
        const double step = core::leadingNumber(step_->stepText());
        w_.mciControl->Stride = roundedFrame(step);
        setTickRepeat(false);
        SeekFrame(roundedFrame(value + step));
    } else {
        StopFile();
        PlayFile();
    }
}

void Transport::timReversePlay_Timer() {
    if (w_.timReversePlay->Interval() == 0) return;
    if (!deviceOpen()) return StopFile();
    const int value = marks_->position();
    if (marks_->selStart() < value) {
        const double step = core::leadingNumber(step_->stepText());
        w_.mciControl->Stride = -roundedFrame(step);
        setTickRepeat(true);
        SeekFrame(roundedFrame(value - step));
    } else {
        StopFile();
        PlayFile();
    }
}

void Transport::setTickRepeat(bool reverse) {
    if (const int repeat = repeatStart(reverse); repeat >= 0) w_.mciControl->Repeat = repeat;
}

void Transport::mciControl_Done(int16_t NotifyCode) {
    if (w_.timPlay->Interval() == 0 && w_.timReversePlay->Interval() == 0) SetPlayButton(false);
    if (w_.mciControl->mode() == media::kModePlay) SetPlayButton(true);
    if (NotifyCode == 1) PlayFile();
}

void Transport::FollowDevicePosition() {
    if (w_.mciControl->updateInterval() > 0 && deviceOpen()) marks_->ShowDevicePosition();
}

void Transport::mciControl_StatusUpdate() {
    marks_->ShowDevicePosition();
    if (!ResumeAfterResize) return;

    // The stored size is 16-bit twips; larger windows are held at the top of that range, so
    // the comparison still sees the size settle.
    const toolkit::FormGeometry g(links_.LoadDisplay());
    const int16_t width = static_cast<int16_t>(core::saturateInt16(core::roundHalfEven(g.Width())));
    const int16_t height =
        static_cast<int16_t>(core::saturateInt16(core::roundHalfEven(g.Height())));
    if (LastDisplayWidth == width && LastDisplayHeight == height) {
        ResumeAfterResize = false;
        PlayFile();
    } else {
        LastDisplayWidth = width;
        LastDisplayHeight = height;
    }
}

}  // namespace zelmor
