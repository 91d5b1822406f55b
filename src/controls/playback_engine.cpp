// The playback engine: device play of the marked range, stepping play by the two timers,
// and what happens at the end of the range. Frames are display indexes; intervals are
// milliseconds; the device speed is an exact ratio to the nominal rate. UI thread only.

#include <QAction>
#include <QLineEdit>

#include "controls/position_marks.h"
#include "controls/rate_control.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/timer.h"
#include "playlist/play_list.h"
#include "rules/playback_math.h"

namespace zelmor {

Transport::Transport(const TransportWidgets& widgets, Records& records, PlayList& playlist,
                     TransportLinks links)
    : w_(widgets), records_(records), playlist_(playlist), links_(std::move(links)) {}

void Transport::attach(const RateControl& rate, const StepControl& step, PositionMarks& marks) {
    rate_ = &rate;
    step_ = &step;
    marks_ = &marks;
}

namespace {

bool deviceOpen() {
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    return engine && engine->isOpen();
}

}  // namespace

void Transport::PlayFile() {
    bool reverse = rate_->reversePlay();
    const int position = w_.mciControl->position();
    // At the mark that ends the range, or past it: a device that went on beyond a mark
    // moved behind it is at the end too, rather than resumed against the direction of play.
    const bool endReached = reverse ? position <= marks_->selStart()
                                    : position >= marks_->selStart() + marks_->selLength();
    int from = 0;
    if (endReached) {
        const std::optional<int> entry = entryAtEnd();
        if (!entry) return StopFile();
        const int next = *entry;
        if (next == -1) return;
        if (next != playlist_.currentIndex()) {
            playlist_.setCurrentIndex(static_cast<int16_t>(next));
            links_.OpenFile();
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

std::optional<int> Transport::entryAtEnd() {
    if (w_.mnuSequenceFiles->isChecked() && playlist_.selectedCount() > 1) {
        const int next =
            playlist_.GetNextSelectedFile(static_cast<int16_t>(playlist_.currentIndex() + 1));
        if (next != -1) return next;
        if (!w_.mnuLoopFiles->isChecked()) return std::nullopt;
        return playlist_.GetNextSelectedFile(0);
    }
    if (!w_.mnuLoopFiles->isChecked()) return std::nullopt;
    return playlist_.currentIndex();
}

int Transport::repeatStart(bool reverse) {
    const std::optional<int> next = entryAtEnd();
    if (!next || *next == -1 || *next != playlist_.currentIndex()) return -1;
    const int in = marks_->selStart();
    return reverse ? in + marks_->selLength() : in;
}

void Transport::StopFile() {
    const bool devicePlayed = w_.mciControl->mode() == media::kModePlay;
    if (devicePlayed) w_.mciControl->setCommand(QStringLiteral("stop"));
    w_.timReversePlay->setInterval(0);
    w_.timPlay->setInterval(0);
    SetPlayButton(false);
    w_.mciControl->setAutoEnable(true);
    // A resize that halted the device no longer resumes it: stopped means stopped, also
    // once the window has settled or another file is open.
    ResumeAfterResize = false;
    // A play resumed next (a change of direction or mode) goes on from where the device
    // stopped.
    if (devicePlayed) FollowDevicePosition();
}

void Transport::PlayCurrentFile(const QString& direction, int32_t fromframe, int32_t toframe) {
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
        toolkit::Timer* running = dir == QLatin1String("forward") ? w_.timPlay : w_.timReversePlay;
        toolkit::Timer* other = running == w_.timPlay ? w_.timReversePlay : w_.timPlay;
        other->setInterval(0);
        running->setInterval(interval);
        SetFrameRate();
    } else {
        SetFrameRate();
        w_.mciControl->From = fromframe;
        w_.mciControl->To = toframe;
        // A play to the end of the range that PlayFile plays again as soon as it completes (a
        // loop on one file) tells the device where that play starts, so that the wrap shows
        // at once.
        const bool reverse = rate_->reversePlay();
        const int in = marks_->selStart();
        if (toframe == (reverse ? in : in + marks_->selLength())) {
            if (const int repeat = repeatStart(reverse); repeat >= 0)
                w_.mciControl->Repeat = repeat;
        }
        w_.mciControl->setCommand(QStringLiteral("play"));
    }
}

void Transport::SeekFrame(int32_t framenum) {
    const int in = marks_->selStart();
    const int out = in + marks_->selLength();
    if (framenum < in)
        framenum = in;
    else if (framenum > out)
        framenum = out;
    w_.mciControl->To = framenum;
    w_.mciControl->setCommand(QStringLiteral("seek"));
    // The next tick or step moves on from this frame.
    FollowDevicePosition();
}

void Transport::SetFrameRate() {
    const double fps = core::framesPerSecond(rate_->rateText());
    // A device that failed to open is closed even though a file was open before it.
    if (!video_.DeviceClosed && deviceOpen()) {
        // Exact, not in thousandths: the slow rates keep their frame period. It cannot fail:
        // the device is open.
        w_.mciControl->setSpeed(core::playSpeed(fps, video_.NominalRate));
    }
    if (fps <= 0.0) {
        // The rate "0" has no frame period: running stepping pauses.
        if (w_.timPlay->Interval() > 0 || w_.timReversePlay->Interval() > 0) StopFile();
        return;
    }
    const int interval = core::frameIntervalMs(fps);
    if (w_.timPlay->Interval() > 0) w_.timPlay->setInterval(interval);
    if (w_.timReversePlay->Interval() > 0) w_.timReversePlay->setInterval(interval);
}

int16_t Transport::AbsFPS(const QString& fpstext) {
    return static_cast<int16_t>(core::AbsFPS(fpstext));
}

bool Transport::isPlaying() { return w_.mciControl->pauseVisible(); }

bool Transport::isRunning() {
    return w_.timPlay->Interval() != 0 || w_.timReversePlay->Interval() != 0 ||
           w_.mciControl->mode() == media::kModePlay;
}

void Transport::SetPlayButton(bool playmode) {
    w_.mciControl->setPlayVisible(!playmode);
    w_.mciControl->setPauseVisible(playmode);
    w_.mciControl->Refresh();
}

void Transport::ButtonsToManual() {
    w_.mciControl->setAutoEnable(false);
    w_.mciControl->setPauseEnabled(true);
    w_.mciControl->setPlayEnabled(false);
    w_.mciControl->setPrevEnabled(true);
    w_.mciControl->setNextEnabled(true);
    w_.mciControl->setBackEnabled(true);
    w_.mciControl->setStepEnabled(true);
}

}  // namespace zelmor
