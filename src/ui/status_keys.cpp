// The windowed display's status panels and the display windows' key map. Panels are
// rewritten only by UpdateStatusBar, from the check marks and controls of the control panel;
// nothing is read from the device. Keys are virtual-key codes, shift states exact bit sets.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "controls/slider_keys.h"
#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/status_bar.h"
#include "ui/display_keys.h"
#include "ui/display_window.h"
#include "ui/status_panels.h"

namespace zelmor {

namespace {

using controls::kKeySpace;
using controls::kKeyLeft;
using controls::kKeyRight;

ui::frmDisplay* windowedDisplay(const frmControl& f) {
    return qobject_cast<ui::frmDisplay*>(f.frmDisplay.data());
}

// Selects the entry next to the list's current entry (the focus caret) alone: every flag is
// cleared first, each change running the list's selection handler.
void selectNeighbourAlone(toolkit::FileList* list, int offset) {
    const int c = list->ListIndex();
    const int n = list->ListCount();
    if (offset > 0 ? !(c < n - 1) : !(c > 0)) return;
    for (int i = 0; i < n; ++i) list->setSelected(i, false);
    const int target = list->ListIndex() + offset;
    if (target < 0 || target >= list->ListCount()) return;  // the handlers changed the list
    list->setSelected(target, true);
    // The caret follows, so that the next Up or Down goes on from the new entry.
    list->setCurrentRow(target, QItemSelectionModel::NoUpdate);
}

}  // namespace

void frmControl::UpdateStatusBar() {
    ui::frmDisplay* display = windowedDisplay(*this);
    if (!display) return;
    ui::StatusModes m;
    m.seekPlay = mnuSeekPlay->isChecked();
    m.reversePlay = mnuReversePlay->isChecked();
    m.sequenceFiles = mnuSequenceFiles->isChecked();
    m.loopFiles = mnuLoopFiles->isChecked();
    m.constantAspectRatio = mnuConstantAspectRatio->isChecked();
    m.constantSettings = mnuUseConstantSettings->isChecked();
    m.constantDisplay = mnuUseConstantDisplay->isChecked();
    m.rateText = txtFrameRate->text();
    m.stepText = txtStepRate->text();
    m.selStart = sldFrames->SelStart();
    m.selLength = sldFrames->SelLength();
    const auto texts = ui::statusPanelTexts(m);
    for (int i = 0; i < ui::kStatusPanelCount; ++i)
        display->stbStatus->setPanelText(i + 1, texts[std::size_t(i)]);
}

void frmControl::HandleDisplayKey(int16_t& KeyCode, int16_t& Shift) {
    using C = ui::DisplayCommand;
    bool cancel = true;
    switch (ui::displayCommandFor(KeyCode, Shift)) {
        case C::None: break;
        case C::PlayOrPause:
            if (mciControl->playVisible())
                mciControl_PlayClick(cancel);
            else if (mciControl->pauseVisible())
                mciControl_PauseClick(cancel);
            break;
        case C::Step: mciControl_StepClick(cancel); break;
        case C::Back: mciControl_BackClick(cancel); break;
        case C::Prev: mciControl_PrevClick(cancel); break;
        case C::Next: mciControl_NextClick(cancel); break;
        case C::SelectNextAlone: selectNeighbourAlone(lstFiles, +1); break;
        case C::SelectPreviousAlone: selectNeighbourAlone(lstFiles, -1); break;
        // Value changes from code run the check box's and the slider's own handlers.
        case C::ToggleSound: chkSound->setChecked(!chkSound->isChecked()); break;
        case C::VolumeUp: sldVolume->setValue(sldVolume->value() + sldVolume->singleStep()); break;
        case C::VolumeDown: sldVolume->setValue(sldVolume->value() - sldVolume->singleStep()); break;
        case C::RateNominal: txtFrameRate_KeyDown(kKeySpace, 1); break;
        case C::RateUp: txtFrameRate_KeyDown(kKeyRight, 0); break;
        case C::RateDown: txtFrameRate_KeyDown(kKeyLeft, 0); break;
        case C::StepReset: txtStepRate_KeyDown(kKeySpace, 1); break;
        case C::StepUp: txtStepRate_KeyDown(kKeyRight, 0); break;
        case C::StepDown: txtStepRate_KeyDown(kKeyLeft, 0); break;
        case C::InMarkClear: cmdIN_KeyUp(kKeySpace, 1); break;
        case C::InMarkSet: cmdIN_KeyUp(kKeySpace, 0); break;
        case C::OutMarkClear: cmdOUT_KeyUp(kKeySpace, 1); break;
        case C::OutMarkSet: cmdOUT_KeyUp(kKeySpace, 0); break;
        case C::SeekPlay: mnuSeekPlay_Click(); break;
        case C::ReversePlay: mnuReversePlay_Click(); break;
        case C::SequenceFiles: mnuSequenceFiles_Click(); break;
        case C::LoopFiles: mnuLoopFiles_Click(); break;
        case C::FullScreen: mnuFullScreen_Click(); break;
        case C::ConstantAspectRatio: mnuConstantAspectRatio_Click(); break;
        case C::ConstantSettings: mnuUseConstantSettings_Click(); break;
        case C::ConstantDisplay: mnuUseConstantDisplay_Click(); break;
        case C::SaveSettingsAs: mnuSaveSettingsAs_Click(); break;
    }
}

void frmControl::stbStatus_PanelClick(int16_t Panel) {
    const auto key = ui::panelKey(Panel);
    if (!key) return;
    const ui::frmDisplay* display = windowedDisplay(*this);
    int16_t code = int16_t(key->keyCode);
    int16_t shift = key->withLastShift && display ? display->LastShift : int16_t(0);
    HandleDisplayKey(code, shift);
}

}  // namespace zelmor
