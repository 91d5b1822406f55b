// MciControl's typed calls that stand for command strings. Each logs the command string it
// stands for and runs directly on the open device when it is addressed by its alias; any
// other name goes through the command layer, so its answer is that string's own.
// UI thread only.
#include "command_table.h"
#include "mci.h"
#include "mci_device.h"
#include "mci_report.h"
#include "video_surface.h"

namespace zelmor::media {

namespace {

MciDevice& device() { return MciSystem::instance().device(); }

// A number in the sign-position form: one leading blank, or its "-".
QString signPosition(int n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

// Logs command and runs it for the device called name: direct(device) when name is the open
// device's alias (the command string would run the same handler on the same numbers), the
// command string itself otherwise. Returns 0 or the error code.
template <class Direct>
int send(const QString& name, const QString& command, Direct direct) {
    MciDevice& d = device();
    d.logCommand(command);
    if (d.isOpen() && name == d.alias()) return direct(d);
    return runCommandString(d, command).code;
}

int accepted(MciDevice&) { return kMciOk; }

}  // namespace

int MciControl::setVolume(const QString& name, int volume) {
    return send(
        name,
        QStringLiteral("setaudio ") + name + QStringLiteral(" volume to ") + signPosition(volume),
        [volume](MciDevice& d) { return d.setVolume(volume); });
}

bool MciControl::putDestination(const QString& name, int width, int height) {
    const QString command = QStringLiteral("put ") + name + QStringLiteral(" destination at 0 0 ") +
                            QString::number(width) + QLatin1Char(' ') + QString::number(height);
    return reportFailure(
        send(name, command,
             [width, height](MciDevice& d) { return d.setDestination(0, 0, width, height); }),
        command);
}

bool MciControl::realize(const QString& name) {
    const QString command = QStringLiteral("realize ") + name + QStringLiteral(" normal");
    return reportFailure(send(name, command, accepted), command);
}

bool MciControl::updateDisplay(const QString& name, qintptr hdc) {
    const QString command =
        QStringLiteral("update ") + name + QStringLiteral(" hdc ") + QString::number(hdc);
    return reportFailure(send(name, command,
                              [hdc](MciDevice& d) {
                                  VideoSurface* surface = VideoSurface::fromHandle(hdc);
                                  if (!surface) return int(kMciErrBadHandle);
                                  d.repaint(surface);
                                  return int(kMciOk);
                              }),
                         command);
}

// The queries: a command string that succeeds names the open device (possibly by another
// spelling) and replies what the engine holds, so the engine's values are the reply.
int MciControl::nominalFrameRate(const QString& name) {
    const int code = send(
        name, QStringLiteral("status ") + name + QStringLiteral(" nominal frame rate"), accepted);
    const MediaEngine* engine = device().engine();
    return code == kMciOk && engine ? engine->nominalRateMilli() : 0;
}

QSize MciControl::sourceSize(const QString& name) {
    const int code =
        send(name, QStringLiteral("where ") + name + QStringLiteral(" source max"), accepted);
    const MediaEngine* engine = device().engine();
    if (code != kMciOk || !engine) return {0, 0};
    return {engine->sourceWidth(), engine->sourceHeight()};
}

}  // namespace zelmor::media
