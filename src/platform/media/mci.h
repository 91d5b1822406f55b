#pragma once
// The media device as the player sees it: command strings and the media-control component.
// One device is open at a time, named in command strings by its quoted path (the alias).
//
// Threads: everything here is UI-thread only. Engine events (pictures, completion) reach the UI
// thread through one queued funnel and are delivered from the event loop; events of a device
// that has since been closed are dropped.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "speed.h"

class QToolButton;

namespace zelmor::toolkit {
class MessageService;
}

namespace zelmor::media {

class MediaEngine;
class MciDevice;
class VideoSurface;

// Mode codes reported by MciControl::mode().
enum : int {
    kModeNotReady = 524,  // no device open
    kModeStop = 525,
    kModePlay = 526,
    kModeSeek = 528,
    kModePause = 529,
    kModeOpen = 530
};

// Error codes of the command strings and of MciControl::error(), besides the open errors
// kErrFileNotFound (274) and kErrNotVideo (296) of media_engine.h. mciGetErrorString gives
// the text of each.
enum : int {
    kMciOk = 0,
    kMciErrUnknownCommand = 301,    // the first word is no command of the device
    kMciErrUnknownWord = 302,       // a word the command does not take
    kMciErrMissingParameter = 303,  // the command ends too early
    kMciErrBadNumber = 304,         // a number is not a whole decimal number in range of 32 bits
    kMciErrOutOfRange = 305,        // a number is beyond what the command accepts
    kMciErrMissingDevice = 306,     // no device name after the command word
    kMciErrNoClosingQuote = 307,    // a quoted device name without its closing quote
    kMciErrNotOpenDevice = 308,     // the device name is not the open device's alias
    kMciErrNoDevice = 309,          // no device is open
    kMciErrBadHandle = 310,         // no display surface has that handle
    kMciErrReplyTooLong = 311,      // the reply was cut to fit the reply buffer
    kMciErrBadDeviceType = 312,     // a device type other than "AVIVideo"
    kMciErrEmptyCommand = 313,      // a command text with no words
    kMciErrOpenFailed = 314         // the file could not be opened (see errorMessage())
};

// The process-wide device: the one open engine, its alias and the surface it draws on.
// MciControl and the command strings share it. Created on first use, on the UI thread.
class MciSystem {
  public:
    static MciSystem& instance();
    // Replaces the engine factory (tests inject options such as a manual clock). A null
    // factory restores the default, createFfmpegEngine({}). Used at the next open.
    void setEngineFactory(std::function<std::unique_ptr<MediaEngine>()> factory);
    // Where mciExecute reports failures; null (the default) means toolkit::messages().
    // Not owned.
    void setMessageService(toolkit::MessageService* service);
    toolkit::MessageService* messageService() const;
    // Every command the device received, in order, as text: the control's commands as their
    // word ("open", "close", "play", "seek", "stop", "step", "prev", "next", "pause"), each
    // command string verbatim, and each typed call of MciControl (setSpeed, setVolume, ...)
    // as the command string it stands for (a speed in thousandths). For tests; bounded to
    // the most recent 4096 entries.
    const QStringList& log() const;
    void clearLog();

    MediaEngine* engine();  // null while closed
    bool isOpen() const;
    QString alias() const;  // the open file's path in double quotes, "" while closed
    // Closes the device (as the command "close"); events still queued are dropped.
    void close();

    MciDevice& device();  // the media folder's own access

  private:
    MciSystem();
    ~MciSystem();
    std::unique_ptr<MciDevice> device_;
};

// Sends one command string. Fills `reply` (at most replyLength-1 characters; may be null) and
// returns 0, or an error code (see mciGetErrorString). A malformed command, an unknown command,
// a bad number or an alias that is not the open device gives an error, never a crash.
int mciSendStringA(const QString& command, QString* reply, int replyLength = 100,
                   void* callback = nullptr);
QString mciGetErrorString(int code);
// Sends one command string; on failure shows the error text in a message box (title "Zelmor",
// exclamation icon, OK) through MciSystem's message service, and returns false.
bool mciExecute(const QString& command);

// A frame-number argument of the next command. Assigning it marks it given; every command
// consumes both From and To, so a later command that has not been given one uses its default.
class FrameArgument {
  public:
    FrameArgument& operator=(int frame) {
        value_ = frame;
        given_ = true;
        return *this;
    }
    FrameArgument& operator=(const FrameArgument& other) { return *this = other.value_; }
    operator int() const { return value_; }
    bool given() const { return given_; }
    void consume() { given_ = false; }

  private:
    int value_ = 0;
    bool given_ = false;
};

// The media-control component: a row of transport buttons (Prev, Play, Pause, Back, Step,
// Next) with the device's properties, commands and events. Button events carry a Cancel flag;
// when the handler sets it, the control does not run its own command.
class MciControl : public QWidget {
    Q_OBJECT
  public:
    explicit MciControl(QWidget* parent = nullptr);
    ~MciControl() override;

    // Properties (frames throughout; time format 3 = frames is the only one supported).
    QString DeviceType;  // "AVIVideo" (any case) or empty
    QString FileName;
    // Runs a command: "open" (DeviceType, FileName; closes what was open first), "close",
    // "play" (From .. To, backwards when From is the greater; From defaults to the position,
    // To to the end of the previous play, or the video's end), "stop", "pause" (as stop),
    // "seek" (to To; default: the position), "step" (Frames ahead), "prev" (frame 0), "next"
    // (the video's end). Sets error() and errorMessage(); consumes From and To.
    void setCommand(const QString& command);
    FrameArgument From, To;
    // The step of seek play, for its "seek" ticks: the frames the next ticks ask for are
    // decoded ahead. Consumed by every command like From and To; 0 when not given.
    FrameArgument Stride;
    // For "play" in a loop: the frame the play that the player starts as soon as this one
    // completes begins at (same file, same direction, same end), so that its first frames
    // are decoded ahead while this one plays. For a "seek" tick of seek play in a loop: the
    // frame it wraps to once past its end, from which its first frames are decoded ahead.
    // Consumed by every command like From and To; no repeat when not given.
    FrameArgument Repeat;
    // Sets the open device's play speed, as "set <alias> speed N" does in thousandths of the
    // nominal rate, but exact (the slow rates keep their frame period). Logged as that command
    // with N rounded down, in the sign-position form. Returns 0, or kMciErrNoDevice while no
    // device is open. Leaves error() as it was.
    int setSpeed(Speed speed);
    // Typed forms of the other command strings the player sends, for the device it names
    // `name` (its alias). Each logs the command string it stands for, exactly as that string
    // reads, and has that string's effect and result: directly when `name` is the open
    // device's alias; for any other name (nothing open, another file) through the command
    // layer, so the answer is that string's own. None touches error().
    // "setaudio <name> volume to N", N (0 to 1000) in the sign-position form. Returns 0 or
    // the error code; nothing is reported, as with mciSendStringA.
    int setVolume(const QString& name, int volume);
    // "put <name> destination at 0 0 W H" (pixels), "realize <name> normal" and
    // "update <name> hdc N" (N a VideoSurface::handle()). On failure each reports as
    // mciExecute does, with the same text, and returns false.
    bool putDestination(const QString& name, int width, int height);
    bool realize(const QString& name);
    bool updateDisplay(const QString& name, qintptr hdc);
    // "status <name> nominal frame rate": thousandths of a frame per second; 0 on failure.
    int nominalFrameRate(const QString& name);
    // "where <name> source max": the frame size in pixels; 0 x 0 on failure.
    QSize sourceSize(const QString& name);
    int length() const;    // frames; 0 while closed
    int position() const;  // frames; 0 while closed
    int mode() const;      // kModePlay while playing, kModeStop when open, else kModeNotReady
    int error() const;     // of the last command: 0, kErrFileNotFound, kErrNotVideo, kMci...
    QString errorMessage() const;  // "" after success
    bool Notify = false;           // completion of plays is always raised, whatever this says
    bool Shareable = false;        // one device at a time either way
    // 0 (or less) = off. The interval already in force keeps the running timer's phase.
    void setUpdateInterval(int ms);
    int updateInterval() const;
    int TimeFormat = 3;
    int Frames = 1;  // frames per step for the control's own Step and Back
    void setSilent(bool silent);
    bool silent() const;
    // Binds the device to the surface with this handle (VideoSurface::handle()).
    void setHWndDisplay(qintptr handle);
    qintptr hWndDisplay() const;
    // On: the control enables its buttons by the device's state. Off: the flags below decide.
    void setAutoEnable(bool on);
    bool autoEnable() const;
    void setPlayVisible(bool v);
    bool playVisible() const;
    void setPauseVisible(bool v);
    bool pauseVisible() const;
    void setPrevEnabled(bool v);
    void setNextEnabled(bool v);
    void setPlayEnabled(bool v);
    void setPauseEnabled(bool v);
    void setBackEnabled(bool v);
    void setStepEnabled(bool v);
    // What the buttons show now (by the device's state while automatic enabling is on).
    bool prevEnabled() const;
    bool nextEnabled() const;
    bool playEnabled() const;
    bool pauseEnabled() const;
    bool backEnabled() const;
    bool stepEnabled() const;
    void Refresh();  // redraws the buttons with the current flags and device state

    QSize sizeHint() const override;

    // Events, invoked synchronously on the UI thread. Assign before use.
    // onDone: once for every play this control started (code 1 when it reached its end,
    // another code when it was stopped, replaced or failed).
    std::function<void(int code)> onDone;
    std::function<void()> onStatusUpdate;  // every updateInterval ms while a device is open
    std::function<void(bool&cancel)> onPrevClick, onNextClick, onPlayClick, onPauseClick,
        onBackClick, onStepClick;
    // Press a button as a user would (runs the event, then the own action unless cancelled).
    void clickPrev();
    void clickNext();
    void clickPlay();
    void clickPause();
    void clickBack();
    void clickStep();

    // Called by the device from the UI thread.
    void deliverDone(int code);

  private:
    struct Buttons;
    void runCommand(const QString& command);
    void press(const std::function<void(bool&)>& event, const char* ownCommand);
    void statusTick();

    int error_ = 0;
    QString errorMessage_;
    bool autoEnable_ = true;
    bool playVisible_ = true, pauseVisible_ = true;
    bool prevEnabled_ = false, nextEnabled_ = false, playEnabled_ = false, pauseEnabled_ = false,
         backEnabled_ = false, stepEnabled_ = false;
    QTimer statusTimer_;
    std::unique_ptr<Buttons> buttons_;
};

}  // namespace zelmor::media
