/*
 * Resolves the help file setting to a full path anew at each opening and passes it to the help
 * viewer.
 */
#include "help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "rules/version.h"
#include "platform/toolkit/help_viewer.h"

namespace zelmor::ui {

// Assigning through the returned reference changes where later openings look.
QString& HelpFile() {
    static QString name = QStringLiteral("help/index.html");
    return name;
}

QString helpFilePath() {
    const QString& name = HelpFile();
    if (QFileInfo(name).isAbsolute()) return name;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = QDir::cleanPath(programDir.filePath(name));
    // cleanPath folds the "..": a program in /opt/z/bin gives /opt/z/share/zelmor/help/index.html.
    const QString installed = QDir::cleanPath(programDir.filePath("../share/zelmor/" + name));
    if (QFileInfo(beside).isFile()) return beside;
    return installed;
}

void openHelpIndex() { openHelpTopic({}); }

void openHelpTopic(const QString& topic) {
    toolkit::openHelp(helpFilePath(), topic, QString::fromUtf8(kAppTitle));
}

}  // namespace zelmor::ui
