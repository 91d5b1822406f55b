#pragma once
// The drawable area of a display window. The device draws the current picture at the
// destination rectangle's size from the top-left corner; the rest shows the background.
// Each surface has a handle (an integer) by which the device and command strings name it:
// MciControl::setHWndDisplay(handle) binds the device; "update <alias> hdc <handle>" repaints.
// UI thread only.

#include <QImage>
#include <QWidget>

namespace zelmor::media {

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    qintptr handle() const;                       // never 0
    static VideoSurface* fromHandle(qintptr handle);  // null when no such surface

    void setPicture(const QImage& picture);       // shown at its own size from the top-left
    QImage picture() const;                       // what is shown now (tests read frames from it)
    int pictureIndex() const;                     // frame index of that picture, -1 if none
    void clearPicture();

    // Called by the window owning the surface so that paint events reach the player
    // (the player's Form_Paint handlers send "update ... hdc").
    std::function<void()> onPaint;
};

}  // namespace zelmor::media
