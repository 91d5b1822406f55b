#pragma once
// The widgets the control panel's layout and menus build for each subsystem, handed to the
// subsystems when the panel constructs them. UI thread only.

#include "controls/rate_control.h"
#include "controls/step_control.h"

namespace zelmor {

struct PanelParts {
    RateWidgets rate;
    StepWidgets step;
};

}  // namespace zelmor
