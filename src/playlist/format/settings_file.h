#pragma once
// Reading and writing settings files on disk. Reading is bounded and takes regular files only;
// writing replaces the old file only once the new one is completely on disk. UI thread
// (blocking file I/O on small files).

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace zelmor::playlist {

// Largest settings file read: room for a full list with long paths.
inline constexpr qint64 kMaxSettingsFileBytes = 64LL * 1024 * 1024;

struct FileRead {
    QByteArray bytes;
    QString error;  // empty when the whole file was read
};
// Anything but a regular file (a FIFO, a device, a folder) is refused before a byte is read,
// and opening never waits for a writer.
FileRead readSettingsFile(const QString& path, qint64 maxBytes = kMaxSettingsFileBytes);

// The steps of a save that the file system can fail. The defaults are the real ones; a test
// replaces one to fail it the way a full or broken disk does.
class SaveSteps {
  public:
    virtual ~SaveSteps() = default;
    virtual qint64 write(QFileDevice& file, const QByteArray& bytes);  // bytes taken, or -1
    virtual bool flush(QFileDevice& file);
    virtual int sync(int fd);           // 0, or the errno of the failure
    virtual qint64 sizeOnDisk(int fd);  // bytes, or -1 with errno set
};

// Writes bytes to a temporary file in the target's folder, checks every write and the flush,
// syncs it to disk, checks that the disk holds every byte, and only then renames it over the
// target. Returns an empty string on success, else a description of the error for the user;
// on error the target is left exactly as it was and no temporary file remains.
QString saveSettingsFile(const QString& path, const QByteArray& bytes, SaveSteps& steps);
QString saveSettingsFile(const QString& path, const QByteArray& bytes);

}  // namespace zelmor::playlist
