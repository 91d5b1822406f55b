// The command layer on the real engine and generated videos: what the bound surface shows.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/media/mci.h"
#include "platform/media/media_engine.h"
#include "platform/media/video_surface.h"
#include "scripted_services.h"
#include "test_env.h"
#include "test_video.h"

namespace zelmor::test {
namespace {

using namespace zelmor::media;
using testvideo::Codec;

// Plays and seeks generated videos through the FFmpeg engine and reads the frame number back from
// the picture on the surface, so the whole path from command to display is checked. The fixture
// installs an engine factory with a manual clock, and its open() binds the surface and sets the
// destination to the video's size. Pictures and completions come through the event loop, so tests
// wait for them or drain the loop before checking.
void drain() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class RealDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be installed before a file is opened. The lambda holds its own shared pointer to
        // the clock, so the engine runs on the very clock the test advances.
        MciSystem::instance().setEngineFactory([clock = clock] {
            EngineOptions options;
            options.clock = clock;
            options.audio = false;
            return createFfmpegEngine(options);
        });
        control.onDone = [this](int code) { codes.push_back(code); };
        surface.resize(200, 150);
    }
    // Closes the file while the control, surface and code list that its events reach still exist,
    // and removes the factory so that later tests do not inherit it.
    void TearDown() override {
        MciSystem::instance().close();
        MciSystem::instance().setEngineFactory(nullptr);
    }
    void open(const testvideo::VideoParams& params) {
        path = QString::fromStdString(testvideo::videoPath(params));
        alias = '"' + path + '"';
        control.DeviceType = "AVIVideo";
        control.FileName = path;
        control.setCommand("open");
        ASSERT_EQ(control.error(), 0) << control.errorMessage().toStdString();
        control.setHWndDisplay(surface.handle());
        ASSERT_TRUE(mciExecute(QStringLiteral("put %1 destination at 0 0 %2 %3")
                                   .arg(alias)
                                   .arg(params.width)
                                   .arg(params.height)));
    }
    int shown() const { return testvideo::readFrameIndex(surface.picture()); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ScriptedMessages messages;
    MciControl control;
    VideoSurface surface;
    QString path, alias;
    std::vector<int> codes;
};

class RealSeek : public RealDevice, public ::testing::WithParamInterface<Codec> {};

TEST_P(RealSeek, ShowsTheFrameAskedFor) {
    testvideo::VideoParams params;
    params.codec = GetParam();
    params.frames = 60;
    // 30000 / 1001 is about 29.970 frames per second, which the status command reports in
    // thousandths as 29970.
    params.rateNum = 30000;
    params.rateDen = 1001;
    // B-frames are stored in a different order from the one they are shown in, so a seek that took
    // the first decoded frame could show the wrong one.
    if (params.codec == Codec::Mpeg4) params.bframes = 2;
    open(params);
    QString reply;
    EXPECT_EQ(mciSendStringA("status " + alias + " nominal frame rate", &reply), 0);
    EXPECT_EQ(reply, "29970");
    EXPECT_EQ(mciSendStringA("where " + alias + " source max", &reply), 0);
    EXPECT_EQ(reply, "0 0 160 120");
    EXPECT_EQ(control.length(), 60);

    // Mixes jumps forwards and backwards with both ends. The closing 60 equals the length and
    // leaves frame 59 on show, which the repaint check below relies on.
    for (const int frame : {37, 3, 59, 12, 0, 60}) {
        control.To = frame;
        control.setCommand("seek");
        const int expected = std::min(frame, 59);  // the end shows the last frame
        EXPECT_TRUE(waitFor([&] { return shown() == expected; })) << frame << " shows " << shown();
    }
    // What a repaint draws is the same frame, at the destination.
    const QImage drawn = surface.grab().toImage();
    EXPECT_EQ(testvideo::readFrameIndex(drawn, surface.pictureRect()), 59);
}

INSTANTIATE_TEST_SUITE_P(Codecs, RealSeek, ::testing::Values(Codec::Mjpeg, Codec::Mpeg4));

TEST_F(RealDevice, PlayToItsEndRaisesDoneOnce) {
    testvideo::VideoParams params;
    params.frames = 30;
    open(params);
    control.From = 10;
    control.To = 20;
    control.setCommand("play");
    ASSERT_EQ(control.error(), 0);
    EXPECT_EQ(control.mode(), kModePlay);
    ASSERT_TRUE(waitFor([&] {
        // Time moves only here, 100 ms per poll, so the play cannot finish before the loop runs.
        clock->advance(std::chrono::milliseconds(100));
        return !codes.empty();
    }));
    // Another 500 ms after the end would bring out a second completion.
    for (int i = 0; i < 5; ++i) clock->advance(std::chrono::milliseconds(100));
    drain();
    EXPECT_EQ(codes, std::vector<int>({kDoneSuccessful}));
    EXPECT_EQ(control.mode(), kModeStop);
    // The frame named by To is itself reached and shown, so the end is inclusive.
    EXPECT_EQ(control.position(), 20);
    EXPECT_TRUE(waitFor([&] { return shown() == 20; }));
}

TEST_F(RealDevice, OpenErrorsOfRealFiles) {
    const QString text = scratchDir() + "/notes.avi";
    ASSERT_EQ(testvideo::writeTextFile(text.toStdString(), "not a video"), "");
    const struct {
        QString path;
        int error;
    } cases[] = {{scratchDir() + "/missing.avi", kErrFileNotFound}, {text, kErrNotVideo}};
    for (const auto& c : cases) {
        control.FileName = c.path;
        // Gives the command directly, because the fixture's open() asserts success.
        control.setCommand("open");
        EXPECT_EQ(control.error(), c.error) << c.path.toStdString();
        EXPECT_FALSE(MciSystem::instance().isOpen());
    }
}

}  // namespace
}  // namespace zelmor::test
