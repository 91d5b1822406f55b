// The control panel's controls at their design places, sizes, captions and settings.
// Places are twips in the client area (below the menu bar), converted to pixels with the
// screen's twips per pixel.

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSlider>

#include "core/frm_control.h"
#include "core/panel_parts.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/range_slider.h"
#include "ui/panel_geometry.h"

namespace zelmor {

namespace {

// Places a control at a design rectangle given in twips.
template <typename W>
W* place(W* w, int left, int top, int width, int height) {
    // The rectangle is relative to the widget's parent, so a control must be built with its parent
    // before it comes here. The pointer goes back with its own type, which lets callers build,
    // place and store a control in one expression.
    w->setGeometry(ui::twipsRect(left, top, width, height));
    return w;
}

// Callers give only the horizontal alignment; the vertical centring is added here. The parent owns
// the label, so the returned pointer must not be deleted by whoever stores it.
QLabel* label(QWidget* parent, const QString& text, Qt::Alignment align, int left, int top,
              int width, int height) {
    auto* l = place(new QLabel(text, parent), left, top, width, height);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// A locked text box in the active-title-bar colour with highlight-text lettering.
QLineEdit* lockedText(QWidget* parent, const QString& text, int maxLength, int left, int top,
                      int width, int height) {
    auto* t = place(new QLineEdit(text, parent), left, top, width, height);
    // Read-only still allows focus, selection and setText from code; it stops only editing by the
    // user.
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The typed-length limit stays unset: nothing can be typed into a locked box, and
    // QLineEdit would cut texts set by the program ("29.97", a step of 100000 frames).
    (void)maxLength;
    t->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette p = t->palette();
    // The colours are read from the Active group, but setColor without a group writes them to all
    // groups, so the box keeps this look when the window is inactive or the box is disabled.
    p.setColor(QPalette::Base, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Text, p.color(QPalette::Active, QPalette::HighlightedText));
    t->setPalette(p);
    return t;
}

// The numbers run in the order min, max, small step, page step, tick spacing, start value, then
// the rectangle in twips. They are all ints, so a swapped pair compiles without complaint.
QSlider* slider(QWidget* parent, int min, int max, int small, int large, int tick, int value,
                int left, int top, int width, int height) {
    auto* s = place(new QSlider(Qt::Horizontal, parent), left, top, width, height);
    // The range must come before the value, because QSlider clamps a value to the range it has at
    // that moment. A new slider ends at 99, so the volume's 500 set first would become 99 and stay
    // there.
    s->setRange(min, max);
    s->setSingleStep(small);
    s->setPageStep(large);
    // A tick of 0 means no marks, as for the step slider. With a tick of 10, the range -90 to 90
    // gets 19 marks.
    if (tick > 0) {
        s->setTickInterval(tick);
        s->setTickPosition(QSlider::TicksBelow);
    }
    s->setValue(value);
    return s;
}

QPushButton* button(QWidget* parent, const QString& text, int left, int top, int width,
                    int height) {
    auto* b = place(new QPushButton(text, parent), left, top, width, height);
    // An auto-default button is pressed by Enter when it has the focus in a dialog; this keeps
    // that off whatever the parent is.
    b->setAutoDefault(false);
    return b;
}

// Where the desktop's lettering is wider than the design's, a caption would be cut: the
// control grows by the shortfall, away from its aligned edge, so its text still ends where
// the design has it end.
void fitText(QWidget* w, bool growLeft) {
    // The size hint depends on the caption and the font in force, so both must be set before this
    // runs. For example, a label 25 pixels wide whose hint is 31 has a shortfall of 6.
    const int shortfall = w->sizeHint().width() - w->width();
    // A control that is already wide enough keeps its design size; nothing is ever shrunk.
    if (shortfall <= 0) return;
    // On a QRect, setLeft and setRight move one edge and leave the opposite one in place, so the
    // width changes by exactly the shortfall and the height not at all.
    QRect g = w->geometry();
    if (growLeft)
        g.setLeft(g.left() - shortfall);
    else
        g.setRight(g.right() + shortfall);
    w->setGeometry(g);
}

}  // namespace

// Fills parts with pointers to the new widgets, which belong to Qt's parent chain and not to
// parts. The order matters: first the font, then the client area, then the controls, and the
// caption fitting last, since it measures the finished controls. No signals are connected here.
void frmControl::BuildControls(PanelParts& parts) {
    // The design's 8-point lettering, in the desktop's own family.
    QFont lettering = font();
    // Set on the window before any child exists, so the controls take it over and fitText later
    // measures their captions in it.
    lettering.setPointSizeF(8);
    setFont(lettering);

    // As central widget it lies below the menu bar, which makes its top left corner the origin of
    // all the places that follow. The window takes ownership of it.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The controls have fixed places and no layout manager, so they would not follow a change of
    // this area's size.
    client->setFixedSize(ui::twipsSize(ui::kPanelClientWidth, ui::kPanelClientHeight));
    setCentralWidget(client);

    const auto left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;

    MarksWidgets& marks = parts.marks;
    // Creation order is also Qt's default Tab order and the stacking order of overlapping
    // siblings. Moving one of these lines therefore changes how the keyboard walks through the
    // panel, even though the places stay the same.
    marks.sldFrames = place(new toolkit::RangeSlider(client), 0, 30, 6795, 255);
    marks.lblFirstFrame = label(client, QStringLiteral("0"), left, 120, 270, 450, 225);
    marks.lblCurrentFrame = label(client, QStringLiteral("0"), centre, 2970, 270, 765, 255);
    marks.lblLastFrame = label(client, QStringLiteral("0"), right, 5985, 270, 705, 225);
    marks.cmdIN = button(client, QStringLiteral("0 <- IN"), 1035, 300, 1440, 315);
    marks.cmdOUT = button(client, QStringLiteral("OUT -> 0"), 4275, 300, 1440, 315);
    RateWidgets& rate = parts.rate;
    rate.txtFrameRate = lockedText(client, QStringLiteral("0"), 4, 3630, 630, 555, 285);
    rate.lblPlaySpeed = label(client, QStringLiteral("FPS:"), right, 3240, 660, 375, 195);
    rate.Label1 = label(client, QStringLiteral("-80"), right, 4200, 660, 225, 225);
    // Starts at 0, in agreement with the "0" in txtFrameRate. The range goes one tick of 10 beyond
    // the -80 and 80 of the captions at either end.
    rate.sldFrameRate = slider(client, -90, 90, 1, 10, 10, 0, 4440, 660, 1995, 270);
    rate.Label2 = label(client, QStringLiteral("80"), left, 6450, 660, 225, 225);
    TransportWidgets& transport = parts.transport;
    transport.mciControl = place(new media::MciControl(client), 30, 720, 1980, 510);
    transport.chkSound =
        place(new QCheckBox(QStringLiteral("Sound On"), client), 2130, 720, 1020, 255);
    transport.chkSound->setChecked(true);
    StepWidgets& step = parts.step;
    step.txtStepRate = lockedText(client, QStringLiteral("1"), 5, 3630, 960, 555, 285);
    transport.sldVolume = slider(client, 0, 1000, 10, 100, 100, 500, 2070, 990, 1140, 270);
    step.lblStep = label(client, QStringLiteral("Step:"), right, 3240, 990, 375, 195);
    step.Label3 = label(client, QStringLiteral("1"), right, 4230, 990, 165, 225);
    // The start value 1 agrees with the "1" in txtStepRate.
    step.sldStepRate = slider(client, 1, 2, 1, 1, 0, 1, 4410, 990, 2025, 270);
    step.Label4 = label(client, QStringLiteral("Max"), left, 6450, 990, 360, 225);
    PlayListWidgets& list = parts.playlist;
    // The buttons form a column from 5880 in steps of their height: 1305 + 285 = 1590, then 1875,
    // 2160, 2445 and 2730. In the last two rows a pair of half-width buttons shares the 900 twips,
    // the second starting at 5880 + 450 = 6330.
    list.cmdSelectAll = button(client, QStringLiteral("Sel All"), 5880, 1305, 900, 285);
    list.lstFiles = place(new toolkit::FileList(client), 30, 1320, 5805, 1620);
    list.cmdSelectNone = button(client, QStringLiteral("Sel None"), 5880, 1590, 900, 285);
    list.cmdRemove = button(client, QStringLiteral("Rem Sel"), 5880, 1875, 900, 285);
    list.cmdRemoveAll = button(client, QStringLiteral("Rem All"), 5880, 2160, 900, 285);
    list.cmdTop = button(client, QStringLiteral("Top"), 5880, 2445, 450, 285);
    list.cmdBottom = button(client, QStringLiteral("Bot"), 6330, 2445, 450, 285);
    list.cmdUp = button(client, QStringLiteral("Up"), 5880, 2730, 450, 285);
    list.cmdDown = button(client, QStringLiteral("Dn"), 6330, 2730, 450, 285);

    // These captions stand to the left of what they describe, so their right edge must hold.
    // "FPS:" ends at 3240 + 375 = 3615, just before the box at 3630; growing to the right would
    // push it into the box.
    for (QLabel* l : {rate.lblPlaySpeed, rate.Label1, step.lblStep, step.Label3}) fitText(l, true);
    // The casts are needed because a braced list in a range-for must have a single element type,
    // and QLabel and QCheckBox pointers do not deduce to one.
    for (QWidget* w : {static_cast<QWidget*>(rate.Label2), static_cast<QWidget*>(step.Label4),
                       static_cast<QWidget*>(transport.chkSound)}) {
        // Their left edge holds instead: Label2 starts at 6450, right after the rate slider's end
        // at 4440 + 1995 = 6435.
        fitText(w, false);
    }

    // Names for tests and accessibility: the code's own names.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {marks.sldFrames, "sldFrames"},
             {marks.lblFirstFrame, "lblFirstFrame"},
             {marks.lblCurrentFrame, "lblCurrentFrame"},
             {marks.lblLastFrame, "lblLastFrame"},
             {marks.cmdIN, "cmdIN"},
             {marks.cmdOUT, "cmdOUT"},
             {rate.txtFrameRate, "txtFrameRate"},
             {rate.lblPlaySpeed, "lblPlaySpeed"},
             {rate.Label1, "Label1"},
             {rate.sldFrameRate, "sldFrameRate"},
             {rate.Label2, "Label2"},
             {transport.mciControl, "mciControl"},
             {transport.chkSound, "chkSound"},
             {step.txtStepRate, "txtStepRate"},
             {transport.sldVolume, "sldVolume"},
             {step.lblStep, "lblStep"},
             {step.Label3, "Label3"},
             {step.sldStepRate, "sldStepRate"},
             {step.Label4, "Label4"},
             {list.cmdSelectAll, "cmdSelectAll"},
             {list.lstFiles, "lstFiles"},
             {list.cmdSelectNone, "cmdSelectNone"},
             {list.cmdRemove, "cmdRemove"},
             {list.cmdRemoveAll, "cmdRemoveAll"},
             {list.cmdTop, "cmdTop"},
             {list.cmdBottom, "cmdBottom"},
             {list.cmdUp, "cmdUp"},
             {list.cmdDown, "cmdDown"}}) {
        // findChild can look a control up by this name, so a name must stay unique within the
        // panel. A control added above needs its own row in the list.
        w->setObjectName(QString::fromLatin1(name));
    }
}

}  // namespace zelmor
