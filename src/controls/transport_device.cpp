// The media control as the rest of the player reaches it: the controls through
// controls::Playback, the panel's open-file and start-up code and the display windows through
// the named members. Frames are display indexes, sizes pixels, intervals ms. UI thread only.

#include <algorithm>

#include "controls/transport.h"
#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "rules/playback_math.h"

namespace zelmor {

namespace {

// Turns the transport's needs into property writes and command strings for the media control, and
// keeps in video_ what later calls depend on: the quoted alias, nominal rate, source size, status
// interval and closed flag. An opening starts with openDevice, because it sets the alias that the
// rate, size, destination and painting calls pass along. Failure comes back as text and success as
// an empty string. Errors other than a missing file or a non-video use the control's own message.
QString openErrorText(const media::MciControl& mci, const QString& alias) {
    switch (mci.error()) {
        case media::kErrFileNotFound:
            return QStringLiteral("Could not find file:  ") + alias;
        case media::kErrNotVideo:
            return alias + QStringLiteral("  is not a valid video file");
        default:
            return mci.errorMessage();
    }
}

}  // namespace

bool Transport::devicePlaying() const { return w_.mciControl->mode() == media::kModePlay; }

int Transport::length() const { return w_.mciControl->length(); }

int Transport::devicePosition() const { return w_.mciControl->position(); }

void Transport::setDeviceStepSize(int frames) { w_.mciControl->Frames = frames; }

// The stored StatusInterval is left alone, so resumeStatusUpdates can bring the same interval
// back.
void Transport::pauseStatusUpdates() { w_.mciControl->setUpdateInterval(0); }

void Transport::resumeStatusUpdates() { w_.mciControl->setUpdateInterval(video_.StatusInterval); }

void Transport::setUpDevice() {
    w_.mciControl->Notify = false;
    w_.mciControl->Shareable = false;
    w_.mciControl->setUpdateInterval(video_.StatusInterval);
    w_.mciControl->TimeFormat = 3;  // frames
}

void Transport::closeDevice() { w_.mciControl->setCommand(QStringLiteral("close")); }

QString Transport::openDevice(const QString& path) {
    // Set before the open is tried and kept when it fails, so the error text can name the file.
    // FileName below takes the path without the quotes.
    video_.CurrentAlias = QStringLiteral("\"") + path + QStringLiteral("\"");
    media::MciControl& mci = *w_.mciControl;
    // Closing comes first, while the properties still describe the previous video; open then works
    // from the new DeviceType and FileName.
    mci.setCommand(QStringLiteral("close"));
    mci.DeviceType = QStringLiteral("AVIVideo");
    mci.FileName = path;
    mci.setCommand(QStringLiteral("open"));
    return mci.error() != 0 ? openErrorText(mci, video_.CurrentAlias) : QString();
}

void Transport::readNominalRate() {
    // A reported rate of 0 or less is stored as 1, so NominalRate is positive after this call.
    video_.NominalRate = std::max(1, w_.mciControl->nominalFrameRate(video_.CurrentAlias));
}

void Transport::readSourceSize() {
    const QSize size = w_.mciControl->sourceSize(video_.CurrentAlias);
    // The result is held to 0 .. 32767 before the cast, so narrowing to 16 bits cannot change it.
    auto pixels = [](int v) {
        return static_cast<int16_t>(std::clamp(core::saturateInt16(v), 0, 32767));
    };
    video_.SourceWidth = pixels(size.width());
    video_.SourceHeight = pixels(size.height());
}

void Transport::setDeviceClosed(bool closed) { video_.DeviceClosed = closed; }

void Transport::setStatusInterval(int16_t ms) { video_.StatusInterval = ms; }

void Transport::holdPlayForResize() {
    // Sets the flag but never clears it: a call while the device is stopped leaves an earlier true
    // standing.
    if (devicePlaying()) ResumeAfterResize = true;
}

media::ShownFrame Transport::shownFrame() const {
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    // Without an engine the caller gets a default-constructed frame.
    return engine ? engine->shownFrameAtSourceSize() : media::ShownFrame{};
}

void Transport::showVideoIn(qintptr surface) { w_.mciControl->setHWndDisplay(surface); }

void Transport::realizeVideo() { w_.mciControl->realize(video_.CurrentAlias); }

void Transport::setPictureSize(int width, int height) {
    w_.mciControl->putDestination(video_.CurrentAlias, width, height);
}

void Transport::paintVideo(qintptr hdc) {
    // Only the open device can redraw; a window painted with no video (or after a failed
    // open, whose alias names no device) shows its background.
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    if (!engine || !engine->isOpen()) return;
    w_.mciControl->updateDisplay(video_.CurrentAlias, hdc);
}

void Transport::seekDevice(int frame) {
    // The seek command reads its target from To, so To is set first.
    w_.mciControl->To = frame;
    w_.mciControl->setCommand(QStringLiteral("seek"));
}

void Transport::resumeDevicePlay() { w_.mciControl->setCommand(QStringLiteral("play")); }

void Transport::playOrPause(bool& Cancel) {
    // Play wins if both buttons are visible. With neither visible nothing runs, and Cancel keeps
    // the caller's value.
    if (w_.mciControl->playVisible())
        mciControl_PlayClick(Cancel);
    else if (w_.mciControl->pauseVisible())
        mciControl_PauseClick(Cancel);
}

}  // namespace zelmor
