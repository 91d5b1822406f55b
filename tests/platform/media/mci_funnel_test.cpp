// The queued path from worker threads to the UI thread.
#include "platform/media/mci_funnel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <thread>

namespace zelmor::test {
namespace {

using media::EventChannel;

struct Seen {
    std::vector<std::string> events;  // "p<index>" and "c<code>", in delivery order
};

std::shared_ptr<EventChannel> channelInto(QObject* receiver, Seen& seen) {
    return EventChannel::create(
        receiver,
        {[&seen](int index, const QImage&) { seen.events.push_back("p" + std::to_string(index)); },
         [&seen](int code) { seen.events.push_back("c" + std::to_string(code)); }});
}

TEST(EventChannel, PicturesCoalesceAndKeepTheirOrderWithCompletion) {
    QObject receiver;
    Seen seen;
    auto channel = channelInto(&receiver, seen);
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) channel->postPicture(i, QImage(4, 4, QImage::Format_RGB32));
        channel->postCompletion(1);
    });
    worker.join();
    EXPECT_TRUE(seen.events.empty()) << "delivered only from the event loop";
    QCoreApplication::sendPostedEvents();
    // A UI thread that fell behind sees the newest picture, then the completion that followed.
    EXPECT_EQ(seen.events, std::vector<std::string>({"p99", "c1"}));
}

}  // namespace
}  // namespace zelmor::test
