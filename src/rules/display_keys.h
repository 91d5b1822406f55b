#pragma once
// The key map of the display windows: one command per key, chosen by the virtual-key code
// and, for a few keys, by the exact shift state (1 Shift, 2 Ctrl, 4 Alt as a bit set; Shift+Ctrl
// is 3 and counts as neither).

namespace zelmor::ui {

enum class DisplayCommand {
    None,
    PlayOrPause,
    Step,
    Back,
    Prev,
    Next,
    SelectNextAlone,
    SelectPreviousAlone,
    ToggleSound,
    VolumeUp,
    VolumeDown,
    RateNominal,
    RateUp,
    RateDown,
    StepReset,
    StepUp,
    StepDown,
    InMarkClear,
    InMarkSet,
    OutMarkClear,
    OutMarkSet,
    SeekPlay,
    ReversePlay,
    SequenceFiles,
    LoopFiles,
    FullScreen,
    ConstantAspectRatio,
    ConstantSettings,
    ConstantDisplay,
    SaveSettingsAs,
    SaveFrameAs,
};

DisplayCommand displayCommandFor(int keyCode, int shift);

}  // namespace zelmor::ui
