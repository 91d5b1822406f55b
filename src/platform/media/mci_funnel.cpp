#include "mci_funnel.h"

#include <QMetaObject>

namespace zelmor::media {

std::shared_ptr<EventChannel> EventChannel::create(QObject* receiver, Sink sink) {
    return std::shared_ptr<EventChannel>(new EventChannel(receiver, std::move(sink)));
}

EventChannel::EventChannel(QObject* receiver, Sink sink)
    : receiver_(receiver), sink_(std::move(sink)) {}

void EventChannel::postPicture(int index, QImage picture) {
    {
        std::lock_guard lock(mutex_);
        pendingIndex_ = index;
        pendingPicture_ = std::move(picture);
        if (picturePending_) return;  // the queued delivery takes the newest picture
        picturePending_ = true;
    }
    QMetaObject::invokeMethod(
        receiver_, [self = shared_from_this()] { self->deliverPicture(); }, Qt::QueuedConnection);
}

void EventChannel::postCompletion(int code) {
    QMetaObject::invokeMethod(
        receiver_,
        [self = shared_from_this(), code] {
            if (self->open_ && self->sink_.completion) self->sink_.completion(code);
        },
        Qt::QueuedConnection);
}

void EventChannel::deliverPicture() {
    int index;
    QImage picture;
    {
        std::lock_guard lock(mutex_);
        picturePending_ = false;
        index = pendingIndex_;
        picture = std::move(pendingPicture_);
        pendingPicture_ = QImage();
    }
    if (open_ && sink_.picture) sink_.picture(index, picture);
}

void EventChannel::close() { open_ = false; }

}  // namespace zelmor::media
