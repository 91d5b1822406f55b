#pragma once
// The command-string interpreter: "<verb> <device name> <words...>".
//
// Words are separated by runs of blanks (spaces or tabs); verbs and keywords are compared
// without regard to case. The device name is the open device's alias (its path in double
// quotes, blanks allowed inside), the bare path, or any other quoted or bare word (which then
// names no open device). Numbers are whole decimal numbers with an optional sign.
// Each command is one row of a table: verb, the words that follow the device name ("#" for a
// number) and its handler. UI thread only.

#include <QString>

namespace zelmor::media {

class MciDevice;

struct CommandResult {
    int code = 0;  // 0 or a kMciErr code (mci.h)
    QString reply;
};

// Parses and runs one command string on device. Never throws; bad input gives an error code.
CommandResult runCommandString(MciDevice& device, const QString& command);

}  // namespace zelmor::media
