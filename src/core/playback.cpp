// The playback engine: device play of the marked range, stepping play by the two timers,
// and what happens at the end of the range. Frames are display indexes; intervals are
// milliseconds; device speeds thousandths of normal. UI thread only.

#include <QAction>
#include <QLineEdit>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/timer.h"
#include "rules/playback_math.h"

namespace zelmor {

namespace {

bool deviceOpen() {
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    return engine && engine->isOpen();
}

int selectedCount(const toolkit::FileList& list) {
    int n = 0;
    for (int i = 0; i < list.ListCount(); ++i) n += list.Selected(i) ? 1 : 0;
    return n;
}

}  // namespace

void frmControl::PlayFile() {
    bool reverse = rate_->reversePlay();
    const int position = mciControl->position();
    // At the mark that ends the range, or past it: a device that went on beyond a mark
    // moved behind it is at the end too, rather than resumed against the direction of play.
    const bool endReached = reverse ? position <= marks_->selStart()
                                    : position >= marks_->selStart() + marks_->selLength();
    int from = 0;
    if (endReached) {
        int next = -1;
        if (mnuSequenceFiles->isChecked() && selectedCount(*lstFiles) > 1) {
            next = GetNextSelectedFile(static_cast<int16_t>(state.CurrentIndex + 1));
            if (next == -1) {
                if (!mnuLoopFiles->isChecked()) return StopFile();
                next = GetNextSelectedFile(0);
            }
        } else {
            if (!mnuLoopFiles->isChecked()) return StopFile();
            next = state.CurrentIndex;
        }
        if (next == -1) return;
        if (next != state.CurrentIndex) {
            state.CurrentIndex = static_cast<int16_t>(next);
            OpenFile();
            // The new file's own rate text gives the direction of its play.
            reverse = rate_->reversePlay();
        }
        const int in = marks_->selStart();
        from = reverse ? in + marks_->selLength() : in;
    } else {
        from = marks_->position();
    }
    const int in = marks_->selStart();
    const int to = reverse ? in : in + marks_->selLength();
    PlayCurrentFile(reverse ? QStringLiteral("reverse") : QStringLiteral("forward"), from, to);
}

void frmControl::StopFile() {
    const bool devicePlayed = mciControl->mode() == media::kModePlay;
    if (devicePlayed) mciControl->setCommand(QStringLiteral("stop"));
    timReversePlay->setInterval(0);
    timPlay->setInterval(0);
    SetPlayButton(false);
    mciControl->setAutoEnable(true);
    // A resize that halted the device no longer resumes it: stopped means stopped, also
    // once the window has settled or another file is open.
    state.ResumeAfterResize = false;
    // A play resumed next (a change of direction or mode) goes on from where the device
    // stopped.
    if (devicePlayed) FollowDevicePosition();
}

void frmControl::PlayCurrentFile(const QString& direction, int32_t fromframe, int32_t toframe) {
    // Nothing plays without an open device (a failed open leaves it closed) or at the rate
    // "0", which has no frame period: the player stays stopped.
    if (!deviceOpen() || AbsFPS(rate_->rateText()) == 0) return StopFile();

    const QString dir = direction.toLower();
    SetPlayButton(true);
    if (core::leadingNumber(step_->stepText()) != 1.0 || step_->seekPlay()) {
        ButtonsToManual();
        SeekFrame(fromframe);
        const int m = AbsFPS(rate_->rateText());
        const int interval = static_cast<int>(core::roundHalfEven(1000.0f / static_cast<float>(m)));
        // At most one stepping timer runs.
        toolkit::Timer* running = dir == QLatin1String("forward") ? timPlay : timReversePlay;
        toolkit::Timer* other = running == timPlay ? timReversePlay : timPlay;
        other->setInterval(0);
        running->setInterval(interval);
        SetFrameRate();
    } else {
        SetFrameRate();
        mciControl->From = fromframe;
        mciControl->To = toframe;
        mciControl->setCommand(QStringLiteral("play"));
    }
}

void frmControl::SeekFrame(int32_t framenum) {
    const int in = marks_->selStart();
    const int out = in + marks_->selLength();
    if (framenum < in)
        framenum = in;
    else if (framenum > out)
        framenum = out;
    mciControl->To = framenum;
    mciControl->setCommand(QStringLiteral("seek"));
    // The next tick or step moves on from this frame.
    FollowDevicePosition();
}

void frmControl::SetFrameRate() {
    const double fps = core::framesPerSecond(rate_->rateText());
    // A device that failed to open is closed even though a file was open before it.
    if (!state.DeviceClosed && deviceOpen()) {
        media::mciExecute(QStringLiteral("set ") + state.CurrentAlias + QStringLiteral(" speed ") +
                          core::signPositionText(core::deviceSpeed(fps, state.NominalRate)));
    }
    if (fps <= 0.0) {
        // The rate "0" has no frame period: running stepping pauses.
        if (timPlay->Interval() > 0 || timReversePlay->Interval() > 0) StopFile();
        return;
    }
    const int interval = core::frameIntervalMs(fps);
    if (timPlay->Interval() > 0) timPlay->setInterval(interval);
    if (timReversePlay->Interval() > 0) timReversePlay->setInterval(interval);
}

int16_t frmControl::AbsFPS(const QString& fpstext) {
    return static_cast<int16_t>(core::AbsFPS(fpstext));
}

bool frmControl::isPlaying() { return mciControl->pauseVisible(); }

bool frmControl::isRunning() {
    return timPlay->Interval() != 0 || timReversePlay->Interval() != 0 ||
           mciControl->mode() == media::kModePlay;
}

media::MciControl& frmControl::device() { return *mciControl; }

void frmControl::UpdateFPSandSTEP() {
    rate_->UpdateFPS();
    step_->UpdateSTEP();
}

void frmControl::SetPlayButton(bool playmode) {
    mciControl->setPlayVisible(!playmode);
    mciControl->setPauseVisible(playmode);
    mciControl->Refresh();
}

void frmControl::ButtonsToManual() {
    mciControl->setAutoEnable(false);
    mciControl->setPauseEnabled(true);
    mciControl->setPlayEnabled(false);
    mciControl->setPrevEnabled(true);
    mciControl->setNextEnabled(true);
    mciControl->setBackEnabled(true);
    mciControl->setStepEnabled(true);
}

}  // namespace zelmor
