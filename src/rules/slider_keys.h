#pragma once
// The keys with which the locked rate and step text boxes move their sliders, as the
// sliders' own keys would. Key codes are virtual-key codes; the shift state does not matter.

#include <optional>

namespace zelmor::controls {

enum : int {
    kKeyEnter = 13,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};
// Shift states are bit sets compared exactly: Shift+Ctrl (3) is neither Shift nor Ctrl.
enum : int { kShiftNone = 0, kShiftShift = 1, kShiftCtrl = 2, kShiftAlt = 4 };

struct SliderSteps {
    int value;
    int minimum;
    int maximum;
    int largeChange;  // the small change is always 1
};

// The value the key asks the slider for (possibly beyond its ends; the slider holds it),
// or nothing for a key that does not move the slider.
std::optional<int> sliderValueForKey(int keyCode, const SliderSteps& slider);

}  // namespace zelmor::controls
