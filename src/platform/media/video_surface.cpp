#include "video_surface.h"

#include <QHash>
#include <QPainter>

namespace zelmor::media {

namespace {

// Handle registry of the live surfaces. UI thread only.
QHash<qintptr, VideoSurface*>& registry() {
    static QHash<qintptr, VideoSurface*> surfaces;
    return surfaces;
}

qintptr nextHandle() {
    // Starts well away from 0 so that a handle is never mistaken for "none".
    static qintptr next = 0x1000;
    return ++next;
}

}  // namespace

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent), handle_(nextHandle()) {
    registry().insert(handle_, this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Window);
}

VideoSurface::~VideoSurface() { registry().remove(handle_); }

qintptr VideoSurface::handle() const { return handle_; }

VideoSurface* VideoSurface::fromHandle(qintptr handle) { return registry().value(handle); }

void VideoSurface::setPicture(const QImage& picture, int index) {
    const bool same = picture.cacheKey() == picture_.cacheKey() && index == index_;
    picture_ = picture;
    index_ = picture.isNull() ? -1 : index;
    // A picture handed over from inside this surface's own paint is drawn by that paint.
    if (!same && !painting_) update();
}

QImage VideoSurface::picture() const { return picture_; }

int VideoSurface::pictureIndex() const { return index_; }

void VideoSurface::clearPicture() { setPicture(QImage(), -1); }

void VideoSurface::setDestination(const QRect& rect) {
    if (hasDestination_ && destination_ == rect) return;
    hasDestination_ = true;
    destination_ = rect;
    if (!painting_) update();
}

void VideoSurface::resetDestination() {
    if (!hasDestination_) return;
    hasDestination_ = false;
    if (!painting_) update();
}

QRect VideoSurface::pictureRect() const {
    if (picture_.isNull()) return {};
    if (!hasDestination_) return QRect(QPoint(0, 0), picture_.size());
    return destination_.isEmpty() ? QRect() : destination_;
}

void VideoSurface::paintEvent(QPaintEvent*) {
    if (onPaint) {
        painting_ = true;
        onPaint();
        painting_ = false;
    }
    QPainter painter(this);
    const QRect target = pictureRect();
    // Background everywhere but the picture, so nothing is drawn twice.
    const QRegion background = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& r : background) painter.fillRect(r, palette().color(backgroundRole()));
    if (target.isEmpty()) return;
    if (target.size() == picture_.size()) {
        painter.drawImage(target.topLeft(), picture_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
    }
}

}  // namespace zelmor::media
