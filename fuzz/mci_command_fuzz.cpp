// libFuzzer target: the command-string interpreter on any text, with the device closed and
// open (on a still engine that accepts every call), and every reply buffer length. In the
// input, "@" stands for the open device's alias and "%h" for a live surface's handle.
#include <QApplication>
#include <cstddef>
#include <cstdint>

#include "platform/media/mci.h"
#include "platform/media/mci_device.h"
#include "platform/media/media_engine.h"
#include "platform/media/video_surface.h"

namespace {

using namespace zelmor::media;

// Holds no media: it reports an open 100-frame file that is never playing, and only seek, seekStep
// and play move its position.
class StillEngine : public MediaEngine {
  public:
    OpenResult open(const std::string&) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    int length() const override { return 100; }
    int nominalRateMilli() const override { return 25000; }
    int sourceWidth() const override { return 64; }
    int sourceHeight() const override { return 48; }
    int position() const override { return position_; }
    bool playing() const override { return false; }
    void seek(int frame) override { position_ = frame; }
    void seekStep(int frame, int, int) override { position_ = frame; }
    void play(int from, int, int) override { position_ = from; }
    void stop() override {}
    void setSpeed(Speed) override {}
    void setVolume(int) override {}
    void setSilent(bool) override {}
    void setDestinationSize(int, int) override {}
    QImage currentPicture() const override { return {}; }
    ShownFrame shownFrameAtSourceSize() const override { return {}; }

  private:
    int position_ = 0;
};

// Set once at start-up; each input's "%h" becomes this number in decimal.
qintptr surfaceHandle = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Must come before the QApplication, which picks its platform plugin while it is constructed;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // Static, so the handle stays valid after this function returns, and destroyed before app.
    static VideoSurface surface;
    surfaceHandle = surface.handle();
    MciSystem::instance().setEngineFactory([] { return std::make_unique<StillEngine>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte holds both settings: bit 0 opens the device, the upper seven bits give a
    // reply length of 0 to 127. 0x15 means open, length 10.
    const bool open = data[0] & 1;
    const int replyLength = data[0] >> 1;
    const QString command =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))
            .replace(QLatin1Char('@'), QStringLiteral("\"/v/a b.avi\""))
            .replace(QStringLiteral("%h"), QString::number(surfaceHandle));
    MciDevice& device = MciSystem::instance().device();
    // The device outlives one input, so one left open by an earlier command is kept as it is.
    if (open && !device.isOpen()) device.open(QString(), QStringLiteral("/v/a b.avi"));
    if (!open) device.close();
    QString reply;
    mciSendStringA(command, &reply, replyLength);
    // One place is kept for the terminator: length 10 allows 9 characters, while 0 and 1 both
    // demand an empty reply.
    if (reply.size() > std::max(0, replyLength - 1)) __builtin_trap();
    return 0;
}
