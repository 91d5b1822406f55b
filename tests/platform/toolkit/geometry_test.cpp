#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <functional>

#include "platform/toolkit/on_screen.h"
#include "platform/toolkit/twips.h"
#include "test_env.h"

using namespace zelmor::toolkit;

namespace {

struct Window : QWidget, FormEvents {
    int resizes = 0;
    void Form_Resize() override { ++resizes; }
    void resizeEvent(QResizeEvent*) override { notifyResize(this); }
};

}  // namespace

TEST(Twips, FifteenPerPixelAtTheTestScreensDpi) {
    EXPECT_DOUBLE_EQ(twipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(twipsPerPixelY(), 15.0);
    EXPECT_EQ(twipsToPixelsX(3675), 245);
}

TEST(FormGeometry, SettingASizeRunsTheResizeHandlerOnceBeforeReturning) {
    Window w;
    w.resize(200, 100);
    w.show();
    FormGeometry g(&w);
    const double borderW = g.Width() - g.ScaleWidth();
    const double borderH = g.Height() - g.ScaleHeight();
    const int before = w.resizes;
    g.setWidth(g.Width() + 150);  // 10 pixels wider
    EXPECT_EQ(w.resizes, before + 1);
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 210 * 15.0);
    EXPECT_DOUBLE_EQ(g.Width() - g.ScaleWidth(), borderW);
    g.setHeight(g.Height());  // unchanged: no handler run
    EXPECT_EQ(w.resizes, before + 1);
    EXPECT_DOUBLE_EQ(g.Height() - g.ScaleHeight(), borderH);
}

TEST(FormGeometry, ClientOfAMainWindowIsBelowItsMenuBar) {
    QMainWindow w;
    w.menuBar()->addMenu("&File");
    w.setCentralWidget(new QWidget);
    w.resize(300, 200);
    w.show();
    FormGeometry g(&w);
    EXPECT_LT(g.ScaleHeight(), 200 * 15.0);
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 300 * 15.0);
}

TEST(FormGeometry, PositionAndStateRoundTrip) {
    Window w;
    w.resize(100, 80);
    w.show();
    FormGeometry g(&w);
    g.setLeft(1500);
    g.setTop(3000);
    EXPECT_DOUBLE_EQ(g.Left(), 1500);
    EXPECT_DOUBLE_EQ(g.Top(), 3000);
    EXPECT_EQ(g.WindowState(), kNormal);
    g.setWindowState(kMinimized);
    EXPECT_EQ(g.WindowState(), kMinimized);
    g.setWindowState(kNormal);
    EXPECT_EQ(g.WindowState(), kNormal);
}

// Left and Top are the outer frame's, also when set while the window has no frame to place
// (hidden, or minimised): they read back as set, and the frame stands there once shown.
TEST(FormGeometry, APositionSetWithoutAFrameToPlaceIsKeptForTheFrame) {
    const struct {
        const char* how;
        std::function<void(QWidget&)> before, after;
    } cases[] = {
        {"hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
        {"minimised", [](QWidget& w) { FormGeometry(&w).setWindowState(kMinimized); },
         [](QWidget& w) { FormGeometry(&w).setWindowState(kNormal); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Window w;
        w.resize(100, 80);
        w.show();
        FormGeometry g(&w);
        ASSERT_NE(w.frameGeometry(), w.geometry()) << "the test needs frames";
        c.before(w);
        g.setLeft(1500);
        g.setTop(3000);
        EXPECT_DOUBLE_EQ(g.Left(), 1500);
        EXPECT_DOUBLE_EQ(g.Top(), 3000);
        c.after(w);
        EXPECT_TRUE(zelmor::test::waitFor([&] {
            return w.frameGeometry().topLeft() == QPoint(100, 200);
        })) << w.frameGeometry().x()
            << ", " << w.frameGeometry().y();
        EXPECT_DOUBLE_EQ(g.Left(), 1500);
        EXPECT_DOUBLE_EQ(g.Top(), 3000);
    }
}

TEST(OnScreen, AFrameThatFitsStaysAndOneThatDoesNotMovesTheLeastIntoTheArea) {
    const QRect area(0, 0, 1024, 768);
    struct Case {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{12, 278, 300, 200}, {12, 278}},      // fits: exactly as stored
        {{0, 568, 1024, 200}, {0, 568}},       // touching both edges still fits
        {{12, 596, 500, 520}, {12, 248}},      // the lower part off the bottom: moved up
        {{900, 100, 300, 200}, {724, 100}},    // off the right edge: moved left
        {{-50, -20, 300, 200}, {0, 0}},        // off the left and top: moved right and down
        {{5000, 5000, 300, 200}, {724, 568}},  // wholly off: into the nearest corner
        {{100, 300, 1200, 900}, {0, 0}},       // larger than the screen: title bar reachable
    };
    for (const Case& c : cases) EXPECT_EQ(placeInside(c.frame, area), c.expected) << c.frame.x();
    const QRect offset(1920, 0, 1280, 1024);  // a second screen to the right
    EXPECT_EQ(placeInside({3100, 900, 200, 200}, offset), QPoint(3000, 824));
}

TEST(OnScreen, AWindowPlacedPartlyOffItsScreenIsMovedOntoIt) {
    QWidget window;
    window.resize(400, 300);
    window.move(100, 200);
    window.show();
    keepOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 200));  // fits: untouched
    window.move(1800, 1000);  // the test screen is 1920 x 1080
    keepOnScreen(&window);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(frame.right(), 1919);
    EXPECT_EQ(frame.bottom(), 1079);
    EXPECT_EQ(window.size(), QSize(400, 300));
}
