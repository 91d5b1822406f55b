#include "frm_about.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/media/media_engine.h"
#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/twips.h"
#include "rules/version.h"
#include "ui/help_file.h"
#include "ui/program_icon.h"

namespace zelmor::ui {

namespace {

constexpr double kClientWidth = 4665;  // design client area's width, twips
// Below the design's controls: the versions of the libraries in use and the licence.
constexpr double kVersionsTop = 1335, kVersionsHeight = 225, kBottomMargin = 60;
// Room kept between a label's text and the right edge of the box, twips.
constexpr double kRightMargin = 180;

using toolkit::twipsToPixelsX;
using toolkit::twipsToPixelsY;

// Places `w` at a rectangle given in twips.
void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                   twipsToPixelsY(height));
}

QLabel* whiteLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* controlPanel)
    : QDialog(controlPanel, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      controlPanel_(controlPanel) {
    setWindowTitle(QStringLiteral("About Zelmor"));
    // Modal to the control panel only, so the help it opens stays usable beside it.
    setWindowModality(Qt::WindowModal);
    setWindowIcon(programIcon());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont lettering = font();  // the control panel's lettering
    lettering.setPointSizeF(8);
    setFont(lettering);
    setFixedSize(twipsToPixelsX(kClientWidth), clientHeight());

    imgAVIicon = whiteLabel(this);
    imgAVIicon->setPixmap(programIcon().pixmap(twipsToPixelsX(480), twipsToPixelsY(480)));
    place(imgAVIicon, 30, 120, 480, 480);

    lblTitle = whiteLabel(this);
    QFont bold = lettering;
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblTitle->setFont(bold);
    place(lblTitle, 585, 135, 4005, 195);

    lblCreationDate = whiteLabel(this);
    lblCreationDate->setText(QStringLiteral("Released %1").arg(QString::fromUtf8(kReleaseDate)));
    place(lblCreationDate, 600, 390, 3990, 225);

    lblInformation = whiteLabel(this);
    lblInformation->setWordWrap(true);
    lblInformation->setText(
        QStringLiteral("Click Instructions below to learn how to use the player."));
    place(lblInformation, 585, 645, 3900, 225);

    lblVersions = whiteLabel(this);
    lblVersions->setText(QStringLiteral("Qt %1 \u00b7 FFmpeg %2 \u00b7 Licence: %3")
                             .arg(QString::fromLatin1(qVersion()),
                                  QString::fromStdString(media::ffmpegVersion()),
                                  QString::fromUtf8(kLicence)));
    place(lblVersions, 585, kVersionsTop, 3990, kVersionsHeight);

    cmdInstructions = new QPushButton(QStringLiteral("&Instructions..."), this);
    place(cmdInstructions, 45, 945, 3240, 300);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    place(cmdClose, 3375, 945, 1245, 300);
    cmdClose->setDefault(true);

    connect(cmdInstructions, &QPushButton::clicked, this, [this] { cmdInstructions_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    toolkit::FormGeometry geometry(this);
    geometry.setLeft(1185);
    geometry.setTop(3120);
}

void frmAbout::Form_Load() {
    lblTitle->setText(controlPanel_->windowTitle());
    fitTexts();
    toolkit::keepOnScreen(this);
}

// The layout is designed for narrower lettering than the desktop's; where a text would be
// cut off, the labels, the Instructions button and the box grow by what is missing and the
// Close button moves along, so that the box keeps its shape and every text shows whole.
void frmAbout::fitTexts() {
    // Each text must end at least kRightMargin before the box's design right edge.
    int missing = 0;
    const int edge = twipsToPixelsX(kClientWidth - kRightMargin);
    for (QLabel* label : {lblTitle, lblCreationDate, lblInformation, lblVersions}) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        missing = std::max(missing, label->x() + needed - edge);
    }
    if (missing <= 0) return;
    for (QWidget* w : {static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(lblCreationDate),
                       static_cast<QWidget*>(lblInformation), static_cast<QWidget*>(lblVersions),
                       static_cast<QWidget*>(cmdInstructions)})
        w->resize(w->width() + missing, w->height());
    cmdClose->move(cmdClose->x() + missing, cmdClose->y());
    setFixedSize(twipsToPixelsX(kClientWidth) + missing, clientHeight());
}

int frmAbout::clientHeight() {
    return twipsToPixelsY(kVersionsTop + kVersionsHeight + kBottomMargin);
}

void frmAbout::cmdClose_Click() { hide(); }

void frmAbout::cmdInstructions_Click() { openHelpIndex(); }

// The window's own close button hides the box as Close does, so it stays loaded.
void frmAbout::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdClose_Click();
}

}  // namespace zelmor::ui
