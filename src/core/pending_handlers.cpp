// Least forms of the control panel's members whose own definitions are still to come.
// Each owner deletes their functions from this file as they define them in their own
// folder (core/, playlist/, controls/, ui/); when the file is empty it goes.
//
// The least forms keep the program running: empty bodies, or the obvious one-liner.

#include <QWidget>

#include "core/frm_control.h"
#include "platform/toolkit/range_slider.h"

namespace zelmor {

// ---- ui: status bar and keyboard commands -------------------------------------------------
void frmControl::UpdateStatusBar() {}
void frmControl::stbStatus_PanelClick(int16_t) {}

}  // namespace zelmor
