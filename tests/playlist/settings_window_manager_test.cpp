// Window positions under a real window manager: openbox on a private X server (run through
// tests/support/with_window_manager.sh). A window manager frames a window only after the
// program has shown it, so at start, when the settings file named on the command line is
// read, neither window has a frame yet. A file loaded then and saved again keeps every number,
// and each window's outer frame stands at the stored point.
#include <QWindow>
#include <chrono>
#include <cstdlib>

#include "settings_files_fixture.h"

namespace zelmor::test {
namespace {

using namespace std::chrono_literals;

const char* noWindowManager() { return std::getenv("ZELMOR_NO_WINDOW_MANAGER"); }

// The window manager has framed the window and told its frame.
bool framed(const QWidget* w) {
    const QWindow* h = w->windowHandle();
    return w->isVisible() && h && h->isExposed() && !h->frameMargins().isNull();
}

QPoint framePosition(const QWidget* w) {
    return w->windowHandle() ? w->windowHandle()->framePosition() : w->frameGeometry().topLeft();
}

// Before the first test: the window manager runs and frames windows. What it found is
// checked by each test, as a failure of that test (a failure in an environment's set-up would
// only show as the tests being skipped).
bool windowManagerFrames = false;
class WindowManagerReady : public ::testing::Environment {
  public:
    void SetUp() override {
        if (noWindowManager()) return;
        QWidget probe;
        probe.resize(50, 50);
        probe.show();
        windowManagerFrames = waitFor([&] { return framed(&probe); }, 60s);
    }
};
[[maybe_unused]] ::testing::Environment* const kReady =
    ::testing::AddGlobalTestEnvironment(new WindowManagerReady);

class WindowManagerTest : public SettingsFilesTest {};

// The fixture showed the panel and ran Form_Load with no event in between, as the program
// starts; the command line's settings file is read next, and its entry opens the display.
TEST_F(WindowManagerTest, SettingsReadAtStartKeepTheirPositionsAndPlaceTheFrames) {
    if (noWindowManager()) GTEST_SKIP() << noWindowManager();
    ASSERT_TRUE(windowManagerFrames) << "the window manager did not frame a window";
    ASSERT_FALSE(framed(panel.get())) << "the panel must not be framed yet";
    const QByteArray entry = (video(10) + ",NONE,0,False,0,0,True,500,0,0,True,True\r\n").toUtf8();
    panel->parseCommand({file("start.Zelmor", "[FILES]\r\n" + entry +
                                                  "\r\n[SETTINGS]\r\nControlTop=1200\r\n"
                                                  "ControlLeft=1500\r\nDisplayTop=6000\r\n"
                                                  "DisplayLeft=4500\r\n")});
    QWidget* display = panel->display().LoadDisplay();
    ASSERT_TRUE(display->isVisible());

    const auto placed = [&] {
        return framed(panel.get()) && framed(display) &&
               framePosition(panel.get()) == QPoint(100, 80) &&
               framePosition(display) == QPoint(300, 400);
    };
    EXPECT_TRUE(waitFor(placed, 20s))
        << "frames at (" << framePosition(panel.get()).x() << ", " << framePosition(panel.get()).y()
        << ") and (" << framePosition(display).x() << ", " << framePosition(display).y()
        << "), not (100, 80) and (300, 400)";
    const QByteArray saved = saveTo("again.Zelmor");
    EXPECT_EQ(keyValue(saved, "ControlTop"), "1200");
    EXPECT_EQ(keyValue(saved, "ControlLeft"), "1500");
    EXPECT_EQ(keyValue(saved, "DisplayTop"), "6000");
    EXPECT_EQ(keyValue(saved, "DisplayLeft"), "4500");
}

}  // namespace
}  // namespace zelmor::test
