#pragma once
// The drawable area of a display window. The device draws the current picture at the
// destination rectangle from the top-left corner; the rest shows the background (the owner
// sets the palette: black for the windowed display).
// Each surface has a handle (an integer) by which the device and command strings name it:
// MciControl::setHWndDisplay(handle) binds the device; "update <alias> hdc <handle>" repaints.
// UI thread only.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace zelmor::media {

class VideoSurface : public QWidget {
    Q_OBJECT
  public:
    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    qintptr handle() const;                           // never 0, unique in the process
    static VideoSurface* fromHandle(qintptr handle);  // null when no such surface

    // Shows picture (frame `index`, -1 when unknown) in the destination rectangle, or at its
    // own size from the top-left while no destination is set.
    void setPicture(const QImage& picture, int index = -1);
    QImage picture() const;    // what is shown now (tests read frames from it)
    int pictureIndex() const;  // frame index of that picture, -1 if none
    void clearPicture();       // background only, until the next picture

    // Where the picture is drawn, in pixels of this surface (scaled to fit when the picture's
    // size differs). An empty rectangle draws no picture.
    void setDestination(const QRect& rect);
    void resetDestination();    // the picture at its own size from the top-left
    QRect pictureRect() const;  // where the current picture is drawn; empty when none

    // Runs at the start of every paint, before the picture is drawn, so that the player's
    // paint handler can send "update ... hdc" for this surface.
    std::function<void()> onPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qintptr handle_;
    QImage picture_;
    int index_ = -1;
    bool hasDestination_ = false;
    QRect destination_;
    bool painting_ = false;
};

}  // namespace zelmor::media
