#pragma once
// The one queued path from engine worker threads to the UI thread.
//
// Each open of the device gets its own channel. Worker threads post pictures and completion
// codes into it; they are delivered on the UI thread in the order posted. Pictures are
// coalesced: while one delivery is queued, a newer picture replaces the pending one, so a slow
// UI thread never falls behind the video. Closing the channel (UI thread) drops every event
// still queued, so nothing of a closed file reaches a newly opened one.

#include <QImage>
#include <QObject>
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
    EventChannel(QObject* receiver, Sink sink);
    void deliverPicture();

    QObject* receiver_;  // outlives every engine that posts here
    Sink sink_;
    bool open_ = true;  // read and written on the UI thread only
    std::mutex mutex_;  // guards the pending picture
    bool picturePending_ = false;
    int pendingIndex_ = -1;
    QImage pendingPicture_;
};

}  // namespace zelmor::media
