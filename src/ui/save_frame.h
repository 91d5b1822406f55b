#pragma once
// Saving the frame on screen as a PNG file (File > Save Frame As..., key P).

#include <QImage>
#include <QString>

namespace zelmor::ui {

// "<folder of the video>/<video name without extension>-<frame>.png".
QString proposedFrameFileName(const QString& videoPath, int frame);

// Writes `image` as PNG to `path` whole or not at all (a file of that name stays as it was on
// failure). Returns "" or the reason of the failure.
QString writePng(const QImage& image, const QString& path);

}  // namespace zelmor::ui
