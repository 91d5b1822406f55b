/*
 * Runs the engine of the open file and routes its events to the bound surface and the waiting
 * controls. open() wires a new engine to an event channel and keeps both only on success; pictures
 * and completions then come back through deliverPicture() and deliverCompletion(). close() ends
 * that session and also runs at the start of every open(). The display handle, the silent flag,
 * the log and the factory outlast a session, while the destination, the last play's end, the
 * picture and the waiting owners do not.
 */
#include "mci_device.h"

#include <QFile>
#include <algorithm>

#include "mci.h"
#include "mci_funnel.h"
#include "video_surface.h"

namespace zelmor::media {

namespace {

constexpr int kLogLimit = 4096;

std::unique_ptr<MediaEngine> defaultEngine() { return createFfmpegEngine({}); }

}  // namespace

MciDevice::MciDevice() : factory_(defaultEngine), receiver_(std::make_unique<QObject>()) {}

MciDevice::~MciDevice() {
    // At exit: surfaces may already be gone, so only the engine is shut down.
    if (channel_) channel_->close();
    engine_.reset();
}

void MciDevice::setEngineFactory(std::function<std::unique_ptr<MediaEngine>()> factory) {
    factory_ = factory ? std::move(factory) : defaultEngine;
}

void MciDevice::logCommand(const QString& command) {
    if (log_.size() >= kLogLimit) log_.removeFirst();
    log_.append(command);
}

MciDevice::OpenError MciDevice::open(const QString& deviceType, const QString& path) {
    // Comes before the checks, so a refused type or path also leaves nothing open.
    close();
    if (!deviceType.isEmpty() && deviceType.compare("AVIVideo", Qt::CaseInsensitive) != 0)
        return {kMciErrBadDeviceType, mciGetErrorString(kMciErrBadDeviceType)};
    if (path.isEmpty()) return {kErrFileNotFound, mciGetErrorString(kErrFileNotFound)};

    std::unique_ptr<MediaEngine> engine = factory_();
    if (!engine) return {kMciErrOpenFailed, mciGetErrorString(kMciErrOpenFailed)};
    auto channel = EventChannel::create(
        receiver_.get(),
        {[this](int index, const QImage& picture) { deliverPicture(index, picture); },
         [this](int code) { deliverCompletion(code); }});
    // The callbacks hold the channel, never the device: they may run until the engine is gone.
    engine->onPicture = [channel](int index, QImage picture) {
        channel->postPicture(index, std::move(picture));
    };
    engine->onCompletion = [channel](int code) { channel->postCompletion(code); };

    // The callbacks are set by now, so events raised during opening already have a channel to go
    // to.
    const OpenResult result = engine->open(QFile::encodeName(path).toStdString());
    if (result.code != kErrNone) {
        channel->close();
        // These two codes pass through unchanged. Any other becomes kMciErrOpenFailed, but keeps
        // the engine's own text if there is one.
        const bool known = result.code == kErrFileNotFound || result.code == kErrNotVideo;
        QString message = QString::fromStdString(result.message);
        const int code = known ? result.code : kMciErrOpenFailed;
        if (message.isEmpty()) message = mciGetErrorString(code);
        return {code, message};
    }
    engine_ = std::move(engine);
    channel_ = std::move(channel);
    path_ = path;
    alias_ = QLatin1Char('"') + path + QLatin1Char('"');
    // The flag may have been set while nothing was open, so each new engine is told.
    engine_->setSilent(silent_);
    return {};
}

void MciDevice::close() {
    // Closed before the engine, so that nothing it raises while shutting down is delivered.
    if (channel_) channel_->close();
    channel_.reset();
    if (engine_) {
        engine_->close();
        engine_.reset();  // joins the workers: no callback runs after this
    }
    path_.clear();
    alias_.clear();
    destination_.reset();
    lastPlayTo_ = -1;
    playing_ = false;
    picture_ = QImage();
    pictureIndex_ = -1;
    // An owner left here would be paired with the first completion of the next file.
    completionOwners_.clear();
    if (VideoSurface* surface = VideoSurface::fromHandle(display_)) {
        surface->clearPicture();
        surface->resetDestination();
    }
}

int MciDevice::length() const { return engine_ ? engine_->length() : 0; }

int MciDevice::position() const { return engine_ ? engine_->position() : 0; }

int MciDevice::play(std::optional<int> from, std::optional<int> to, MciControl* owner, int repeat) {
    if (!engine_) return kMciErrNoDevice;
    const int end = length();
    const int first = std::clamp(from.value_or(position()), 0, end);
    // With length 100 and a previous play that ended at 40, a missing to gives 40, and a to of 500
    // gives 100. The clamped value becomes the next default.
    const int last = std::clamp(to.value_or(lastPlayTo_ >= 0 ? lastPlayTo_ : end), 0, end);
    lastPlayTo_ = last;
    // Registered before the engine starts: its completion may be posted at once.
    completionOwners_.emplace_back(owner);
    playing_ = true;
    engine_->play(first, last, repeat < 0 ? -1 : std::min(repeat, end));
    return kMciOk;
}

int MciDevice::seek(int frame, int stride, int repeat) {
    if (!engine_) return kMciErrNoDevice;
    // Cleared at once, but the owner of an interrupted play stays queued until that play's
    // completion arrives.
    playing_ = false;
    if (stride != 0)
        engine_->seekStep(std::clamp(frame, 0, length()), stride,
                          repeat < 0 ? -1 : std::min(repeat, length()));
    else
        engine_->seek(std::clamp(frame, 0, length()));
    return kMciOk;
}

int MciDevice::stop() {
    if (!engine_) return kMciErrNoDevice;
    playing_ = false;
    engine_->stop();
    return kMciOk;
}

int MciDevice::setSpeed(Speed speed) {
    if (!engine_) return kMciErrNoDevice;
    engine_->setSpeed(speed);
    return kMciOk;
}

int MciDevice::setVolume(int volume) {
    if (!engine_) return kMciErrNoDevice;
    if (volume < 0 || volume > 1000) return kMciErrOutOfRange;
    engine_->setVolume(volume);
    return kMciOk;
}

int MciDevice::setDestination(int x, int y, int width, int height) {
    if (!engine_) return kMciErrNoDevice;
    for (const int v : {x, y, width, height})
        if (v < -kMaxPictureSide || v > kMaxPictureSide) return kMciErrOutOfRange;
    const QRect rect(x, y, width, height);
    // Kept so that showOn() can apply it to a surface bound later.
    destination_ = rect;
    // A window too small for any picture shows only its background; the engine keeps its size.
    if (!rect.isEmpty()) engine_->setDestinationSize(rect.width(), rect.height());
    if (VideoSurface* surface = VideoSurface::fromHandle(display_)) surface->setDestination(rect);
    return kMciOk;
}

void MciDevice::setSilent(bool silent) {
    silent_ = silent;
    if (engine_) engine_->setSilent(silent);
}

void MciDevice::bindDisplay(qintptr handle) {
    display_ = handle;
    if (VideoSurface* surface = VideoSurface::fromHandle(handle)) showOn(surface);
}

void MciDevice::repaint(VideoSurface* surface) const {
    if (!engine_) {
        surface->clearPicture();
        return;
    }
    showOn(surface);
}

void MciDevice::showOn(VideoSurface* surface) const {
    if (destination_)
        surface->setDestination(*destination_);
    else
        surface->resetDestination();
    if (!picture_.isNull()) surface->setPicture(picture_, pictureIndex_);
}

void MciDevice::deliverPicture(int index, const QImage& picture) {
    // Kept even without a surface, so that one bound later shows the picture at once.
    picture_ = picture;
    pictureIndex_ = index;
    if (VideoSurface* surface = VideoSurface::fromHandle(display_)) showOn(surface);
}

void MciDevice::deliverCompletion(int code) {
    if (completionOwners_.empty()) return;
    QPointer<MciControl> owner = completionOwners_.front();
    completionOwners_.pop_front();
    // If a second play replaces a first, two owners wait: the first completion leaves playing_
    // true and the second clears it. Both the queue and the flag are settled before the owner is
    // called, because its handler may start another play.
    if (completionOwners_.empty()) playing_ = false;
    if (owner) owner->deliverDone(code);
}

}  // namespace zelmor::media
