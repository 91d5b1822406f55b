/*
 * Works out a slider value from the caller's snapshot; right and down count upward, and nothing is
 * clamped: with value 95, maximum 100 and largeChange 10, Page Down yields 105.
 */
#include "slider_keys.h"

namespace zelmor::controls {

std::optional<int> sliderValueForKey(int keyCode, const SliderSteps& s) {
    switch (keyCode) {
        case kKeyRight:
        case kKeyDown:
            return s.value + 1;
        case kKeyLeft:
        case kKeyUp:
            return s.value - 1;
        case kKeyPageDown:
            return s.value + s.largeChange;
        case kKeyPageUp:
            return s.value - s.largeChange;
        case kKeyEnd:
            return s.maximum;
        case kKeyHome:
            return s.minimum;
        default:
            return std::nullopt;
    }
}

}  // namespace zelmor::controls
