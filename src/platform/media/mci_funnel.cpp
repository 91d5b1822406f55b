/*
 * Carries engine events to the UI thread through one locked queue. post() adds an event and
 * schedules deliverNext() on the receiver, which takes the oldest entry and passes it to the sink.
 */
#include "mci_funnel.h"

#include "queued_call.h"

namespace zelmor::media {

std::shared_ptr<EventChannel> EventChannel::create(QObject* receiver, Sink sink) {
    return std::shared_ptr<EventChannel>(new EventChannel(receiver, std::move(sink)));
}

EventChannel::EventChannel(QObject* receiver, Sink sink)
    : receiver_(receiver), sink_(std::move(sink)) {}

void EventChannel::postPicture(int index, QImage picture) {
    post(Event{true, index, std::move(picture)});
}

void EventChannel::postCompletion(int code) { post(Event{false, code, {}}); }

void EventChannel::post(Event event) {
    {
        std::lock_guard lock(mutex_);
        if (event.picture && !queue_.empty() && queue_.back().picture) {
            queue_.back() = std::move(event);  // its delivery is queued already
            return;
        }
        queue_.push_back(std::move(event));
    }
    // The delivery names no event: if two threads schedule in another order than they queued, the
    // oldest event still goes out first.
    postQueued(receiver_, [self = shared_from_this()] { self->deliverNext(); });
}

void EventChannel::deliverNext() {
    Event event;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;  // dropped by close()
        event = std::move(queue_.front());
        queue_.pop_front();
    }
    // Catches events posted after close() emptied the queue. The lock is released by now, so the
    // sink may itself call close().
    if (!open_) return;
    if (event.picture) {
        if (sink_.picture) sink_.picture(event.value, event.image);
    } else if (sink_.completion) {
        sink_.completion(event.value);
    }
}

void EventChannel::close() {
    open_ = false;
    std::lock_guard lock(mutex_);
    queue_.clear();
}

}  // namespace zelmor::media
