// The queued path from worker threads to the UI thread.
#include "platform/media/mci_funnel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <thread>

namespace zelmor::test {
namespace {

using media::EventChannel;

using Events = std::vector<std::string>;  // "p<index>" and "c<code>"

std::shared_ptr<EventChannel> channelInto(QObject* receiver, Events& seen) {
    return EventChannel::create(
        receiver,
        {[&seen](int index, const QImage&) { seen.push_back("p" + std::to_string(index)); },
         [&seen](int code) { seen.push_back("c" + std::to_string(code)); }});
}

// Posts the events on a worker thread, all before the UI thread gets to them.
void postFromWorker(EventChannel& channel, const Events& posted) {
    std::thread worker([&] {
        for (const std::string& e : posted) {
            const int value = std::stoi(e.substr(1));
            if (e[0] == 'p')
                channel.postPicture(value, QImage(4, 4, QImage::Format_RGB32));
            else
                channel.postCompletion(value);
        }
    });
    worker.join();
}

TEST(EventChannel, KeepsTheOrderAndCoalescesOnlyNeighbouringPictures) {
    struct Case {
        Events posted, delivered;
    };
    Events hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back("p" + std::to_string(i));
    hundred.push_back("c1");
    const Case cases[] = {
        // A UI thread that fell behind sees the newest picture, then the completion after it.
        {hundred, {"p99", "c1"}},
        // A replaced play's code comes before the pictures of the command that replaced it.
        {{"p1", "c2", "p7"}, {"p1", "c2", "p7"}},
        {{"p1", "p2", "c2", "p7", "p8", "c1"}, {"p2", "c2", "p8", "c1"}},
        {{"c2", "c4", "p3"}, {"c2", "c4", "p3"}},
    };
    for (const Case& c : cases) {
        QObject receiver;
        Events seen;
        auto channel = channelInto(&receiver, seen);
        postFromWorker(*channel, c.posted);
        EXPECT_TRUE(seen.empty()) << "delivered only from the event loop";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(seen, c.delivered);
    }
}

TEST(EventChannel, PicturesPostedAfterADeliveryAreDeliveredToo) {
    QObject receiver;
    Events seen;
    auto channel = channelInto(&receiver, seen);
    postFromWorker(*channel, {"p1", "p2"});
    QCoreApplication::sendPostedEvents();
    postFromWorker(*channel, {"p3", "c1"});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, (Events{"p2", "p3", "c1"}));
}

TEST(EventChannel, NothingIsDeliveredAfterClose) {
    QObject receiver;
    Events seen;
    auto channel = channelInto(&receiver, seen);
    postFromWorker(*channel, {"p1", "c2"});
    channel->close();
    postFromWorker(*channel, {"p3"});
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace zelmor::test
