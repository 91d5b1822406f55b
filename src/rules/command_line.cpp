#include "rules/command_line.h"

namespace zelmor {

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
    for (const QString& arg : args) {
        if (isSwitch(arg)) {
            const QString word = arg.mid(1).toLower();
            if (word == u"h") r.hide = true;
            if (word == u"p") r.play = true;
        } else if (arg.isEmpty()) {
            continue;  // an empty argument names no file
        } else if (isSettingsFileName(arg)) {
            r.settingsFiles << arg;
        } else {
            r.videoFiles << arg;
        }
    }
    return r;
}

}  // namespace zelmor
