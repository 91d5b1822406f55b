/*
 * Sorts the arguments into switches, settings files and video files in one pass. parseCommandLine
 * asks isSwitch only until the first name appears, then goes by the file ending alone. Argument
 * order is kept within each list.
 */
#include "rules/command_line.h"

namespace zelmor {

// A lone "/" is too short, and a digit or second slash makes the argument a file, as in "/p2".
bool isSwitch(const QString& arg) {
    if (arg.size() < 2 || arg.front() != u'/') return false;
    for (qsizetype i = 1; i < arg.size(); ++i) {
        if (!arg[i].isLetter()) return false;
    }
    return true;
}

bool isSettingsFileName(const QString& path) {
    return path.endsWith(QStringLiteral(".zelmor"), Qt::CaseInsensitive);
}

CommandLineRequest parseCommandLine(const QStringList& args) {
    CommandLineRequest r;
    bool named = false;  // a name was given: switches end there
    for (const QString& arg : args) {
        if (!named && isSwitch(arg)) {
            // An unknown switch sets neither a flag nor `named`, so "/x /p" still sets play.
            const QString word = arg.mid(1).toLower();
            if (word == u"h") r.hide = true;
            if (word == u"p") r.play = true;
        } else if (arg.isEmpty()) {
            continue;  // an empty argument names no file
        } else if (isSettingsFileName(arg)) {
            named = true;
            r.settingsFiles << arg;
        } else {
            named = true;
            r.videoFiles << arg;
        }
    }
    return r;
}

}  // namespace zelmor
