#include "playlist/format/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace zelmor::playlist {

namespace {

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Closes a descriptor on every way out.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

FileRead readSettingsFile(const QString& path, qint64 maxBytes) {
    FileRead result;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer. The type is checked on the open
    // descriptor, so nothing can swap the file between the check and the read.
    Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, errnoText(errno));
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(path, errnoText(errno));
        return result;
    }
    if (S_ISDIR(st.st_mode)) {
        result.error = QStringLiteral("%1 is a folder, not a file").arg(path);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = QStringLiteral(
                           "%1 is not a regular file (it is a pipe, socket or device) "
                           "and cannot be a settings file")
                           .arg(path);
        return result;
    }
    if (st.st_size > maxBytes) {
        result.error = QStringLiteral("%1 is larger than %2 MB and cannot be a settings file")
                           .arg(path)
                           .arg(maxBytes / (1024 * 1024));
        return result;
    }
    // A regular file never blocks; still read in bounded chunks, as the file may grow.
    constexpr qint64 kChunk = 64 * 1024;
    char buffer[kChunk];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.bytes.clear();
            result.error = QStringLiteral("Cannot read %1: %2").arg(path, errnoText(errno));
            return result;
        }
        if (result.bytes.size() + n > maxBytes) {
            result.bytes.clear();
            result.error = QStringLiteral("%1 is larger than %2 MB and cannot be a settings file")
                               .arg(path)
                               .arg(maxBytes / (1024 * 1024));
            return result;
        }
        result.bytes.append(buffer, n);
    }
    return result;
}

qint64 SaveSteps::write(QFileDevice& file, const QByteArray& bytes) { return file.write(bytes); }

bool SaveSteps::flush(QFileDevice& file) { return file.flush(); }

int SaveSteps::sync(int fd) {
    if (::fsync(fd) == 0) return 0;
    // A file system that cannot sync at all still took the bytes; its size is checked next.
    if (errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP) return 0;
    return errno;
}

qint64 SaveSteps::sizeOnDisk(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

QString saveSettingsFile(const QString& path, const QByteArray& bytes, SaveSteps& steps) {
    QSaveFile file(path);
    const auto failed = [&](const QString& why) {
        file.cancelWriting();  // the temporary file goes with `file`; the target is untouched
        return QStringLiteral("Cannot save %1: %2. The file was not changed.").arg(path, why);
    };
    const auto fileError = [&](const char* otherwise) {
        return file.error() != QFileDevice::NoError ? file.errorString()
                                                    : QString::fromLatin1(otherwise);
    };
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    // QSaveFile buffers: a full disk may show only at the flush, and commit() would rename
    // the temporary file even when its flush failed. So every step is checked here.
    if (steps.write(file, bytes) != bytes.size()) return failed(fileError("a write failed"));
    if (!steps.flush(file) || file.error() != QFileDevice::NoError)
        return failed(fileError("the data could not be written out"));
    if (const int err = steps.sync(file.handle())) return failed(errnoText(err));
    const qint64 onDisk = steps.sizeOnDisk(file.handle());
    if (onDisk < 0) return failed(errnoText(errno));
    if (onDisk != bytes.size()) {
        return failed(QStringLiteral("the disk holds only %1 of the %2 bytes written")
                          .arg(onDisk)
                          .arg(bytes.size()));
    }
    if (!file.commit()) {
        return QStringLiteral("Cannot save %1: %2. The file was not changed.")
            .arg(path, file.errorString());
    }
    return {};
}

QString saveSettingsFile(const QString& path, const QByteArray& bytes) {
    SaveSteps real;
    return saveSettingsFile(path, bytes, real);
}

}  // namespace zelmor::playlist
