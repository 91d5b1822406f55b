#pragma once
// The one open device behind MciSystem: the engine of the open file, its alias, the surface
// it draws on and the destination rectangle. MciControl and the command table drive it.
// UI thread only; engine events arrive through the funnel (mci_funnel.h).

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "media_engine.h"

namespace zelmor::toolkit {
class MessageService;
}

namespace zelmor::media {

class EventChannel;
class MciControl;
class VideoSurface;

class MciDevice {
  public:
    MciDevice();
    ~MciDevice();

    void setEngineFactory(std::function<std::unique_ptr<MediaEngine>()> factory);
    toolkit::MessageService* messages = nullptr;

    void logCommand(const QString& command);
    const QStringList& log() const { return log_; }
    void clearLog() { log_.clear(); }

    struct OpenError {
        int code = 0;     // 0, kErrFileNotFound, kErrNotVideo or a kMciErr code
        QString message;  // "" on success
    };
    // Closes what was open, then opens path. deviceType must be "" or "AVIVideo" (any case).
    OpenError open(const QString& deviceType, const QString& path);
    void close();
    bool isOpen() const { return engine_ != nullptr; }
    MediaEngine* engine() { return engine_.get(); }
    const MediaEngine* engine() const { return engine_.get(); }
    const QString& alias() const { return alias_; }
    const QString& path() const { return path_; }

    int length() const;
    int position() const;
    // True from a play until it is stopped, replaced by a seek or closed, or until the
    // completion of the last play started has been delivered on the UI thread. So the mode
    // the player reads always agrees with the completion events it has seen.
    bool playing() const { return playing_; }

    // Each returns 0 or a kMciErr code. Frames are clamped to 0 .. length().
    // play: from defaults to the position; to to the end of the previous play of this device,
    // or the video's end. owner (may be null) receives the completion event. repeat: where
    // the play that follows at once on its completion starts (MediaEngine::play), -1: none.
    int play(std::optional<int> from, std::optional<int> to, MciControl* owner, int repeat = -1);
    // stride: the step of a run of seeks (seek play), 0 for a plain seek; repeat: the frame a
    // looping seek play wraps to (MediaEngine::seekStep()), -1 for none.
    int seek(int frame, int stride = 0, int repeat = -1);
    int stop();
    int setSpeed(Speed speed);
    int setVolume(int volume);
    // Pixels, each within +-kMaxPictureSide; a width or height below 1 shows no picture.
    int setDestination(int x, int y, int width, int height);
    std::optional<QRect> destination() const { return destination_; }

    void setSilent(bool silent);
    bool silent() const { return silent_; }

    // The surface the device draws on; pictures go to it as they arrive.
    void bindDisplay(qintptr handle);
    qintptr display() const { return display_; }
    // Shows the device's current picture on surface (the background when none is open).
    void repaint(VideoSurface* surface) const;

    // Called on the UI thread by the funnel, for events of the open session only.
    void deliverPicture(int index, const QImage& picture);
    void deliverCompletion(int code);

  private:
    void showOn(VideoSurface* surface) const;

    std::function<std::unique_ptr<MediaEngine>()> factory_;
    std::unique_ptr<QObject> receiver_;  // lives on the UI thread; the funnel delivers here
    QStringList log_;
    std::shared_ptr<EventChannel> channel_;
    std::unique_ptr<MediaEngine> engine_;
    QString path_, alias_;
    qintptr display_ = 0;
    std::optional<QRect> destination_;
    bool silent_ = false;
    int lastPlayTo_ = -1;
    bool playing_ = false;
    QImage picture_;
    int pictureIndex_ = -1;
    // The controls waiting for the completion of each play still running, oldest first:
    // the engine raises exactly one completion per play, in order.
    std::deque<QPointer<MciControl>> completionOwners_;
};

}  // namespace zelmor::media
