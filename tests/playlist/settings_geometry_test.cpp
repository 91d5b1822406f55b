// Window geometry through settings files, with the frame margins of the test platform: the
// reader and the writer agree field for field, so a file loaded and saved again keeps every
// number, and each window's outer frame stands at the stored point.
#include <QAction>

#include "platform/toolkit/file_list.h"
#include "platform/toolkit/twips.h"
#include "settings_files_fixture.h"

namespace zelmor::test {
namespace {

class SettingsGeometryTest : public SettingsFilesTest {};

TEST_F(SettingsGeometryTest, LoadedPositionsSaveBackUnchangedWithTheFrameAtThePoint) {
    const QByteArray keys =
        "ControlTop=1200\r\nControlLeft=1500\r\nDisplayTop=6000\r\n"
        "DisplayLeft=4500\r\n";
    const QByteArray entry = (video(10) + ",NONE,0,False,0,0,True,500,0,0,True,True\r\n").toUtf8();
    const struct {
        const char* how;
        bool shownAfterLoad;  // both windows hidden while placed, shown afterwards
    } cases[] = {{"shown while placed", false}, {"shown after they were placed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QWidget* display = panel->display().LoadDisplay();
        if (c.shownAfterLoad) {
            panel->hide();
            panel->settingsFiles().OpenSettings(
                file("hidden.Zelmor", "[FILES]\r\n\r\n[SETTINGS]\r\n" + keys));
            panel->show();
            add({video(10)});
            select(panel->playlist().widgets().lstFiles->ListCount() - 1);
        } else {
            panel->settingsFiles().OpenSettings(
                file("shown.Zelmor", "[FILES]\r\n" + entry + "\r\n[SETTINGS]\r\n" + keys));
        }
        ASSERT_TRUE(panel->isVisible() && display->isVisible());
        EXPECT_EQ(panel->frameGeometry().topLeft(), QPoint(100, 80));
        EXPECT_EQ(display->frameGeometry().topLeft(), QPoint(300, 400));
        EXPECT_NE(display->geometry().topLeft(), QPoint(300, 400)) << "the test needs frames";
        const QByteArray saved = saveTo("again.Zelmor");
        EXPECT_EQ(keyValue(saved, "ControlTop"), "1200");
        EXPECT_EQ(keyValue(saved, "ControlLeft"), "1500");
        EXPECT_EQ(keyValue(saved, "DisplayTop"), "6000");
        EXPECT_EQ(keyValue(saved, "DisplayLeft"), "4500");
        messages.answer(toolkit::kYes);
        panel->playlist().cmdRemoveAll_Click();
    }
}

}  // namespace
}  // namespace zelmor::test
