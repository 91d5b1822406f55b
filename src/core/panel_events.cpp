// Wiring of the control panel's events to its handlers: slider values, buttons, keys, mouse
// and focus (through an event filter, converted to virtual-key codes, shift bit sets and
// twips), the list, the media control and the stepping timers. Everything is connected
// directly, so a handler runs inside the call that raised its event.

#include <QAbstractSlider>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <functional>

#include "core/frm_control.h"
#include "platform/media/mci.h"
#include "platform/toolkit/file_list.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/range_slider.h"
#include "platform/toolkit/timer.h"
#include "platform/toolkit/twips.h"

namespace zelmor {

namespace {

using Handler = void (frmControl::*)();
using Call = std::function<void()>;

// Slider events as the handlers expect them: _Scroll while the user moves the thumb (each
// drag step, and each key or click step when `scrollOnStep`), _Change after every change
// of value by code or at the end of the user's action.
void wireSlider(frmControl* form, QAbstractSlider* slider, Call scroll, Call change,
                bool scrollOnStep) {
    // What the slots below remember from one signal to the next: whether a user action is under
    // way, where it leads, and where a drag began.
    struct Track {
        bool userStep = false;
        int stepTarget = 0;
        int pressValue = 0;
    };
    // Shared because the lambdas outlive this call and must all see the same Track; it is freed
    // with the last of them.
    auto track = std::make_shared<Track>();
    QObject::connect(slider, &QAbstractSlider::actionTriggered, form, [slider, track](int) {
        // Qt emits actionTriggered when sliderPosition has moved but value has not. A key step
        // from 10 to 11 therefore stores 11 here, and the valueChanged(11) that follows is
        // recognised as the user's.
        track->userStep = true;
        track->stepTarget = slider->sliderPosition();
    });
    QObject::connect(slider, &QAbstractSlider::sliderPressed, form,
                     [slider, track] { track->pressValue = slider->value(); });
    QObject::connect(slider, &QAbstractSlider::valueChanged, form,
                     [slider, track, scroll, change, scrollOnStep](int value) {
                         // An action that changes nothing, such as a step up at the maximum of
                         // 100, leaves userStep true with no valueChanged to clear it. If code
                         // later sets 40, the comparison with the target 100 keeps that change
                         // from passing as the user's.
                         const bool user = track->userStep && value == track->stepTarget;
                         // Cleared before the handlers run, because they may set the slider's
                         // value themselves and so enter this slot again.
                         track->userStep = false;
                         // While the thumb is held only scroll runs; the closing change is left to
                         // sliderReleased.
                         if (slider->isSliderDown()) {
                             scroll();
                             return;
                         }
                         if (user && scrollOnStep) scroll();
                         change();
                     });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, form, [slider, track, change] {
        // A drag from 20 to 35 ends with one change here. A drag that returns to 20 ends with
        // none, although scroll ran on the way.
        if (slider->value() != track->pressValue) change();
    });
}

// The sliders' keys mean what the handlers and the rate and step boxes take them to mean:
// Right and Down one small step up, Left and Up one down, Page Down one large step up, Page
// Up one down, Home the minimum, End the maximum. Returns true when the key was handled.
bool trackbarKey(QAbstractSlider& slider, int16_t code) {
    // By default Qt steps a slider up on Up and Page Up, the opposite of what is wanted, so these
    // four keys are handled here and kept from the slider. triggerAction emits actionTriggered, so
    // wireSlider still counts the step as the user's.
    switch (code) {
        case toolkit::kVkDown:
            slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return true;
        case toolkit::kVkUp:
            slider.triggerAction(QAbstractSlider::SliderSingleStepSub);
            return true;
        case toolkit::kVkNext:
            slider.triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        case toolkit::kVkPrior:
            slider.triggerAction(QAbstractSlider::SliderPageStepSub);
            return true;
        default:
            return false;  // Left, Right, Home and End already act so
    }
}

// The position is relative to the widget that received the event. At 15 twips per pixel, 10 pixels
// give 150.
float xTwips(const QMouseEvent& e) {
    return static_cast<float>(e.position().x() * toolkit::twipsPerPixelX());
}
float yTwips(const QMouseEvent& e) {
    return static_cast<float>(e.position().y() * toolkit::twipsPerPixelY());
}

}  // namespace

// Must run once, after the subsystems exist: a second run would double the Qt connections and so
// run their handlers twice, while the hooks assigned with = would merely be replaced.
void frmControl::WireEvents() {
    RateControl* rate = rate_.get();
    StepControl* step = step_.get();
    PositionMarks* marks = marks_.get();
    Transport* t = transport_.get();
    PlayList* list = playlist_.get();
    // The one slider with scrollOnStep: a key or click step runs sldFrames_Scroll and then
    // sldFrames_Change. On the other three such a step runs the change handler alone.
    wireSlider(
        this, marks->widgets().sldFrames, [marks] { marks->sldFrames_Scroll(); },
        [marks] { marks->sldFrames_Change(); }, true);
    wireSlider(
        this, rate->widgets().sldFrameRate, [rate] { rate->sldFrameRate_Scroll(); },
        [rate] { rate->sldFrameRate_Change(); }, false);
    wireSlider(
        this, step->widgets().sldStepRate, [step] { step->sldStepRate_Scroll(); },
        [step] { step->sldStepRate_Change(); }, false);
    // sldVolume_Change does nothing but call sldVolume_Scroll, so true here would send the volume
    // twice for each key step.
    wireSlider(
        this, t->widgets().sldVolume, [t] { t->sldVolume_Scroll(); },
        [t] { t->sldVolume_Change(); }, false);

    // toggled also fires when code changes the box, so setSound and toggleSound run chkSound_Click
    // before they return. Setting the state the box already has raises nothing; OpenFile calls the
    // handler itself near its end, so the sound is applied even then.
    connect(t->widgets().chkSound, &QCheckBox::toggled, this, [t] { t->chkSound_Click(); });

    const std::pair<QPushButton*, void (PlayList::*)()> buttons[] = {
        {list->widgets().cmdRemove, &PlayList::cmdRemove_Click},
        {list->widgets().cmdRemoveAll, &PlayList::cmdRemoveAll_Click},
        {list->widgets().cmdSelectAll, &PlayList::cmdSelectAll_Click},
        {list->widgets().cmdSelectNone, &PlayList::cmdSelectNone_Click},
        {list->widgets().cmdTop, &PlayList::cmdTop_Click},
        {list->widgets().cmdUp, &PlayList::cmdUp_Click},
        {list->widgets().cmdDown, &PlayList::cmdDown_Click},
        {list->widgets().cmdBottom, &PlayList::cmdBottom_Click}};
    for (auto [b, handler] : buttons) {
        // The handler is copied into h because C++17 does not let a lambda capture a structured
        // binding by name, and because the array is gone by the time a button is clicked.
        connect(b, &QPushButton::clicked, this, [list, h = handler] { (list->*h)(); });
    }

    toolkit::FileList* lstFiles = list->widgets().lstFiles;
    lstFiles->onSelectionChanged = [list] { list->lstFiles_Click(); };
    lstFiles->onDragOver = [list](const QMimeData* data, int& effect) {
        list->lstFiles_OLEDragOver(data, effect);
    };
    lstFiles->onDrop = [list](const QMimeData* data) { list->lstFiles_OLEDragDrop(data); };

    media::MciControl* mci = t->widgets().mciControl;
    mci->onDone = [t](int code) { t->mciControl_Done(static_cast<int16_t>(code)); };
    mci->onStatusUpdate = [t] { t->mciControl_StatusUpdate(); };
    // Cancel is passed on by reference, so the true set by the handler reaches the control. With a
    // copy, the control would carry out its own command as well.
    mci->onPlayClick = [t](bool& cancel) { t->mciControl_PlayClick(cancel); };
    mci->onPauseClick = [t](bool& cancel) { t->mciControl_PauseClick(cancel); };
    mci->onStepClick = [t](bool& cancel) { t->mciControl_StepClick(cancel); };
    mci->onBackClick = [t](bool& cancel) { t->mciControl_BackClick(cancel); };
    mci->onPrevClick = [t](bool& cancel) { t->mciControl_PrevClick(cancel); };
    mci->onNextClick = [t](bool& cancel) { t->mciControl_NextClick(cancel); };

    t->widgets().timPlay->onTimer = [t] { t->timPlay_Timer(); };
    t->widgets().timReversePlay->onTimer = [t] { t->timReversePlay_Timer(); };

    // A control tested for in FilterControlEvent must be listed here too, or its branch gets no
    // events. The volume slider is here for trackbarKey, the central widget for the double click.
    for (QObject* o :
         {static_cast<QObject*>(marks->widgets().cmdIN),
          static_cast<QObject*>(marks->widgets().cmdOUT),
          static_cast<QObject*>(rate->widgets().txtFrameRate),
          static_cast<QObject*>(step->widgets().txtStepRate),
          static_cast<QObject*>(rate->widgets().sldFrameRate),
          static_cast<QObject*>(step->widgets().sldStepRate),
          static_cast<QObject*>(marks->widgets().sldFrames),
          static_cast<QObject*>(t->widgets().sldVolume), static_cast<QObject*>(centralWidget())}) {
        o->installEventFilter(this);
    }
}

bool frmControl::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the watched widget sees the event, so the handlers find the widget as
    // it was before the key or click. Returning true keeps the event from the widget altogether.
    if (FilterControlEvent(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

// Returns true when the event is consumed.
bool frmControl::FilterControlEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    RateControl& rate = *rate_;
    StepControl& step = *step_;
    PositionMarks& marks = *marks_;
    const QObject* txtFrameRate = rate.widgets().txtFrameRate;
    const QObject* sldFrameRate = rate.widgets().sldFrameRate;
    const QObject* txtStepRate = step.widgets().txtStepRate;
    const QObject* sldStepRate = step.widgets().sldStepRate;
    const bool isText = watched == txtFrameRate || watched == txtStepRate;

    // Qt hands a double click that a child widget ignores to its parent, so one on such a child
    // can arrive here too.
    if (type == QEvent::MouseButtonDblClick && watched == centralWidget()) {
        modes_->Form_DblClick();
        return true;
    }
    if (type == QEvent::ShortcutOverride && isText) {
        // The locked boxes edit nothing: the menu shortcuts (Ctrl+A, Ctrl+X ...) win.
        event->ignore();
        // Both steps are needed: an accepted override would send the key to the box instead of the
        // menu, and returning true stops the line edit from accepting it itself.
        return true;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int16_t code = toolkit::virtualKey(*k);
        const int16_t shift = toolkit::shiftState(*k);
        if (type == QEvent::KeyPress) {
            if (watched == txtFrameRate || watched == txtStepRate) {
                if (code == toolkit::kVkTab) return false;  // focus moves on
                if (watched == txtFrameRate)
                    rate.txtFrameRate_KeyDown(code, shift);
                else
                    step.txtStepRate_KeyDown(code, shift);
                // Consumed whatever the handler made of the code, so keys neither edit the text
                // nor move its cursor.
                return true;
            }
            if (watched == sldFrameRate) rate.sldFrameRate_KeyDown(code, shift);
            if (watched == sldStepRate) step.sldStepRate_KeyDown(code, shift);
            // The two KeyDown handlers above have already run, with the slider still at its old
            // value; the step is taken only now. Keys that trackbarKey leaves go on to the slider
            // itself.
            if (auto* slider = qobject_cast<QAbstractSlider*>(watched)) {
                return trackbarKey(*slider, code);
            }
            return false;
        }
        // A held key produces repeated press and release pairs. Dropping the repeated releases
        // gives one KeyUp for a long hold, while the KeyDown handlers run for each repeated press.
        if (k->isAutoRepeat()) return false;
        if (watched == marks.widgets().sldFrames) marks.sldFrames_KeyUp(code, shift);
        if (watched == marks.widgets().cmdIN) marks.cmdIN_KeyUp(code, shift);
        if (watched == marks.widgets().cmdOUT) marks.cmdOUT_KeyUp(code, shift);
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        const int16_t button = toolkit::mouseButton(m->button());
        const int16_t shift = toolkit::shiftState(m->modifiers());
        const float x = xTwips(*m), y = yTwips(*m);
        const bool down = type == QEvent::MouseButtonPress;
        if (watched == txtFrameRate) {
            down ? rate.txtFrameRate_MouseDown(button, shift, x, y)
                 : rate.txtFrameRate_MouseUp(button, shift, x, y);
        } else if (watched == txtStepRate) {
            down ? step.txtStepRate_MouseDown(button, shift, x, y)
                 : step.txtStepRate_MouseUp(button, shift, x, y);
        } else if (watched == marks.widgets().cmdIN) {
            down ? marks.cmdIN_MouseDown(button, shift, x, y)
                 : marks.cmdIN_MouseUp(button, shift, x, y);
        } else if (watched == marks.widgets().cmdOUT) {
            down ? marks.cmdOUT_MouseDown(button, shift, x, y)
                 : marks.cmdOUT_MouseUp(button, shift, x, y);
        }
        // Presses and releases are passed on after the handler, so the mark buttons still go down
        // and up and the boxes still take the focus.
        return false;
    }
    // Qt sends FocusOut to the old widget before FocusIn to the new one, so moving from the rate
    // slider to the rate box runs sldFrameRate_LostFocus before txtFrameRate_GotFocus.
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const bool in = type == QEvent::FocusIn;
        if (watched == sldFrameRate)
            in ? rate.sldFrameRate_GotFocus() : rate.sldFrameRate_LostFocus();
        if (watched == txtFrameRate)
            in ? rate.txtFrameRate_GotFocus() : rate.txtFrameRate_LostFocus();
        return false;
    }
    return false;
}

}  // namespace zelmor
