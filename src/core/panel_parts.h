#pragma once
// The widgets the control panel's layout and menus build for each subsystem, handed to the
// subsystems when the panel constructs them. UI thread only.

#include "controls/position_marks.h"
#include "controls/rate_control.h"
#include "controls/step_control.h"
#include "controls/transport.h"
#include "playlist/play_list.h"
#include "playlist/settings_files.h"
#include "ui/display_windows.h"
#include "ui/panel_modes.h"
#include "ui/views_help.h"

namespace zelmor {

struct PanelParts {
    MarksWidgets marks;
    RateWidgets rate;
    StepWidgets step;
    TransportWidgets transport;
    PlayListWidgets playlist;
    PanelModesWidgets modes;
    SettingsFilesWidgets settings;
    ViewsWidgets views;
    DisplayWidgets display;
};

}  // namespace zelmor
