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

// ---- controls: frame rate -----------------------------------------------------------------
void frmControl::UpdateFPS() {}
void frmControl::UpdateFPSandSTEP() {
    UpdateFPS();
    UpdateSTEP();
}
void frmControl::sldFrameRate_Scroll() {}
void frmControl::sldFrameRate_Change() { sldFrameRate_Scroll(); }
void frmControl::sldFrameRate_KeyDown(int16_t, int16_t) {}
void frmControl::sldFrameRate_GotFocus() {}
void frmControl::sldFrameRate_LostFocus() {}
void frmControl::txtFrameRate_KeyDown(int16_t, int16_t) {}
void frmControl::txtFrameRate_GotFocus() {}
void frmControl::txtFrameRate_LostFocus() {}
void frmControl::txtFrameRate_MouseDown(int16_t, int16_t, float, float) {}
void frmControl::txtFrameRate_MouseUp(int16_t, int16_t, float, float) {}
void frmControl::mnuReversePlay_Click() {}

// ---- controls: step size and seek play ----------------------------------------------------
void frmControl::UpdateSTEP() {}
void frmControl::sldStepRate_Scroll() {}
void frmControl::sldStepRate_Change() { sldStepRate_Scroll(); }
void frmControl::sldStepRate_KeyDown(int16_t, int16_t) {}
void frmControl::txtStepRate_KeyDown(int16_t, int16_t) {}
void frmControl::txtStepRate_MouseDown(int16_t, int16_t, float, float) {}
void frmControl::txtStepRate_MouseUp(int16_t, int16_t, float, float) {}
void frmControl::mnuSeekPlay_Click() {}

// ---- controls: position slider and marks --------------------------------------------------
void frmControl::sldFrames_Scroll() {}
void frmControl::sldFrames_Change() {}
void frmControl::sldFrames_KeyUp(int16_t, int16_t) {}
void frmControl::cmdIN_KeyUp(int16_t, int16_t) {}
void frmControl::cmdOUT_KeyUp(int16_t, int16_t) {}
void frmControl::cmdIN_MouseDown(int16_t, int16_t, float, float) {}
void frmControl::cmdIN_MouseUp(int16_t, int16_t, float, float) {}
void frmControl::cmdOUT_MouseDown(int16_t, int16_t, float, float) {}
void frmControl::cmdOUT_MouseUp(int16_t, int16_t, float, float) {}

// ---- controls: transport, sequencing and sound --------------------------------------------
void frmControl::mciControl_PlayClick(bool& Cancel) { Cancel = true; }
void frmControl::mciControl_PauseClick(bool& Cancel) { Cancel = true; }
void frmControl::mciControl_StepClick(bool& Cancel) { Cancel = true; }
void frmControl::mciControl_BackClick(bool& Cancel) { Cancel = true; }
void frmControl::mciControl_PrevClick(bool& Cancel) { Cancel = true; }
void frmControl::mciControl_NextClick(bool& Cancel) { Cancel = true; }
void frmControl::mnuSequenceFiles_Click() {}
void frmControl::mnuLoopFiles_Click() {}
void frmControl::chkSound_Click() {}
void frmControl::sldVolume_Scroll() {}
void frmControl::sldVolume_Change() { sldVolume_Scroll(); }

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
void frmControl::HandleDisplayKey(int16_t&, int16_t&) {}

// ---- ui: file settings view ---------------------------------------------------------------
void frmControl::mnuWindowShowFileSettings_Click() {}

// ---- ui: about box and help ---------------------------------------------------------------
void frmControl::mnuAbout_Click() {}
void frmControl::mnuInstructions_Click() {}
void frmControl::mnuWhatsThisHelp_Click() {}

}  // namespace zelmor
