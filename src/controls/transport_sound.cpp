// Transport buttons, the Sequence and Loop switches, sound and volume. The six button
// handlers cancel the media control's own command before anything else and do their own.
// Frame numbers are 32-bit; volumes 0 .. 1000.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "controls/position_marks.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "platform/media/mci.h"
#include "playlist/records.h"
#include "rules/number_text.h"

namespace zelmor {

using namespace controls;

// A playing device moves on between status updates: the slider takes its frame first.
int32_t Transport::steppedPosition(int sign) {
    if (w_.mciControl->mode() == media::kModePlay) FollowDevicePosition();
    return roundToInt32(double(marks_->position()) + sign * numberAtStart(step_->stepText()));
}

void Transport::mciControl_PlayClick(bool& Cancel) {
    Cancel = true;
    PlayFile();
}

void Transport::mciControl_PauseClick(bool& Cancel) {
    Cancel = true;
    StopFile();
}

void Transport::mciControl_StepClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(steppedPosition(+1));
}

void Transport::mciControl_BackClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(steppedPosition(-1));
}

void Transport::mciControl_PrevClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(marks_->selStart());
}

void Transport::mciControl_NextClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(roundToInt32(double(marks_->selStart()) + marks_->selLength()));
}

void Transport::mnuSequenceFiles_Click() {
    w_.mnuSequenceFiles->setChecked(!w_.mnuSequenceFiles->isChecked());
    links_.UpdateStatusBar();
}

void Transport::mnuLoopFiles_Click() {
    w_.mnuLoopFiles->setChecked(!w_.mnuLoopFiles->isChecked());
    links_.UpdateStatusBar();
}

void Transport::chkSound_Click() {
    if (w_.chkSound->checkState() == Qt::Checked) {
        w_.mciControl->setSilent(false);
        sldVolume_Scroll();  // sends the current volume
    } else {
        w_.mciControl->setSilent(true);
    }
    if (FileSettings* record = records_.settingsRecord())
        record->Sound = w_.chkSound->checkState() != Qt::Unchecked;
}

void Transport::sldVolume_Scroll() {
    if (w_.chkSound->checkState() == Qt::Checked) {
        // A rejected volume (no video open) is of no concern here.
        w_.mciControl->setVolume(video_.CurrentAlias, w_.sldVolume->value());
    }
    if (FileSettings* record = records_.settingsRecord()) record->Volume = w_.sldVolume->value();
}

void Transport::sldVolume_Change() { sldVolume_Scroll(); }

bool Transport::sequenceFiles() const { return w_.mnuSequenceFiles->isChecked(); }
bool Transport::loopFiles() const { return w_.mnuLoopFiles->isChecked(); }
bool Transport::soundOn() const { return w_.chkSound->checkState() != Qt::Unchecked; }
int Transport::volume() const { return w_.sldVolume->value(); }

void Transport::setSound(bool on) { w_.chkSound->setChecked(on); }
void Transport::toggleSound() { w_.chkSound->setChecked(!w_.chkSound->isChecked()); }
void Transport::setVolume(int volume) { w_.sldVolume->setValue(volume); }
void Transport::stepVolume(int steps) {
    w_.sldVolume->setValue(w_.sldVolume->value() + steps * w_.sldVolume->singleStep());
}
void Transport::setSequenceFiles(bool on) { w_.mnuSequenceFiles->setChecked(on); }
void Transport::setLoopFiles(bool on) { w_.mnuLoopFiles->setChecked(on); }

}  // namespace zelmor
