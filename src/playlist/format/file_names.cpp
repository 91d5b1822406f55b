/*
 * Converts between full paths and the folder-and-names text of a file dialog, and sorts and names
 * files by their extension. fileListTexts packs neighbouring files of one folder into one text,
 * and splitFileList unpacks such a text through joinPath. The extension tests look only at the end
 * of the string and never at the disk. The functions share no changing state.
 */
#include "playlist/format/file_names.h"

namespace zelmor::playlist {

namespace {

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    if (folder.endsWith(u'/') || name.startsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

}  // namespace

QStringList splitFileList(const QString& result) {
    const qsizetype nul = result.indexOf(QChar(0));
    // Without a NUL the text is a single full path.
    if (nul < 0) return {result};
    const QString folder = result.left(nul);
    QStringList paths;
    for (const QString& part : result.mid(nul + 1).split(QChar(0))) {
        paths << joinPath(folder, part);
    }
    return paths;
}

QStringList fileListTexts(const QStringList& files) {
    QStringList texts;
    QString folder;
    int run = 0;  // files of `folder` in the last text
    for (const QString& f : files) {
        const qsizetype slash = f.lastIndexOf(u'/');
        // A file directly under the root keeps "/" as its folder; a bare name gets an empty folder
        // and is never grouped.
        const QString dir = slash < 0 ? QString() : f.left(slash == 0 ? 1 : slash);
        const QString name = f.mid(slash + 1);
        // Only neighbours are grouped, which keeps the order. "/v/a.avi" and "/v/b.avi" become
        // "/v", "a.avi" and "b.avi" with NULs between them.
        if (run > 0 && dir == folder && !dir.isEmpty()) {
            // Same folder, so the name of the previous path starts where this one does.
            if (run == 1) texts.back() = folder + QChar(0) + texts.back().mid(slash + 1);
            texts.back() += QChar(0) + name;
            ++run;
        } else {
            texts << f;
            folder = dir;
            run = 1;
        }
    }
    return texts;
}

bool hasAviExtension(const QString& path) { return path.right(4).toLower() == u".avi"; }

bool hasSettingsExtension(const QString& path) { return path.right(7).toLower() == u".zelmor"; }

bool hasVideoExtension(const QString& path) {
    static const QStringList kVideo = {QStringLiteral(".avi"), QStringLiteral(".mp4"),
                                       QStringLiteral(".m4v"), QStringLiteral(".mov"),
                                       QStringLiteral(".mkv"), QStringLiteral(".webm")};
    const QString lower = path.toLower();
    for (const QString& ext : kVideo) {
        if (lower.endsWith(ext)) return true;
    }
    return false;
}

QString settingsSaveName(const QString& chosen) {
    if (hasSettingsExtension(chosen)) return chosen;
    QString name = chosen;
    // Only ".avi" is dropped: "clip.avi" gives "clip.Zelmor", but "clip.mp4" gives
    // "clip.mp4.Zelmor".
    if (hasAviExtension(name)) name.chop(4);
    return name + QStringLiteral(".Zelmor");
}

}  // namespace zelmor::playlist
