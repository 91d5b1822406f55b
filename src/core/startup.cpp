// Start-up and quit of the control panel, which is the application.

#include <QCloseEvent>

#include "core/frm_control.h"
#include "rules/version.h"

namespace zelmor {

namespace {

QString caption() {
    // "Zelmor v" major "." minor revision " - " legal notice, numbers in plain decimal.
    return QStringLiteral("%1 v%2.%3%4 - %5")
        .arg(QString::fromLatin1(kAppTitle))
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRevision)
        .arg(QString::fromUtf8(kLegalNotice));
}

}  // namespace

void frmControl::Form_Load() {
    setWindowTitle(caption());
    rate_->setPlayingOnRateFocus(false);
    // The player's variables start as their owners build them: nothing open (CurrentIndex
    // -1, DeviceClosed), StatusInterval 200, no record, no press pending, not quitting. The
    // add-files dialog returns its files as a list; it needs no name buffer.
    display_->LoadDisplay();
    marks_->ResetControls();
    display_->setActiveDisplay(display_->frmDisplay());
    transport_->setUpDevice();
    transport_->SetPlayButton(false);  // nothing plays: the stopped state shows Play alone
    if (!CommandLine.isEmpty()) parseCommand(CommandLine);
}

void frmControl::Form_Unload(bool& Cancel) {
    transport_->StopFile();
    const int answer = toolkit::messages().msgBox(
        QStringLiteral("Do you want to quit Zelmor?"), int{toolkit::kYesNo} | toolkit::kQuestion,
        QStringLiteral("Hey, you're about to exit the program!!"));
    if (answer != toolkit::kYes) {
        Cancel = true;
        return;
    }
    Quitting = true;
    transport_->closeDevice();
    display_->unloadWindows();
    views_->unloadWindows();  // the about box, then the settings view
    hide();
    if (onEndProgram) onEndProgram();
}

void frmControl::mnuExit_Click() {
    bool cancel = false;  // nobody reads it: No leaves everything open
    Form_Unload(cancel);
}

void frmControl::closeEvent(QCloseEvent* event) {
    if (Quitting) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

}  // namespace zelmor
