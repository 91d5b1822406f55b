// Least forms of the control panel's members whose own definitions are still to come.
// Each owner deletes their functions from this file as they define them in their own
// folder (core/, playlist/, controls/, ui/); when the file is empty it goes.
//
// The least forms keep the program running: empty bodies, or the obvious one-liner.

#include <QWidget>

#include "core/frm_control.h"
#include "platform/toolkit/range_slider.h"

namespace zelmor {

// ---- core: opening a video ----------------------------------------------------------------
void frmControl::OpenFile() {}
void frmControl::ResetControls() {}
void frmControl::EnablePositionSlider() {}
QString frmControl::NthWord(const QString&, int16_t) { return {}; }
QString frmControl::nomFRtoText(int32_t) { return QStringLiteral("0"); }

// ---- core: playback engine ----------------------------------------------------------------
void frmControl::PlayFile() {}
void frmControl::StopFile() {}
void frmControl::PlayCurrentFile(const QString&, int32_t, int32_t) {}
void frmControl::SeekFrame(int32_t) {}
void frmControl::SetFrameRate() {}
int16_t frmControl::AbsFPS(const QString&) { return 0; }
void frmControl::SetPlayButton(bool) {}
void frmControl::ButtonsToManual() {}
void frmControl::timPlay_Timer() {}
void frmControl::timReversePlay_Timer() {}
void frmControl::mciControl_Done(int16_t) {}
void frmControl::mciControl_StatusUpdate() {}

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

// ---- ui: display windows and sizing -------------------------------------------------------
QWidget* frmControl::LoadDisplay() {
    if (!frmDisplay) frmDisplay = new QWidget(nullptr, Qt::Window);
    return frmDisplay;
}
QWidget* frmControl::LoadDisplayFS() {
    if (!frmDisplayFS) frmDisplayFS = new QWidget(nullptr, Qt::Window);
    return frmDisplayFS;
}
void frmControl::PlaceVideo(int16_t&) {}
void frmControl::ResizeDisplay(int16_t&, int16_t&) {}
void frmControl::ResetDisplaySize() {}
void frmControl::mnuFullScreen_Click() {}
void frmControl::mnuConstantAspectRatio_Click() {}
void frmControl::mnuResetAVIDisplay_Click() {}

// ---- ui: status bar and keyboard commands -------------------------------------------------
void frmControl::UpdateStatusBar() {}
void frmControl::stbStatus_PanelClick(int16_t) {}

// ---- ui: file settings view ---------------------------------------------------------------
void frmControl::mnuWindowShowFileSettings_Click() {}

// ---- ui: about box and help ---------------------------------------------------------------
void frmControl::mnuAbout_Click() {}
void frmControl::mnuInstructions_Click() {}
void frmControl::mnuWhatsThisHelp_Click() {}

}  // namespace zelmor
