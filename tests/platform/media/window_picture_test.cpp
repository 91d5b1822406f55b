// Frames kept as RGB pictures at the window's size, where those are smaller than the decoded
// frames: plays backwards and steps show every frame in order from its picture as the cache
// holds it (never converted again), the cache counts the pictures' bytes and so holds more
// frames in the same budget, a new window size drops the pictures of the old one while
// decoded frames stay, and the frame at the source's own size is still the source's size.
#include <QImage>
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "decoder_pool.h"
#include "demuxer.h"
#include "engine_codecs.h"
#include "engine_probe.h"
#include "frame_cache.h"
#include "presenter.h"
#include "test_env.h"

namespace zelmor::media::test {
namespace {

struct Picture {
    int index = -1;  // as the presenter reported it
    int shown = -1;  // read back from the pixels
    QSize size;
    bool held = false;  // drawn over the pixels of the window picture the cache holds
};

// A presenter on a manual clock over `decoders` decoders, pictures at `window` pixels.
struct Window {
    Window(const testvideo::VideoParams& params, int decoders, std::size_t budget, QSize window)
        : clock(std::make_shared<ManualClock>()), cache(budget) {
        EXPECT_EQ(Demuxer::open(fixture(params), &demuxer).code, kErrNone);
        pool = std::make_unique<DecoderPool>(*demuxer, cache, decoders, 1);
        std::string error;
        EXPECT_TRUE(pool->open(&error)) << error;
        PresenterCallbacks callbacks;
        callbacks.picture = [this](int index, QImage image) {
            const SharedFrame frame = cache.find(index);
            const bool held = frame && isWindowPicture(*frame) &&
                              image.constBits() == frame->data[0] &&
                              image.size() == QSize(frame->width, frame->height);
            std::lock_guard lock(mutex);
            pictures.push_back({index, testvideo::readFrameIndex(image), image.size(), held});
            cv.notify_all();
        };
        callbacks.completion = [this](int) {
            std::lock_guard lock(mutex);
            ++completions;
            cv.notify_all();
        };
        presenter = std::make_unique<Presenter>(*demuxer, cache, *pool, clock, callbacks, nullptr);
        presenter->setDestinationSize(window.width(), window.height());
        pool->start();
        presenter->start();
    }

    // Plays from `from` to `to`, the clock moved to each frame's time; the pictures shown.
    std::vector<Picture> play(int from, int to, int thousandths) {
        std::size_t before = 0;
        int done = 0;
        {
            std::lock_guard lock(mutex);
            before = pictures.size();
            done = completions;
        }
        presenter->setSpeed(Speed::thousandths(thousandths));
        presenter->submit(Command{Command::Play, from, to});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex);
                if (completions > done) break;
            }
            if (auto due = clock->waitForWaiter(std::chrono::milliseconds(20))) {
                const auto now = clock->now();
                if (*due > now) clock->advance(*due - now);
            }
        }
        std::lock_guard lock(mutex);
        EXPECT_EQ(completions, done + 1) << "the play did not complete";
        return {pictures.begin() + static_cast<long>(before), pictures.end()};
    }
    // Seeks to `index` and waits for its picture.
    Picture seek(int index) {
        presenter->submit(Command{Command::Seek, index, index});
        return waitLast([&](const Picture& p) { return p.index == index; });
    }
    Picture waitLast(const std::function<bool(const Picture&)>& pred) {
        std::unique_lock lock(mutex);
        const bool came = cv.wait_for(lock, std::chrono::seconds(30),
                                      [&] { return !pictures.empty() && pred(pictures.back()); });
        EXPECT_TRUE(came) << "no such picture";
        return came ? pictures.back() : Picture{};
    }
    // The frames cached now, each as its width x height and whether it is a window picture.
    struct Held {
        int index;
        QSize size;
        bool picture;
        std::size_t bytes;
        bool operator==(const Held&) const = default;
    };
    std::vector<Held> held() const {
        std::vector<Held> out;
        const auto [low, high] = cache.span();
        for (int i = low; i <= high; ++i)
            if (const SharedFrame f = cache.find(i))
                out.push_back({i, QSize(f->width, f->height), isWindowPicture(*f), frameBytes(*f)});
        return out;
    }
    bool idle() {
        return zelmor::test::waitFor([&] { return pool->idle(); }, std::chrono::seconds(30));
    }
    // After a seek's picture: until the decoders have filled the frames around it (the
    // presenter asks for them once the picture is shown: idle before that is the seek's).
    bool standStill() {
        return zelmor::test::waitFor([&] { return pool->idle() && held().size() > 1; },
                                     std::chrono::seconds(30));
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Demuxer> demuxer;
    FrameCache cache;
    std::unique_ptr<DecoderPool> pool;
    std::unique_ptr<Presenter> presenter;  // destroyed first
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Picture> pictures;
    int completions = 0;
};

constexpr std::size_t kBudget = 64u << 20;
const QSize kHalf{80, 60};  // half the generated files' 160 x 120: pictures a third the bytes

// `firstPass`: the frames a watched play's decoder outputs before its first picture (in its
// pass), which are kept as decoded so as not to hold that picture back.
void expectHeldInOrder(const std::vector<Picture>& pictures, int from, int to,
                       std::pair<int, int> firstPass) {
    const int dir = to >= from ? 1 : -1;
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(std::abs(to - from) + 1));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        EXPECT_EQ(p.index, from + dir * static_cast<int>(i));
        EXPECT_EQ(p.shown, p.index) << "picture " << i;
        EXPECT_EQ(p.size, kHalf);
        const bool decodedFirst = p.index >= firstPass.first && p.index < firstPass.second;
        EXPECT_TRUE(p.held || decodedFirst) << "frame " << p.index << " was converted again";
    }
}

class WindowPictures : public ::testing::TestWithParam<CodecCase> {};

// Backwards at the video's own rate (one decoder, and two, whose paced pictures are each
// mapped on its own) and fast (the decoders would convert pictures ahead), then steps back and
// forth across a GOP edge; last, the frame shown at its source size.
TEST_P(WindowPictures, BackwardPlaysAndStepsShowEveryFrameFromThePictureHeld) {
    const testvideo::VideoParams& params = GetParam().params;
    skipWithoutEncoder(params);
    const int last = params.frames - 1;
    struct Case {
        int decoders, thousandths;
        bool watched;  // the first picture's pass keeps the frames before it as decoded
    };
    for (const Case c : {Case{1, 1000, true}, Case{2, 1000, true}, Case{2, 8000, false}}) {
        SCOPED_TRACE(::testing::Message() << c.decoders << " decoders at " << c.thousandths);
        Window w(params, c.decoders, kBudget, kHalf);
        const auto firstPass = c.watched ? w.pool->gopRange(last) : std::pair{0, 0};
        expectHeldInOrder(w.play(last, 0, c.thousandths), last, 0, firstPass);
        // Steps: a frame decoded on the way to a step's target is kept as decoded.
        const int edge = std::clamp(params.gop, 2, last - 3);  // a GOP edge (intra-only: any)
        for (int frame : {edge + 2, edge + 1, edge, edge - 1, edge - 2, edge - 1, edge, edge + 1}) {
            const Picture p = w.seek(frame);
            EXPECT_EQ(p.shown, frame);
            EXPECT_EQ(p.size, kHalf);
        }
        // A frame after the one shown: filled standing still, or the target of its own seek,
        // it is a picture either way.
        EXPECT_TRUE(w.idle());
        const Picture p = w.seek(edge + 3);
        EXPECT_EQ(p.shown, edge + 3);
        EXPECT_TRUE(p.held) << "frame " << edge + 3 << " was converted again";
        // Save Frame's picture is decoded afresh at source size, from a reader of its own: it
        // comes whole even once the file is closed.
        const ShownFrame source = w.presenter->shownFrameAtSourceSize();
        EXPECT_EQ(source.index, edge + 3);
        EXPECT_TRUE(source.shown());
        EXPECT_TRUE(source.image.isNull()) << "converted from the window picture";
        w.presenter.reset();
        w.pool.reset();
        w.demuxer.reset();
        const QImage picture = source.picture();
        EXPECT_EQ(picture.size(), QSize(params.width, params.height));
        EXPECT_EQ(testvideo::readFrameIndex(picture), edge + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, WindowPictures, ::testing::ValuesIn(codecCases()), caseName);

// Standing still on a keyframe with a budget of a dozen decoded frames in GOPs of 30 (the
// frames around it are filled, after its picture, as pictures): the cache counts
// each picture's own bytes, and so holds as many more frames as the pictures are smaller.
TEST(WindowPictureBytes, TheBudgetHoldsAsManyMoreFramesAsThePicturesAreSmaller) {
    const testvideo::VideoParams params{160, 120, 25, 1, 60, testvideo::Codec::Mpeg4, 30, 0, false};
    const std::size_t budget = 12 * 160 * 120 * 3 / 2 * 2;
    auto standStill = [&](QSize window) {
        Window w(params, 1, budget, window);
        EXPECT_EQ(w.seek(30).shown, 30);  // a keyframe: no frame is decoded before it
        EXPECT_TRUE(w.standStill());
        return w.held();
    };
    const auto decoded = standStill(QSize(params.width, params.height));
    const auto pictures = standStill(kHalf);
    ASSERT_FALSE(decoded.empty());
    ASSERT_FALSE(pictures.empty());
    const std::size_t decodedBytes = decoded.front().bytes;
    const std::size_t pictureBytes = windowPictureBytes(kHalf.width(), kHalf.height());
    for (const auto& h : decoded) EXPECT_FALSE(h.picture) << h.index;
    for (const auto& h : pictures) {
        EXPECT_TRUE(h.picture) << h.index;
        EXPECT_EQ(h.size, kHalf);
        EXPECT_EQ(h.bytes, pictureBytes);
    }
    // The frames held, in proportion to the bytes per frame (a frame's worth of rounding).
    const double expected = static_cast<double>(decoded.size()) * decodedBytes / pictureBytes;
    EXPECT_NEAR(static_cast<double>(pictures.size()), expected, 2.0 + expected / 8)
        << decoded.size() << " frames of " << decodedBytes << " bytes, " << pictures.size()
        << " of " << pictureBytes;
}

// Standing still, the window changes size: the pictures of the old size are dropped at once,
// decoded frames stay, and the frames around the one shown come back in the form of the new
// size, the one shown among them, shown again from its picture.
TEST(WindowPictureSize, ANewSizeDropsThePicturesOfTheOldOneAndKeepsDecodedFrames) {
    const testvideo::VideoParams params{160, 120, 25, 1, 40, testvideo::Codec::Mpeg4, 12, 2, false};
    const QSize source(params.width, params.height);
    struct Case {
        QSize from, to;
        bool fromPictures, toPictures;  // frames are kept as pictures at `from`, at `to`
    };
    for (const Case c : {Case{kHalf, {40, 30}, true, true}, Case{source, kHalf, false, true},
                         Case{kHalf, source, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.from.width() << "x" << c.from.height() << " to "
                                          << c.to.width() << "x" << c.to.height());
        Window w(params, 2, kBudget, c.from);
        // The first frame of a pass: no frame is decoded before it.
        const int frame = w.pool->gopRange(17).first;
        EXPECT_EQ(w.seek(frame).shown, frame);
        ASSERT_TRUE(w.standStill());
        const auto before = w.held();
        ASSERT_FALSE(before.empty());
        for (const auto& h : before) EXPECT_EQ(h.picture, c.fromPictures) << h.index;
        w.presenter->setDestinationSize(c.to.width(), c.to.height());
        const auto after = w.held();
        for (const auto& h : before) {
            const bool kept = std::find(after.begin(), after.end(), h) != after.end();
            EXPECT_TRUE(kept || h.picture) << "decoded frame " << h.index << " was dropped";
        }
        for (const auto& h : after)
            EXPECT_FALSE(h.picture && h.size != c.to) << "picture of " << h.index << " kept";
        // The frame shown comes back at the new size; from its picture when it was one and is
        // one again.
        const bool fromPicture = c.fromPictures && c.toPictures;
        const Picture shown = w.waitLast([&](const Picture& p) {
            return p.index == frame && p.size == c.to && p.held == fromPicture;
        });
        EXPECT_EQ(shown.shown, frame);
        // The frames around it are all there again: decoded frames as they were, the pictures
        // of the old size in the form of the new one.
        ASSERT_TRUE(zelmor::test::waitFor(
            [&] { return w.pool->idle() && w.held().size() >= before.size(); },
            std::chrono::seconds(30)));
        const auto now = w.held();
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].index, before[i].index);
            if (!before[i].picture) {
                EXPECT_EQ(now[i], before[i]);
            } else if (c.toPictures) {
                EXPECT_EQ(now[i].size, c.to) << now[i].index;
            } else {
                EXPECT_FALSE(now[i].picture) << now[i].index;
            }
        }
    }
}

}  // namespace
}  // namespace zelmor::media::test
