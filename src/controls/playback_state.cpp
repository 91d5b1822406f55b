/*
 * Answers from the form's media control and timers at each call, storing nothing.
 */
#include "controls/playback_state.h"

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/timer.h"

namespace zelmor::controls {

bool isPlaying(const frmControl& form) { return form.mciControl->pauseVisible(); }

bool isRunning(const frmControl& form) {
    // Stepping play only seeks the device, so mode() alone would miss it.
    return form.timPlay->Interval() != 0 || form.timReversePlay->Interval() != 0 ||
           form.mciControl->mode() == media::kModePlay;
}

}  // namespace zelmor::controls
