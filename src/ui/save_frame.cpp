// Writing the frame on screen as a PNG file. The file is written whole or not at all: it is
// written to a temporary file beside the target and renamed over it only once every byte has
// been written, so a failed save (folder not writable, disk full) leaves any file of that
// name as it was. UI thread only.

#include "ui/save_frame.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace zelmor::ui {

QString proposedFrameFileName(const QString& videoPath, int frame) {
    const QFileInfo video(videoPath);
    return video.absolutePath() + u'/' + video.completeBaseName() + u'-' + QString::number(frame) +
           QStringLiteral(".png");
}

QString writePng(const QImage& image, const QString& path) {
    // Encoded in memory first, then written unbuffered so that every short write is seen:
    // a buffered file can lose a write that the disk refuses and still commit.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) return writer.errorString();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    for (qint64 done = 0; done < png.size();) {
        const qint64 n = file.write(png.constData() + done, png.size() - done);
        if (n <= 0) {
            const QString error = file.error() == QFileDevice::NoError
                                      ? QStringLiteral("the disk is full")
                                      : file.errorString();
            file.cancelWriting();
            return error;
        }
        done += n;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace zelmor::ui
