#pragma once
// The command-line grammar, on the argument vector that follows the program's name.
//
// Switches come first: a switch is "/" followed by letters only, in any case, given before
// the first name. "/h" hides the control panel and "/p" plays, both only together with a
// settings file; other switches are accepted and do nothing. Every other non-empty argument,
// and every argument after the first name, is a file ("/home/a.avi" is a file, and so is a
// "/p" that follows a name). A file whose
// name ends in ".zelmor" (any case) is a settings file; the others are video files.

#include <QString>
#include <QStringList>

namespace zelmor {

struct CommandLineRequest {
    bool hide = false;          // "/h" given
    bool play = false;          // "/p" given
    QStringList settingsFiles;  // in argument order; the first becomes the current one
    QStringList videoFiles;     // in argument order
};

bool isSwitch(const QString& arg);
bool isSettingsFileName(const QString& path);
CommandLineRequest parseCommandLine(const QStringList& args);

}  // namespace zelmor
