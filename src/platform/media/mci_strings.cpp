// The command-string entry points and the error texts.
#include "command_table.h"
#include "mci.h"
#include "mci_device.h"
#include "mci_report.h"
#include "media_engine.h"
#include "platform/toolkit/services.h"

namespace zelmor::media {

// Covers the engine's open() codes as well as the command codes, so open(), which falls back on it
// when the engine gives no message, and reportFailure() can pass either kind. An unlisted code
// keeps its number in the text.
QString mciGetErrorString(int code) {
    switch (code) {
        case kMciOk:
            return QStringLiteral("The command completed successfully.");
        case kErrFileNotFound:
            return QStringLiteral("The file was not found.");
        case kErrNotVideo:
            return QStringLiteral("The file is not a valid video file.");
        case kMciErrUnknownCommand:
            return QStringLiteral("The command is not one the video device knows.");
        case kMciErrUnknownWord:
            return QStringLiteral("The command contains a word the video device does not take.");
        case kMciErrMissingParameter:
            return QStringLiteral("The command is missing a value it needs.");
        case kMciErrBadNumber:
            return QStringLiteral(
                "The command contains a number that is not a whole number "
                "of the size the command takes.");
        case kMciErrOutOfRange:
            return QStringLiteral("A number in the command is outside the range it allows.");
        case kMciErrMissingDevice:
            return QStringLiteral("The command names no device.");
        case kMciErrNoClosingQuote:
            return QStringLiteral("The device name has no closing double quote.");
        case kMciErrNotOpenDevice:
            return QStringLiteral("The command names a device that is not open.");
        case kMciErrNoDevice:
            return QStringLiteral("No video file is open.");
        case kMciErrBadHandle:
            return QStringLiteral("The window to draw in does not exist.");
        case kMciErrReplyTooLong:
            return QStringLiteral("The reply is longer than the buffer given for it.");
        case kMciErrBadDeviceType:
            return QStringLiteral("The device type is not supported; use AVIVideo.");
        case kMciErrEmptyCommand:
            return QStringLiteral("The command is empty.");
        case kMciErrOpenFailed:
            return QStringLiteral("The video file could not be opened.");
        default:
            return QStringLiteral("Unknown error %1 of the video device.").arg(code);
    }
}

// Logs the command before running it, so failed commands appear in the log too. Without a reply
// pointer the reply is dropped and its length is not checked. The last argument is ignored.
int mciSendStringA(const QString& command, QString* reply, int replyLength, void*) {
    MciDevice& device = MciSystem::instance().device();
    device.logCommand(command);
    CommandResult result = runCommandString(device, command);
    if (!reply) return result.code;
    // One place is kept back, as for the closing null of a C buffer: with replyLength 5, the reply
    // 1234567 is cut to 1234 and reported as too long. A length of 0 or less leaves no room, so
    // only an empty reply fits.
    const qsizetype room = std::max(0, replyLength - 1);
    if (result.reply.size() > room) {
        result.reply.truncate(room);
        // An error from the command itself takes precedence over the cut reply.
        if (result.code == kMciOk) result.code = kMciErrReplyTooLong;
    }
    *reply = result.reply;
    return result.code;
}

// Asks for no reply, so a long answer cannot turn a command that worked into a failure.
bool mciExecute(const QString& command) {
    return reportFailure(mciSendStringA(command, nullptr), command);
}

// The result depends on code alone: a failure whose box is held back still returns false.
bool reportFailure(int code, const QString& command) {
    if (code == kMciOk) return true;
    const QString text = mciGetErrorString(code) + QStringLiteral("\n\n") + command;
    // A failing command sent from a paint handler would otherwise stack one box per repaint
    // of the windows behind the box: while a box is up, further failures are not shown.
    static bool showing = false;
    // The flag is shared by every caller, whichever command failed, and is set before the box
    // opens so that a failure arriving while msgBox() runs finds it. A plain bool is enough
    // because calls come from the UI thread only.
    if (!showing) {
        showing = true;
        MciSystem::instance().messageService()->msgBox(
            text, int(toolkit::kOkOnly) | int(toolkit::kExclamation), QStringLiteral("Zelmor"));
        showing = false;
    }
    return false;
}

}  // namespace zelmor::media
