#pragma once
// What's-this notes of the control panel's controls, each linked to its help topic.

namespace zelmor {
class frmControl;
}

namespace zelmor::ui {

// Gives every control of the panel its note (again, if it has one already).
void setControlPanelWhatsThis(frmControl& panel);

}  // namespace zelmor::ui
