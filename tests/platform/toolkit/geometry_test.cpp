#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>

#include "platform/toolkit/twips.h"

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
