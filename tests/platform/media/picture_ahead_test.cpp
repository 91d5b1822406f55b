// Pictures converted ahead of a fast play and of a step from where the player stands: the
// decoders convert the window's cached frames, the presenter takes each picture once at the
// size it asked for, and no frame is converted twice even when the presenter and a decoder
// reach it at the same moment.
#include "picture_ahead.h"

#include <QImage>
#include <atomic>
#include <thread>

#include "frame_cache.h"
#include "gtest/gtest.h"
#include "picture_converter.h"

namespace zelmor::media::test {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// A grey picture whose luma tells frame `index` (16 + index, so up to 219 frames).
SharedFrame greyFrame(int index) {
    FramePtr f = makeFrame();
    f->width = kWidth;
    f->height = kHeight;
    f->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
    for (int y = 0; y < kHeight; ++y)
        std::fill_n(f->data[0] + y * f->linesize[0], kWidth, static_cast<uint8_t>(16 + index));
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < kHeight / 2; ++y)
            std::fill_n(f->data[p] + y * f->linesize[p], kWidth / 2, uint8_t{128});
    return shareFrame(std::move(f));
}

int redOf(const QImage& image) { return qRed(image.pixel(image.width() / 2, image.height() / 2)); }

struct Fixture {
    explicit Fixture(int frames) : cache(std::size_t{256} << 20), ahead(cache, frames) {
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(cache.put(i, greyFrame(i)));
            red.push_back(redOf(reference.convert(*cache.find(i), kWidth, kHeight)));
        }
    }
    int convertAll() {
        int n = 0;
        while (ahead.convertOne(decoderSide)) ++n;
        return n;
    }
    FrameCache cache;
    PictureAhead ahead;
    PictureConverter reference, decoderSide;
    std::vector<int> red;  // per frame, of its picture converted directly
};

TEST(PictureAhead, TheWindowIsConvertedOnceAndTakenAtTheSizeAsked) {
    Fixture t(20);
    const int window = t.ahead.windowFrames(32, 24);
    ASSERT_GE(window, 2);
    ASSERT_LT(window, 19);
    t.ahead.open(19, -1, 32, 24, kWidth, kHeight);
    // 18, 17, ... and nothing outside the window, nor its first frame (the presenter's).
    EXPECT_EQ(t.convertAll(), window - 1);
    EXPECT_TRUE(t.ahead.take(19, 32, 24).isNull());
    for (int f = 18; f > 19 - window; --f) {
        const QImage picture = t.ahead.take(f, 32, 24);
        ASSERT_FALSE(picture.isNull()) << f;
        EXPECT_EQ(picture.size(), QSize(32, 24));
        EXPECT_EQ(redOf(picture), redOf(t.reference.convert(*t.cache.find(f), 32, 24))) << f;
        EXPECT_TRUE(t.ahead.take(f, 32, 24).isNull()) << "taken twice: " << f;
    }
    EXPECT_TRUE(t.ahead.take(19 - window, 32, 24).isNull()) << "outside the window";

    // A new size drops what was converted at the old one, and nothing of the old size comes.
    t.ahead.open(11, -1, 32, 24, kWidth, kHeight);
    EXPECT_EQ(t.convertAll(), window - 1);
    t.ahead.open(10, -1, 16, 12, kWidth, kHeight);
    EXPECT_TRUE(t.ahead.take(10, 32, 24).isNull());
    EXPECT_TRUE(t.ahead.take(10, 16, 12).isNull());  // dropped with the old size
    EXPECT_EQ(t.convertAll(), window - 1);
    const QImage small = t.ahead.take(9, 16, 12);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.size(), QSize(16, 12));

    // Closed: nothing is converted, nothing handed out.
    t.ahead.close();
    EXPECT_EQ(t.convertAll(), 0);
    EXPECT_TRUE(t.ahead.take(8, 16, 12).isNull());
}

// Standing still, the window is the frame a step either way shows: both are converted, the
// picture the presenter hands back stays, and a play from there keeps the one it starts with.
TEST(PictureAhead, StandingStillTheStepsEitherWayAreConvertedAndKept) {
    Fixture t(20);
    t.ahead.openStill(10, 32, 24, kWidth, kHeight);
    EXPECT_EQ(t.convertAll(), 2);
    EXPECT_TRUE(t.ahead.holds(9));
    EXPECT_TRUE(t.ahead.holds(11));
    EXPECT_FALSE(t.ahead.holds(10)) << "the frame stood on is the presenter's";
    const QImage nine = t.ahead.take(9, 32, 24);
    ASSERT_FALSE(nine.isNull());
    EXPECT_EQ(redOf(nine), redOf(t.reference.convert(*t.cache.find(9), 32, 24)));

    // A step back: 10 comes back as the presenter's picture of it, 8 is converted.
    const QImage ten = t.reference.convert(*t.cache.find(10), 32, 24);
    t.ahead.openStill(9, 32, 24, kWidth, kHeight, 10, ten);
    EXPECT_EQ(t.convertAll(), 1);
    EXPECT_EQ(t.ahead.take(10, 32, 24).constBits(), ten.constBits());
    EXPECT_FALSE(t.ahead.take(8, 32, 24).isNull());
    // Nothing of another size is kept, nor a frame outside the window.
    t.ahead.openStill(5, 32, 24, kWidth, kHeight, 4, t.reference.convert(*t.cache.find(4), 16, 12));
    EXPECT_FALSE(t.ahead.holds(4));
    t.ahead.openStill(5, 32, 24, kWidth, kHeight, 3, t.reference.convert(*t.cache.find(3), 32, 24));
    EXPECT_FALSE(t.ahead.holds(3));
    // The first frame: one neighbour.
    t.ahead.openStill(0, 32, 24, kWidth, kHeight);
    EXPECT_EQ(t.convertAll(), 1);

    // A play from a still window starts with its picture; the other side is dropped.
    t.ahead.openStill(15, 32, 24, kWidth, kHeight);
    EXPECT_EQ(t.convertAll(), 2);
    t.ahead.open(14, -1, 32, 24, kWidth, kHeight);
    EXPECT_TRUE(t.ahead.holds(14));
    EXPECT_FALSE(t.ahead.holds(16));
    EXPECT_FALSE(t.ahead.take(14, 32, 24).isNull());
    // A still window at a new size starts empty.
    t.ahead.openStill(15, 32, 24, kWidth, kHeight);
    EXPECT_EQ(t.convertAll(), 2);
    t.ahead.openStill(15, 16, 12, kWidth, kHeight);
    EXPECT_FALSE(t.ahead.holds(14));
    EXPECT_FALSE(t.ahead.holds(16));
}

// A presenter walking backwards over every frame while two decoder threads convert ahead:
// each frame's picture is right and converted exactly once, by a decoder or by the
// presenter (when it got there first).
TEST(PictureAhead, PresenterAndDecodersRaceForFramesAndEachIsConvertedOnce) {
    constexpr int kFrames = 200;
    Fixture t(kFrames);
    t.ahead.setDecoders(2);
    std::atomic<bool> stop{false};
    std::atomic<int> byDecoders{0};
    std::vector<std::thread> decoders;
    for (int d = 0; d < 2; ++d) {
        decoders.emplace_back([&] {
            PictureConverter mine;
            while (!stop) {
                if (t.ahead.convertOne(mine))
                    ++byDecoders;
                else
                    std::this_thread::yield();
            }
        });
    }
    int byPresenter = 0;
    PictureConverter presenterSide;
    for (int f = kFrames - 1; f >= 0; --f) {
        t.ahead.open(f, -1, 0, 0, kWidth, kHeight);
        QImage picture = t.ahead.take(f, 0, 0);
        if (picture.isNull()) {
            picture = presenterSide.convert(*t.cache.find(f), 0, 0);
            ++byPresenter;
        }
        ASSERT_EQ(picture.size(), QSize(kWidth, kHeight)) << f;
        EXPECT_EQ(redOf(picture), t.red[f]) << f;
    }
    t.ahead.close();
    stop = true;
    for (auto& d : decoders) d.join();
    EXPECT_EQ(byDecoders + byPresenter, kFrames);
}

}  // namespace
}  // namespace zelmor::media::test
