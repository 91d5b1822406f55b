// Messages shared by the play list's and the settings files' handlers.

#include "playlist/settings_panel.h"

#include "platform/toolkit/services.h"
#include "playlist/format/settings_format.h"
#include "rules/version.h"

namespace zelmor::playlist {

void reportError(const QString& text) {
    toolkit::messages().msgBox(text, int{toolkit::kOkOnly} | toolkit::kExclamation,
                               QString::fromLatin1(kAppTitle));
}

QString listFullText(const QString& path) {
    return QStringLiteral("The list is full: it holds at most %1 files, so %2 was not added.")
        .arg(kMaxListEntries)
        .arg(path);
}

}  // namespace zelmor::playlist
