// The media control as the rest of the player reaches it: the controls through
// controls::Playback, the panel's open-file and start-up code and the display windows through
// the named members. Frames are display indexes, sizes pixels, intervals ms. UI thread only.

#include "controls/transport.h"
#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "playlist/player_state.h"

namespace zelmor {

namespace {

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

bool Transport::devicePlaying() { return w_.mciControl->mode() == media::kModePlay; }

int Transport::length() { return w_.mciControl->length(); }

int Transport::devicePosition() { return w_.mciControl->position(); }

void Transport::setDeviceStepSize(int frames) { w_.mciControl->Frames = frames; }

void Transport::pauseStatusUpdates() { w_.mciControl->setUpdateInterval(0); }

void Transport::resumeStatusUpdates() { w_.mciControl->setUpdateInterval(state_.StatusInterval); }

void Transport::setUpDevice() {
    w_.mciControl->Notify = false;
    w_.mciControl->Shareable = false;
    w_.mciControl->setUpdateInterval(state_.StatusInterval);
    w_.mciControl->TimeFormat = 3;  // frames
}

void Transport::closeDevice() { w_.mciControl->setCommand(QStringLiteral("close")); }

QString Transport::openDevice(const QString& path) {
    media::MciControl& mci = *w_.mciControl;
    mci.setCommand(QStringLiteral("close"));
    mci.DeviceType = QStringLiteral("AVIVideo");
    mci.FileName = path;
    mci.setCommand(QStringLiteral("open"));
    return mci.error() != 0 ? openErrorText(mci, state_.CurrentAlias) : QString();
}

int Transport::nominalFrameRate() { return w_.mciControl->nominalFrameRate(state_.CurrentAlias); }

QSize Transport::sourceSize() { return w_.mciControl->sourceSize(state_.CurrentAlias); }

void Transport::showVideoIn(qintptr surface) { w_.mciControl->setHWndDisplay(surface); }

void Transport::realizeVideo() { w_.mciControl->realize(state_.CurrentAlias); }

void Transport::setPictureSize(int width, int height) {
    w_.mciControl->putDestination(state_.CurrentAlias, width, height);
}

void Transport::paintVideo(qintptr hdc) {
    // Only the open device can redraw; a window painted with no video (or after a failed
    // open, whose alias names no device) shows its background.
    media::MediaEngine* engine = media::MciSystem::instance().engine();
    if (!engine || !engine->isOpen()) return;
    w_.mciControl->updateDisplay(state_.CurrentAlias, hdc);
}

void Transport::seekDevice(int frame) {
    w_.mciControl->To = frame;
    w_.mciControl->setCommand(QStringLiteral("seek"));
}

void Transport::resumeDevicePlay() { w_.mciControl->setCommand(QStringLiteral("play")); }

void Transport::playOrPause(bool& Cancel) {
    if (w_.mciControl->playVisible())
        mciControl_PlayClick(Cancel);
    else if (w_.mciControl->pauseVisible())
        mciControl_PauseClick(Cancel);
}

}  // namespace zelmor
