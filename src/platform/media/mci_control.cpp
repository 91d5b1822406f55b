/*
 * Drives the one shared media device from a row of buttons and from command words. A click raises
 * its event first and, unless cancelled, ends in the same runCommand() that setCommand() uses.
 * That method logs the word, takes the pending arguments, calls the device, keeps the result for
 * error() and errorMessage(), and redraws the buttons. Completions travel the other way, from the
 * device to deliverDone() and on to onDone. Position and play state live in the device, so they
 * can change without a command of this control.
 */
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "mci.h"
#include "mci_device.h"

namespace zelmor::media {

namespace {

MciDevice& device() { return MciSystem::instance().device(); }

// Appends to the layout, so the order of the calls is the order of the row. The button is a child
// of parent, which deletes it.
QToolButton* makeButton(QWidget* parent, QHBoxLayout* layout, QStyle::StandardPixmap icon,
                        const QString& name) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumSize(16, 16);
    layout->addWidget(button);
    return button;
}

}  // namespace

struct MciControl::Buttons {
    QToolButton *prev, *play, *pause, *back, *step, *next;
};

MciControl::MciControl(QWidget* parent) : QWidget(parent), buttons_(std::make_unique<Buttons>()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Buttons& b = *buttons_;
    b.prev = makeButton(this, layout, QStyle::SP_MediaSkipBackward, tr("Previous"));
    b.play = makeButton(this, layout, QStyle::SP_MediaPlay, tr("Play"));
    b.pause = makeButton(this, layout, QStyle::SP_MediaPause, tr("Pause"));
    b.back = makeButton(this, layout, QStyle::SP_MediaSeekBackward, tr("Back"));
    b.step = makeButton(this, layout, QStyle::SP_MediaSeekForward, tr("Step"));
    b.next = makeButton(this, layout, QStyle::SP_MediaSkipForward, tr("Next"));
    connect(b.prev, &QToolButton::clicked, this, &MciControl::clickPrev);
    connect(b.play, &QToolButton::clicked, this, &MciControl::clickPlay);
    connect(b.pause, &QToolButton::clicked, this, &MciControl::clickPause);
    connect(b.back, &QToolButton::clicked, this, &MciControl::clickBack);
    connect(b.step, &QToolButton::clicked, this, &MciControl::clickStep);
    connect(b.next, &QToolButton::clicked, this, &MciControl::clickNext);
    connect(&statusTimer_, &QTimer::timeout, this, &MciControl::statusTick);
    Refresh();
}

// Defaulted here because unique_ptr needs the complete Buttons type to delete it, and the header
// only declares it.
MciControl::~MciControl() = default;

// A twip is 1/1440 inch, so the width is 1980 / 1440 * 96 = 132 pixels and the height 510 / 1440 *
// 96 = 34.
QSize MciControl::sizeHint() const { return {132, 34}; }  // 1980 x 510 twips at 96 dpi

// --- commands -------------------------------------------------------------------------------

void MciControl::setCommand(const QString& command) { runCommand(command); }

int MciControl::setSpeed(Speed speed) {
    MciDevice& d = device();
    // Logged before the device is asked, so the entry appears even when nothing is open and the
    // alias is empty. The second blank stands where a minus sign would go. Only this text is
    // rounded; the device gets the exact speed.
    d.logCommand(QStringLiteral("set ") + d.alias() + QStringLiteral(" speed  ") +
                 QString::number(speed.thousandthsRoundedDown()));
    return d.setSpeed(speed);
}

void MciControl::runCommand(const QString& text) {
    MciDevice& d = device();
    const QString command = text.trimmed().toLower();
    d.logCommand(command);
    // Copied and consumed before the command is examined, so an unknown or failing command uses
    // the arguments up too. A From that was not given differs from frame 0: play then starts at
    // the current position.
    const std::optional<int> from = From.given() ? std::optional<int>(From) : std::nullopt;
    const std::optional<int> to = To.given() ? std::optional<int>(To) : std::nullopt;
    const int stride = Stride.given() ? static_cast<int>(Stride) : 0;
    const int repeat = Repeat.given() ? static_cast<int>(Repeat) : -1;
    From.consume();
    To.consume();
    Stride.consume();
    Repeat.consume();
    // Adds in 64 bits so that a huge Frames cannot overflow, then clamps to the video. With length
    // 100, 5 ahead of 98 gives 103 and so 100; 5 back from 3 gives -2 and so 0.
    const auto stepTarget = [&d](qint64 by) {
        return static_cast<int>(std::clamp<qint64>(d.position() + by, 0, d.length()));
    };

    int code = kMciOk;
    QString message;
    if (command == u"open") {
        const MciDevice::OpenError result = d.open(DeviceType, FileName);
        code = result.code;
        message = result.message;
    } else if (command == u"close") {
        d.close();
    } else if (command == u"play") {
        code = d.play(from, to, this, repeat);
        // The completion is queued, so onDone runs from the event loop, after the error fields
        // below have been set, and not inside the caller's setCommand().
        if (code != kMciOk) {
            // A play that could not start still completes, so the caller's state moves on.
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<MciControl>(this)] {
                    if (self) self->deliverDone(kDoneFailure);
                },
                Qt::QueuedConnection);
        }
    } else if (command == u"stop" || command == u"pause") {
        code = d.stop();
    } else if (command == u"seek") {
        code = d.seek(to.value_or(d.position()), stride, repeat);
    } else if (command == u"step") {
        code = d.isOpen() ? d.seek(stepTarget(Frames)) : kMciErrNoDevice;
    } else if (command == u"back") {
        // Widened before the minus sign, since the lowest int has no positive counterpart in 32
        // bits.
        code = d.isOpen() ? d.seek(stepTarget(-static_cast<qint64>(Frames))) : kMciErrNoDevice;
    } else if (command == u"prev") {
        code = d.seek(0);
    } else if (command == u"next") {
        code = d.isOpen() ? d.seek(d.length()) : kMciErrNoDevice;
    } else {
        code = kMciErrUnknownCommand;
    }
    error_ = code;
    // Only open brings a text of its own; other failures take the text that belongs to their code.
    errorMessage_ = code == kMciOk      ? QString()
                    : message.isEmpty() ? mciGetErrorString(code)
                                        : message;
    Refresh();
}

int MciControl::length() const { return device().length(); }
int MciControl::position() const { return device().position(); }
int MciControl::mode() const {
    const MciDevice& d = device();
    if (!d.isOpen()) return kModeNotReady;
    return d.playing() ? kModePlay : kModeStop;
}
int MciControl::error() const { return error_; }
QString MciControl::errorMessage() const { return errorMessage_; }

// Starting a timer again restarts its period, so a caller that repeats the same interval faster
// than it elapses would never see a tick. Hence a running timer is left alone unless the value
// changes.
void MciControl::setUpdateInterval(int ms) {
    if (ms <= 0) {
        statusTimer_.stop();
        statusTimer_.setInterval(0);
    } else if (ms != statusTimer_.interval() || !statusTimer_.isActive()) {
        statusTimer_.start(ms);  // the same interval again keeps the running timer's phase
    }
}
int MciControl::updateInterval() const {
    return statusTimer_.isActive() ? statusTimer_.interval() : 0;
}

void MciControl::statusTick() {
    // Done even while closed: command strings and other controls share the device and can change
    // its state without refreshing these buttons.
    Refresh();
    if (device().isOpen() && onStatusUpdate) onStatusUpdate();
}

void MciControl::setSilent(bool silent) { device().setSilent(silent); }
bool MciControl::silent() const { return device().silent(); }

void MciControl::setHWndDisplay(qintptr handle) { device().bindDisplay(handle); }
qintptr MciControl::hWndDisplay() const { return device().display(); }

void MciControl::deliverDone(int code) {
    // The buttons are brought up to date before the handler runs, which may itself start the next
    // play.
    Refresh();
    if (onDone) onDone(code);
}

// --- buttons --------------------------------------------------------------------------------

void MciControl::press(const std::function<void(bool&)>& event, const char* ownCommand) {
    bool cancel = false;
    if (event) event(cancel);
    if (cancel) return;
    // Checked after the event, whose handler may have opened or closed the device. While closed,
    // play goes ahead without a range and fails with kMciErrNoDevice.
    if (qstrcmp(ownCommand, "play") == 0 && device().isOpen()) {
        // The control's own Play runs from the shown frame to the end (from the start when
        // the end is shown already).
        const int end = length();
        // Replaces any range the handler set. With length 250, a click at frame 100 plays 100 to
        // 250, and one at 250 plays 0 to 250. To must be given, since its default is the previous
        // play's end.
        From = position() >= end ? 0 : position();
        To = end;
    }
    runCommand(QString::fromLatin1(ownCommand));
}

void MciControl::clickPrev() { press(onPrevClick, "prev"); }
void MciControl::clickNext() { press(onNextClick, "next"); }
void MciControl::clickPlay() { press(onPlayClick, "play"); }
void MciControl::clickPause() { press(onPauseClick, "pause"); }
void MciControl::clickBack() { press(onBackClick, "back"); }
void MciControl::clickStep() { press(onStepClick, "step"); }

// --- button flags ---------------------------------------------------------------------------

void MciControl::setAutoEnable(bool on) {
    // The flags set by hand are kept while this is on and take effect once it is turned off.
    autoEnable_ = on;
    Refresh();
}
bool MciControl::autoEnable() const { return autoEnable_; }

void MciControl::setPlayVisible(bool v) {
    playVisible_ = v;
    Refresh();
}
bool MciControl::playVisible() const { return playVisible_; }
void MciControl::setPauseVisible(bool v) {
    pauseVisible_ = v;
    Refresh();
}
bool MciControl::pauseVisible() const { return pauseVisible_; }

void MciControl::setPrevEnabled(bool v) {
    prevEnabled_ = v;
    Refresh();
}
void MciControl::setNextEnabled(bool v) {
    nextEnabled_ = v;
    Refresh();
}
void MciControl::setPlayEnabled(bool v) {
    playEnabled_ = v;
    Refresh();
}
void MciControl::setPauseEnabled(bool v) {
    pauseEnabled_ = v;
    Refresh();
}
void MciControl::setBackEnabled(bool v) {
    backEnabled_ = v;
    Refresh();
}
void MciControl::setStepEnabled(bool v) {
    stepEnabled_ = v;
    Refresh();
}

// With automatic enabling: nothing while closed; Pause only while playing, Play only while
// not; the seeking buttons whenever a device is open.
bool MciControl::prevEnabled() const { return autoEnable_ ? device().isOpen() : prevEnabled_; }
bool MciControl::nextEnabled() const { return autoEnable_ ? device().isOpen() : nextEnabled_; }
bool MciControl::backEnabled() const { return autoEnable_ ? device().isOpen() : backEnabled_; }
bool MciControl::stepEnabled() const { return autoEnable_ ? device().isOpen() : stepEnabled_; }
bool MciControl::playEnabled() const {
    return autoEnable_ ? device().isOpen() && !device().playing() : playEnabled_;
}
// Needs no test for an open device, because closing it clears the playing state.
bool MciControl::pauseEnabled() const { return autoEnable_ ? device().playing() : pauseEnabled_; }

void MciControl::Refresh() {
    Buttons& b = *buttons_;
    b.prev->setEnabled(prevEnabled());
    b.next->setEnabled(nextEnabled());
    b.play->setEnabled(playEnabled());
    b.pause->setEnabled(pauseEnabled());
    b.back->setEnabled(backEnabled());
    b.step->setEnabled(stepEnabled());
    // setVisible on a child of a hidden control only records the wish; it shows with the control.
    b.play->setVisible(playVisible_);
    b.pause->setVisible(pauseVisible_);
    update();
}

}  // namespace zelmor::media
