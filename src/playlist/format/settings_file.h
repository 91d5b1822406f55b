#pragma once
// Reading and writing settings files on disk. Reading is bounded; writing replaces the old
// file only once the new one is completely on disk. UI thread (blocking file I/O on small
// files).

#include <QByteArray>
#include <QString>

namespace zelmor::playlist {

// Largest settings file read: room for a full list with long paths.
inline constexpr qint64 kMaxSettingsFileBytes = 64LL * 1024 * 1024;

struct FileRead {
    QByteArray bytes;
    QString error;  // empty when the whole file was read
};
FileRead readSettingsFile(const QString& path, qint64 maxBytes = kMaxSettingsFileBytes);

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it
// over the target. Returns an empty string on success, else the error's description; on
// error the target is left exactly as it was.
QString saveSettingsFile(const QString& path, const QByteArray& bytes);

}  // namespace zelmor::playlist
