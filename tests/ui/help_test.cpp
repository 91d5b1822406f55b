/*
 * Opens help by the index and by a link in a What's This note, then reads which page the viewer's
 * browser holds. The path behind ui::HelpFile() is shared by the whole program, so the fixture
 * swaps it before each test and puts it back afterwards. Message boxes go to a scripted service,
 * which lets the missing file case check the box's text and flags.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

#include "platform/toolkit/help_viewer.h"
#include "scripted_services.h"
#include "test_env.h"
#include "ui/help_file.h"
#include "ui/whats_this.h"

using namespace zelmor;

namespace {

// Points the help setting at the source tree's help for each test and restores it after.
class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = ui::HelpFile();
        ui::HelpFile() = QStringLiteral(ZELMOR_HELP_DIR "/index.html");
    }
    void TearDown() override {
        // A viewer left open would spoil a later test that expects none.
        toolkit::closeHelp();
        if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
        ui::HelpFile() = saved_;
    }
    // Without a viewer this is an empty address, so a comparison fails instead of reading through
    // a null pointer.
    static QUrl shown() {
        return toolkit::helpViewer() ? toolkit::helpViewer()->browser()->source() : QUrl();
    }
    test::ScriptedMessages messages_;
    QString saved_;
};

}  // namespace

TEST_F(HelpTest, IndexOpensTheContentsPageOfTheHelpFileSetting) {
    ui::openHelpIndex();
    EXPECT_EQ(shown().fileName(), "index.html");
    EXPECT_EQ(QFileInfo(shown().toLocalFile()).absolutePath(), QStringLiteral(ZELMOR_HELP_DIR));
}

TEST_F(HelpTest, MissingHelpFileNamesItsPathInAnExclamationBox) {
    ui::HelpFile() = QDir(test::scratchDir()).filePath("nowhere/index.html");
    messages_.answer(toolkit::kOk);
    ui::openHelpIndex();
    ASSERT_EQ(messages_.prompts().size(), 1u);
    EXPECT_TRUE(messages_.prompts()[0].text.contains(ui::HelpFile()));
    // 0x70 masks out the icon part of the flags, leaving the buttons aside.
    EXPECT_EQ(messages_.prompts()[0].flags & 0x70, toolkit::kExclamation);
    EXPECT_EQ(messages_.prompts()[0].title, "Zelmor");
    EXPECT_EQ(toolkit::helpViewer(), nullptr);
}

TEST_F(HelpTest, WhatsThisNoteLinksToItsTopicAndTheLinkOpensIt) {
    QPushButton button("Sel All");
    ui::setWhatsThisHelp(&button, "Sel All", "Selects every entry <of> the list.",
                         "play-list.html#cmdSelectAll");
    EXPECT_TRUE(button.whatsThis().contains("href=\"play-list.html#cmdSelectAll\""));
    EXPECT_TRUE(button.whatsThis().contains("&lt;of&gt;"));  // plain text is escaped
    EXPECT_EQ(ui::whatsThisTopic(&button), "play-list.html#cmdSelectAll");

    ui::enterWhatsThisMode();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());

    // Qt sends this event to a widget when a link in its note is clicked; sending it directly
    // needs no note on screen.
    QWhatsThisClickedEvent click(ui::whatsThisTopic(&button));
    QApplication::sendEvent(&button, &click);
    EXPECT_EQ(shown().fileName(), "play-list.html");
    EXPECT_EQ(shown().fragment(), "cmdSelectAll");
}
