#include "playlist/format/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zelmor::playlist {

FileRead readSettingsFile(const QString& path, qint64 maxBytes) {
    FileRead result;
    if (QFileInfo(path).isDir()) {
        result.error = QStringLiteral("%1 is a folder, not a file").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return result;
    }
    // Read in chunks so that a device or pipe never makes us allocate more than the bound.
    constexpr qint64 kChunk = 64 * 1024;
    while (true) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) break;
        if (result.bytes.size() + chunk.size() > maxBytes) {
            result.bytes.clear();
            result.error = QStringLiteral("%1 is larger than %2 MB and cannot be a settings file")
                               .arg(path)
                               .arg(maxBytes / (1024 * 1024));
            return result;
        }
        result.bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    }
    return result;
}

QString saveSettingsFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    const auto failure = [&] {
        const QString why = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot save %1: %2").arg(path, why);
    };
    if (!file.open(QIODevice::WriteOnly)) return failure();
    if (file.write(bytes) != bytes.size()) return failure();
    if (!file.commit()) return QStringLiteral("Cannot save %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace zelmor::playlist
