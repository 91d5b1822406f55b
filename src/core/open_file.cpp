// Opening a video: the entry at CurrentIndex becomes the open file, stopped at the start of
// its marked range (its end in reverse play). Frames are display indexes; window sizes twips.

#include "core/frm_control.h"
#include "rules/playback_math.h"

namespace zelmor {

void frmControl::OpenFile() {
    const QString path = playlist_->entryPath(playlist_->currentIndex());
    ui::frmDisplay* display = display_->LoadDisplay();
    display->setWindowTitle(path);
    const QString message = transport_->openDevice(path);
    if (!message.isEmpty()) {
        display_->hideActiveDisplay();
        marks_->ResetControls();
        toolkit::messages().msgBox(message, int(toolkit::kOkOnly) | int(toolkit::kExclamation),
                                   QStringLiteral("Zelmor"));
        return;
    }

    // The record is looked up again after each step that runs other handlers.
    const int recordIndex = playlist_->entryRecord(playlist_->currentIndex());
    FileSettings scratch;  // stands in if the entry's item data names no record
    auto record = [&]() -> FileSettings& {
        FileSettings* r = records_->record(recordIndex);
        return r ? *r : scratch;
    };

    const int length = transport_->length();
    marks_->setLength(length);
    step_->setLength(length);
    marks_->takeStoredMarks(record(), length);
    marks_->showOpenedMarks(length);
    const int in = marks_->selStart();
    const int out = in + marks_->selLength();

    transport_->readNominalRate();

    if (!settings_->constantSettings()) {
        if (record().FrameRate != QLatin1String("NONE")) {
            rate_->setRateText(record().frameRateText());
        } else {
            rate_->setRateText(nomFRtoText(transport_->openVideo().NominalRate));
            record().setFrameRate(rate_->rateText());
        }
        if (record().StepSize < 1) {
            step_->setStepText(QStringLiteral("1"));
            record().StepSize = 1;
        } else {
            step_->setStepText(QString::number(record().StepSize));
        }
        transport_->setSound(record().Sound);    // chkSound_Click runs inside
        transport_->setVolume(record().Volume);  // sldVolume_Change runs inside
        step_->setSeekPlay(record().SeekMode);
        UpdateFPSandSTEP();
    }

    transport_->readSourceSize();

    display_->chooseDisplayForOpen();
    if (!settings_->constantDisplay()) {
        display_->setConstantAspectRatio(record().AspectRatio);
        display_->sizeForOpenedFile(record().VideoWidth, record().VideoHeight);
    }

    ui::DisplayWindow* active = display_->ActiveDisplay();
    if (!active) active = display;
    transport_->showVideoIn(active->hWnd());
    transport_->realizeVideo();

    marks_->setPosition(rate_->reversePlay() ? out : in);
    int16_t resume = 0;
    display_->PlaceVideo(resume);

    if (!active->isVisible()) active->show();
    marks_->EnablePositionSlider();
    transport_->setDeviceClosed(false);
    transport_->chkSound_Click();
    status_->UpdateStatusBar();
}

void frmControl::UpdateFPSandSTEP() {
    rate_->UpdateFPS();
    step_->UpdateSTEP();
}

QString frmControl::NthWord(const QString& text, int16_t n) { return core::NthWord(text, n); }

QString frmControl::nomFRtoText(int32_t FR) { return core::nomFRtoText(FR); }

}  // namespace zelmor
