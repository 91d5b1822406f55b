// The video surface: binding, repaint through "update ... hdc", the destination rectangle.
#include <gtest/gtest.h>

#include <QPalette>

#include "mci_test_fixture.h"
#include "platform/media/video_surface.h"
#include "test_env.h"

namespace zelmor::test {
namespace {

using namespace zelmor::media;

// The alias carries its own quotes, because the path has a space and must reach the command parser
// as one name. What follows "hdc" is the surface's own handle.
QString updateCommand(const VideoSurface& surface) {
    return QStringLiteral("update %1 hdc %2").arg(kFakeAlias).arg(surface.handle());
}

class Surface : public MciTest {
  protected:
    void SetUp() override {
        MciTest::SetUp();
        // A black background lets the pixel checks tell bare surface from picture, and 64 x 48
        // leaves a margin around the 40 x 30 destination used below.
        for (VideoSurface* s : {&first, &second}) {
            QPalette palette = s->palette();
            palette.setColor(QPalette::Window, Qt::black);
            s->setPalette(palette);
            s->resize(64, 48);
        }
        open(control);
    }
    // The picture may arrive after the command returns, so tests wait on pictureIndex() before
    // checking anything else.
    void seek(int frame) {
        control.To = frame;
        control.setCommand("seek");
    }
    MciControl control;
    VideoSurface first, second;
};

TEST_F(Surface, PicturesGoToTheBoundSurfaceOnly) {
    EXPECT_NE(first.handle(), 0);
    EXPECT_EQ(VideoSurface::fromHandle(first.handle()), &first);
    control.setHWndDisplay(first.handle());
    seek(7);
    ASSERT_TRUE(waitFor([&] { return first.pictureIndex() == 7; }));
    EXPECT_EQ(second.pictureIndex(), -1);

    // An update paints the surface it names, bound or not: second gets frame 7 while first is
    // still the bound one.
    EXPECT_TRUE(mciExecute(updateCommand(second)));
    EXPECT_EQ(second.pictureIndex(), 7);

    control.setHWndDisplay(second.handle());
    seek(9);
    ASSERT_TRUE(waitFor([&] { return second.pictureIndex() == 9; }));
    // The surface that lost the binding keeps its last picture; frame 9 went to second alone.
    EXPECT_EQ(first.pictureIndex(), 7);

    control.setCommand("close");
    EXPECT_EQ(second.pictureIndex(), -1);
}

TEST_F(Surface, RepaintShowsTheCurrentFrameAgain) {
    int paints = 0;
    first.onPaint = [&] {
        ++paints;
        mciExecute(updateCommand(first));
    };
    control.setHWndDisplay(first.handle());
    seek(40);
    ASSERT_TRUE(waitFor([&] { return first.pictureIndex() == 40; }));
    first.clearPicture();  // as the window owner clears the window

    // grab() forces a paint, and the update sent from inside onPaint must restore the picture
    // without setting off a second paint.
    const QImage shown = first.grab().toImage();
    EXPECT_EQ(paints, 1);
    // The red channel carries the frame number, so 40 here proves which frame was drawn.
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(40, 200, 50));
    EXPECT_EQ(first.pictureIndex(), 40);
    EXPECT_TRUE(messages.prompts().empty());
}

TEST_F(Surface, PictureFillsTheDestinationFromTheTopLeft) {
    control.setHWndDisplay(first.handle());
    seek(5);
    ASSERT_TRUE(waitFor([&] { return first.pictureIndex() == 5; }));
    ASSERT_TRUE(mciExecute("put " + kFakeAlias + " destination at 0 0  40  30"));
    EXPECT_TRUE(fake().hasCall("destination 40 30"));

    QImage shown = first.grab().toImage();
    // Pixel (38, 28) lies just inside 40 x 30; (42, 10) is right of it and (10, 32) below it.
    EXPECT_EQ(QColor(shown.pixel(38, 28)), QColor(5, 200, 50));  // the 16 x 12 picture, scaled
    EXPECT_EQ(QColor(shown.pixel(42, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(10, 32)), QColor(Qt::black));

    // A window too small for any picture: background only, and no error for the user.
    ASSERT_TRUE(mciExecute("put " + kFakeAlias + " destination at 0 0 40 -3"));
    shown = first.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(Qt::black));
    EXPECT_TRUE(messages.prompts().empty());
}

}  // namespace
}  // namespace zelmor::test
