#pragma once
// The one queued path from engine worker threads to the UI thread.
//
// Each open of the device gets its own channel. Worker threads post pictures and completion
// codes into one queue; the UI thread receives them in the order they were posted. Pictures
// are coalesced only where no other event lies between them: a picture posted while the
// previous queued event is a picture not yet delivered replaces it, so a slow UI thread never
// falls behind the video, and a completion always stays between the pictures before and after
// it. Closing the channel (UI thread) drops every event still queued, so nothing of a closed
// file reaches a newly opened one.

#include <QImage>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace zelmor::media {

class EventChannel : public std::enable_shared_from_this<EventChannel> {
  public:
    struct Sink {
        std::function<void(int index, const QImage& picture)> picture;
        std::function<void(int code)> completion;
    };
    // receiver: a QObject living on the UI thread; sink runs there.
    static std::shared_ptr<EventChannel> create(QObject* receiver, Sink sink);

    // Any thread.
    void postPicture(int index, QImage picture);
    void postCompletion(int code);

    // UI thread: no event of this channel is delivered any more.
    void close();

  private:
    struct Event {
        bool picture = false;  // else a completion
        int value = 0;         // the picture's index, or the completion code
        QImage image;
    };
    EventChannel(QObject* receiver, Sink sink);
    void post(Event event);
    void deliverNext();

    QObject* receiver_;  // outlives every engine that posts here
    Sink sink_;
    bool open_ = true;  // read and written on the UI thread only
    std::mutex mutex_;  // guards the queue
    // Events not yet delivered, oldest first. Each queued delivery takes the oldest one, and
    // every event entered the queue with a delivery of its own.
    std::deque<Event> queue_;
};

}  // namespace zelmor::media
