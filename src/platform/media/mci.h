#pragma once
// The media device as the player sees it: command strings and the media-control component.
// One device is open at a time, named in command strings by its quoted path (the alias).
//
// Threads: everything here is UI-thread only. Engine events (pictures, completion, status)
// reach the UI thread through one queued funnel and are delivered from the event loop.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace zelmor::toolkit { class MessageService; }

namespace zelmor::media {

class MediaEngine;
class VideoSurface;

// Mode codes reported by MciControl::mode().
enum : int { kModeNotReady = 524, kModeStop = 525, kModePlay = 526, kModeSeek = 528,
             kModePause = 529, kModeOpen = 530 };

// The process-wide device: the one open engine, its alias and the window it draws in.
// MciControl and the command strings share it.
class MciSystem {
public:
    static MciSystem& instance();
    // Replaces the engine factory (tests inject options such as a manual clock).
    void setEngineFactory(std::function<std::unique_ptr<MediaEngine>()> factory);
    // Where mciExecute reports failures; the product passes the Qt message service.
    void setMessageService(toolkit::MessageService* service);
    // Every command the device received, in order, as text ("open", "close", and each
    // command string verbatim). For tests; cleared by clearLog().
    const QStringList& log() const;
    void clearLog();
    MediaEngine* engine();  // null while closed
    // ... implementation details are private to the media folder.
};

// Sends one command string. Fills `reply` (at most replyLength-1 characters) and returns 0,
// or an error code (see mciGetErrorString). Never throws; a malformed command or an alias
// that is not the open device gives an error.
int mciSendStringA(const QString& command, QString* reply, int replyLength = 100,
                   void* callback = nullptr);
QString mciGetErrorString(int code);
// Sends one command string; on failure shows the error text in a message box itself.
// Returns true on success.
bool mciExecute(const QString& command);

// The media-control component: a row of transport buttons with the device's properties,
// commands and events. Button events carry a Cancel flag; when the handler sets it, the
// control does not run its own command.
class MciControl : public QWidget {
    Q_OBJECT
public:
    explicit MciControl(QWidget* parent = nullptr);
    ~MciControl() override;

    // Properties (frames throughout; time format 3 = frames is the only one supported).
    QString DeviceType; QString FileName;
    void setCommand(const QString& command);  // "open" "close" "play" "stop" "seek" "step" "prev" "next"
    int From = 0, To = 0;
    int length() const; int position() const; int mode() const;
    int error() const; QString errorMessage() const;
    bool Notify = false, Shareable = false;
    void setUpdateInterval(int ms); int updateInterval() const;  // 0 = off
    int TimeFormat = 3;
    int Frames = 1;  // frames per step for the control's own Step/Back
    void setSilent(bool silent); bool silent() const;
    void setHWndDisplay(qintptr handle); qintptr hWndDisplay() const;
    void setAutoEnable(bool on); bool autoEnable() const;
    void setPlayVisible(bool v); bool playVisible() const;
    void setPauseVisible(bool v); bool pauseVisible() const;
    void setPrevEnabled(bool v); void setNextEnabled(bool v); void setPlayEnabled(bool v);
    void setPauseEnabled(bool v); void setBackEnabled(bool v); void setStepEnabled(bool v);
    bool prevEnabled() const; bool nextEnabled() const; bool playEnabled() const;
    bool pauseEnabled() const; bool backEnabled() const; bool stepEnabled() const;
    void Refresh();

    // Events, invoked synchronously on the UI thread. Assign before use.
    std::function<void(int code)> onDone;        // completion of a play with notify
    std::function<void()> onStatusUpdate;        // every updateInterval ms
    std::function<void(bool& cancel)> onPrevClick, onNextClick, onPlayClick, onPauseClick,
        onBackClick, onStepClick;
    // Test hooks that press a button as a user would (runs the event, then the own action).
    void clickPrev(); void clickNext(); void clickPlay(); void clickPause();
    void clickBack(); void clickStep();
};

}  // namespace zelmor::media
