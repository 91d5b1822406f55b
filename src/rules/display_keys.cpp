#include "display_keys.h"

namespace zelmor::ui {
namespace {

// For the keys whose command depends on the shift state: exactly Shift, exactly Ctrl, else.
DisplayCommand byShift(int shift, DisplayCommand withShift, DisplayCommand withCtrl,
                       DisplayCommand other) {
    // The whole state is compared, not single bits, so Shift+Ctrl (3) and Alt (4) both end at
    // `other`: Alt+V gives VolumeDown.
    if (shift == 1) return withShift;
    if (shift == 2) return withCtrl;
    return other;
}

}  // namespace

DisplayCommand displayCommandFor(int keyCode, int shift) {
    using C = DisplayCommand;
    // A letter's virtual-key code is that of its capital, with or without Shift. Codes 35 to 40
    // are End, Home, Left, Up, Right and Down.
    switch (keyCode) {
        case 32:
            return C::PlayOrPause;
        case 39:
            return C::Step;
        case 37:
            return C::Back;
        case 36:
            return C::Prev;
        case 35:
            return C::Next;
        case 40:
            return C::SelectNextAlone;
        case 38:
            return C::SelectPreviousAlone;
        case 86:
            return byShift(shift, C::ToggleSound, C::VolumeUp, C::VolumeDown);  // V
        case 70:
            return byShift(shift, C::RateNominal, C::RateUp, C::RateDown);  // F
        case 83:
            return byShift(shift, C::StepReset, C::StepUp, C::StepDown);  // S
        case 73:
            return shift == 1 ? C::InMarkClear : C::InMarkSet;  // I
        case 79:
            return shift == 1 ? C::OutMarkClear : C::OutMarkSet;  // O
        case 75:
            return C::SeekPlay;  // K
        case 82:
            return C::ReversePlay;  // R
        case 81:
            return C::SequenceFiles;  // Q
        case 76:
            return C::LoopFiles;  // L
        case 87:
            return C::FullScreen;  // W
        case 65:
            return C::ConstantAspectRatio;  // A
        case 84:
            return C::ConstantSettings;  // T
        case 68:
            return C::ConstantDisplay;  // D
        case 121:
            return C::SaveSettingsAs;  // F10
        case 80:
            return C::SaveFrameAs;  // P
        default:
            return C::None;
    }
}

}  // namespace zelmor::ui
