// The display windows' key map: one control-panel command per key, run exactly as if the
// user had used the control. Keys are virtual-key codes, shift states exact bit sets.

#include "ui/status_keys.h"

#include "controls/position_marks.h"
#include "controls/rate_control.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "playlist/play_list.h"
#include "rules/display_keys.h"
#include "rules/slider_keys.h"

namespace zelmor {

namespace {

using controls::kKeyLeft;
using controls::kKeyRight;
using controls::kKeySpace;

}  // namespace

// Looks up at most one command for the key and its exact shift state, then calls the handler that
// the matching control uses. Clicks on the status panels also end here, through
// stbStatus_PanelClick, so a panel and its key cannot behave differently. A combination without a
// command gives None and does nothing.
void StatusKeys::HandleDisplayKey(int16_t& KeyCode, int16_t& Shift) {
    using C = ui::DisplayCommand;
    // Starts true on every call and is handed only to the five transport commands below; its value
    // afterwards plays no part here.
    bool cancel = true;
    switch (ui::displayCommandFor(KeyCode, Shift)) {
        case C::None:
            break;
        case C::PlayOrPause:
            transport_.playOrPause(cancel);
            break;
        case C::Step:
            transport_.mciControl_StepClick(cancel);
            break;
        case C::Back:
            transport_.mciControl_BackClick(cancel);
            break;
        case C::Prev:
            transport_.mciControl_PrevClick(cancel);
            break;
        case C::Next:
            transport_.mciControl_NextClick(cancel);
            break;
        case C::SelectNextAlone:
            // One call serves both directions: +1 is the next entry, -1 the previous one.
            playlist_.selectNeighbourAlone(+1);
            break;
        case C::SelectPreviousAlone:
            playlist_.selectNeighbourAlone(-1);
            break;
        // These run the check box's and the slider's own change handlers inside the call.
        case C::ToggleSound:
            transport_.toggleSound();
            break;
        case C::VolumeUp:
            transport_.stepVolume(+1);
            break;
        case C::VolumeDown:
            transport_.stepVolume(-1);
            break;
        case C::RateNominal:
            // The rate commands are replayed as key presses in the rate box, so its own handler
            // does the work: Space with shift 1 for nominal, Right or Left with shift 0 for up or
            // down.
            rate_.txtFrameRate_KeyDown(kKeySpace, 1);
            break;
        case C::RateUp:
            rate_.txtFrameRate_KeyDown(kKeyRight, 0);
            break;
        case C::RateDown:
            rate_.txtFrameRate_KeyDown(kKeyLeft, 0);
            break;
        case C::StepReset:
            // The step box follows the same key scheme as the rate box, with Space and shift 1 as
            // its reset.
            step_.txtStepRate_KeyDown(kKeySpace, 1);
            break;
        case C::StepUp:
            step_.txtStepRate_KeyDown(kKeyRight, 0);
            break;
        case C::StepDown:
            step_.txtStepRate_KeyDown(kKeyLeft, 0);
            break;
        case C::InMarkClear:
            // The mark buttons act on key release, hence KeyUp here. Space is sent for both
            // commands and only the shift state tells them apart: 1 clears the mark, 0 sets it.
            // The OUT button below works alike.
            position_.cmdIN_KeyUp(kKeySpace, 1);
            break;
        case C::InMarkSet:
            position_.cmdIN_KeyUp(kKeySpace, 0);
            break;
        case C::OutMarkClear:
            position_.cmdOUT_KeyUp(kKeySpace, 1);
            break;
        case C::OutMarkSet:
            position_.cmdOUT_KeyUp(kKeySpace, 0);
            break;
        case C::SeekPlay:
            // Mode commands go through the menu items' click handlers and pass no wanted state, so
            // the result depends on the handler alone.
            step_.mnuSeekPlay_Click();
            break;
        case C::ReversePlay:
            rate_.mnuReversePlay_Click();
            break;
        case C::SequenceFiles:
            transport_.mnuSequenceFiles_Click();
            break;
        case C::LoopFiles:
            transport_.mnuLoopFiles_Click();
            break;
        case C::FullScreen:
            // This and the five commands below leave the class through std::function links.
            // Calling an empty one throws std::bad_function_call, so all six must be set before
            // keys arrive.
            links_.mnuFullScreen_Click();
            break;
        case C::ConstantAspectRatio:
            links_.mnuConstantAspectRatio_Click();
            break;
        case C::ConstantSettings:
            links_.mnuUseConstantSettings_Click();
            break;
        case C::ConstantDisplay:
            links_.mnuUseConstantDisplay_Click();
            break;
        case C::SaveSettingsAs:
            links_.mnuSaveSettingsAs_Click();
            break;
        case C::SaveFrameAs:
            links_.mnuSaveFrameAs_Click();
            break;
    }
}

}  // namespace zelmor
