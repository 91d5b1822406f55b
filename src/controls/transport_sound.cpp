// Transport buttons, the Sequence and Loop switches, sound and volume. The six button
// handlers cancel the media control's own command before anything else and do their own.
// Frame numbers are 32-bit; volumes 0 .. 1000.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/range_slider.h"
#include "rules/number_text.h"

namespace zelmor {

using namespace controls;

namespace {

// The position slider's value moved by `sign` steps of the step text, rounded (frames). A
// playing device moves on between status updates: the slider takes its frame first.
int32_t steppedPosition(frmControl& f, int sign) {
    if (f.mciControl->mode() == media::kModePlay) f.FollowDevicePosition();
    return roundToInt32(double(f.marks().position()) + sign * numberAtStart(f.step().stepText()));
}

}  // namespace

void frmControl::mciControl_PlayClick(bool& Cancel) {
    Cancel = true;
    PlayFile();
}

void frmControl::mciControl_PauseClick(bool& Cancel) {
    Cancel = true;
    StopFile();
}

void frmControl::mciControl_StepClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(steppedPosition(*this, +1));
}

void frmControl::mciControl_BackClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(steppedPosition(*this, -1));
}

void frmControl::mciControl_PrevClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(marks_->selStart());
}

void frmControl::mciControl_NextClick(bool& Cancel) {
    Cancel = true;
    SeekFrame(roundToInt32(double(marks_->selStart()) + marks_->selLength()));
}

void frmControl::mnuSequenceFiles_Click() {
    mnuSequenceFiles->setChecked(!mnuSequenceFiles->isChecked());
    UpdateStatusBar();
}

void frmControl::mnuLoopFiles_Click() {
    mnuLoopFiles->setChecked(!mnuLoopFiles->isChecked());
    UpdateStatusBar();
}

void frmControl::chkSound_Click() {
    if (chkSound->checkState() == Qt::Checked) {
        mciControl->setSilent(false);
        sldVolume_Scroll();  // sends the current volume
    } else {
        mciControl->setSilent(true);
    }
    if (!mnuUseConstantSettings->isChecked() && state.CurrentIndex >= 0) {
        if (FileSettings* record = CurrentRecord())
            record->Sound = chkSound->checkState() != Qt::Unchecked;
    }
}

void frmControl::sldVolume_Scroll() {
    if (chkSound->checkState() == Qt::Checked) {
        // A rejected command (no video open) is of no concern here.
        QString reply;
        media::mciSendStringA(QStringLiteral("setaudio ") + state.CurrentAlias +
                                  QStringLiteral(" volume to ") +
                                  signPositionText(sldVolume->value()),
                              &reply, 100);
    }
    if (!mnuUseConstantSettings->isChecked() && state.CurrentIndex >= 0) {
        if (FileSettings* record = CurrentRecord()) record->Volume = sldVolume->value();
    }
}

void frmControl::sldVolume_Change() { sldVolume_Scroll(); }

}  // namespace zelmor
