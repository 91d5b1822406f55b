// Least forms of the control panel's members whose own definitions are still to come.
// Each owner deletes their functions from this file as they define them in their own
// folder (core/, playlist/, controls/, ui/); when the file is empty it goes.
//
// The least forms keep the program running: empty bodies, or the obvious one-liner.

#include <QWidget>

#include "core/frm_control.h"
#include "platform/toolkit/range_slider.h"

namespace zelmor {

// ---- playlist: adding files ---------------------------------------------------------------
void frmControl::mnuAddFiles_Click() {}
void frmControl::parseFileList(const QString&) {}
void frmControl::lstFiles_OLEDragOver(const QMimeData*, int&) {}
void frmControl::lstFiles_OLEDragDrop(const QMimeData*) {}

// ---- playlist: settings file format and commands ------------------------------------------
void frmControl::mnuSaveSettings_Click() {}
void frmControl::OpenSettings(const QString&) {}
void frmControl::mnuOpenSettings_Click() {}
void frmControl::mnuSaveSettingsAs_Click() {}
void frmControl::mnuUseConstantSettings_Click() {}
void frmControl::mnuUseConstantDisplay_Click() {}


// ---- ui: status bar and keyboard commands -------------------------------------------------
void frmControl::UpdateStatusBar() {}
void frmControl::stbStatus_PanelClick(int16_t) {}

}  // namespace zelmor
