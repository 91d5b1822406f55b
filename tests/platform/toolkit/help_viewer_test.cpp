/*
 * Tests the help window and the pages it shows, taken from the folder compiled in as
 * ZELMOR_HELP_DIR. The fixture's tests open the help with openHelp(), fetch the window with
 * helpViewer() and judge navigation by the file its browser shows, while scripted messages record
 * the prompts. The last test needs no window: it parses the pages itself and follows their links.
 */
#include "platform/toolkit/help_viewer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "scripted_services.h"
#include "test_env.h"

using namespace zelmor::toolkit;

namespace {

const QString kHelpDir = QStringLiteral(ZELMOR_HELP_DIR);
// Built from kHelpDir, so it has to stay below it: globals of one file are initialised in the
// order they are declared.
const QString kIndex = kHelpDir + "/index.html";

class HelpViewerTest : public ::testing::Test {
  protected:
    // Closes the window so that none is left for the next test. The fixture's members are
    // destroyed after this, so messages_ still exists while the help closes.
    void TearDown() override { closeHelp(); }
    zelmor::test::ScriptedMessages messages_;
};

// Gives the bare file name, without folder or anchor; a test that cares about the anchor reads the
// URL's fragment itself.
QString shownFile(const HelpViewer& viewer) {
    return QFileInfo(viewer.browser()->source().toLocalFile()).fileName();
}

}  // namespace

TEST_F(HelpViewerTest, OpensAtTheContentsPageWithItsTopicsListed) {
    ASSERT_TRUE(openHelp(kIndex, {}, "Zelmor"));
    HelpViewer* viewer = helpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(shownFile(*viewer), "index.html");
    EXPECT_EQ(viewer->windowTitle(), "Zelmor Help: Contents");
    EXPECT_FALSE(viewer->backAction()->isEnabled());

    // Every topic title shows whole in the list.
    const QListWidget* list = viewer->topics();
    for (int i = 0; i < list->count(); ++i) {
        const QString title = list->item(i)->text();
        EXPECT_LE(list->fontMetrics().horizontalAdvance(title),
                  list->visualItemRect(list->item(i)).width())
            << title.toStdString();
    }

    // Filled in row order, so a page's index here is also its row in the list, which the choice of
    // a topic below uses.
    QStringList pages;
    for (int i = 0; i < viewer->topics()->count(); ++i)
        pages << viewer->topics()->item(i)->data(Qt::UserRole).toUrl().fileName();
    for (const char* page : {"frame-rate.html", "keys.html", "status-bar.html", "play-list.html",
                             "settings-view.html", "menu-help.html"})
        EXPECT_TRUE(pages.contains(page)) << page;

    // Choosing a topic in the list shows it.
    viewer->topics()->setCurrentRow(pages.indexOf("keys.html"));
    // Changing the current row does not emit itemClicked, so the test emits what a mouse click
    // would.
    emit viewer->topics()->itemClicked(viewer->topics()->currentItem());
    EXPECT_EQ(shownFile(*viewer), "keys.html");
    EXPECT_EQ(messages_.prompts().size(), 0u);
}

TEST_F(HelpViewerTest, TopicsBackForwardAndContents) {
    ASSERT_TRUE(openHelp(kIndex, "frame-rate.html#txtFrameRate", "Zelmor"));
    HelpViewer* viewer = helpViewer();
    EXPECT_EQ(shownFile(*viewer), "frame-rate.html");
    EXPECT_EQ(viewer->browser()->source().fragment(), "txtFrameRate");

    // A second request reuses the open viewer.
    ASSERT_TRUE(openHelp(kIndex, "keys.html", "Zelmor"));
    EXPECT_EQ(helpViewer(), viewer);
    EXPECT_EQ(shownFile(*viewer), "keys.html");
    // Triggering a disabled action does nothing, so the test stops here rather than fail below on
    // a page that never changed. The history is now frame-rate.html, keys.html: back shows the
    // first, forward the second again.
    ASSERT_TRUE(viewer->backAction()->isEnabled());
    viewer->backAction()->trigger();
    EXPECT_EQ(shownFile(*viewer), "frame-rate.html");
    ASSERT_TRUE(viewer->forwardAction()->isEnabled());
    viewer->forwardAction()->trigger();
    EXPECT_EQ(shownFile(*viewer), "keys.html");
    viewer->contentsAction()->trigger();
    EXPECT_EQ(shownFile(*viewer), "index.html");

    // A topic whose page does not exist falls back to the contents page.
    viewer->showTopic("no-such-topic.html");
    EXPECT_EQ(shownFile(*viewer), "index.html");
}

TEST_F(HelpViewerTest, MissingHelpFileIsReportedAndOpensNothing) {
    const QString missing = QDir(zelmor::test::scratchDir()).filePath("gone/index.html");
    // The reply has to be ready beforehand, because the prompt is raised inside openHelp().
    messages_.answer(kOk);
    EXPECT_FALSE(openHelp(missing, {}, "Zelmor"));
    // Stops the test if there is no prompt, since the next line reads the first one.
    ASSERT_EQ(messages_.prompts().size(), 1u);
    const auto& prompt = messages_.prompts()[0];
    EXPECT_TRUE(prompt.text.contains(missing)) << prompt.text.toStdString();
    EXPECT_EQ(prompt.flags, int(kOkOnly) | int(kExclamation));
    EXPECT_EQ(prompt.title, "Zelmor");
    EXPECT_EQ(helpViewer(), nullptr);
}

// Every link of every help page leads to an existing page and, where it names one, anchor.
TEST(HelpDocument, EveryLinkLeadsToAnExistingPageAndAnchor) {
    const QDir dir(kHelpDir);
    const QStringList pages = dir.entryList({"*.html"}, QDir::Files);
    // A wrong or empty folder would give no links to check and the test would pass; this minimum
    // makes it fail.
    ASSERT_GE(pages.size(), 10);
    // Reports failure by its result, because gtest's ASSERT macros need a function that returns
    // void; the callers assert on it.
    auto load = [&](const QString& name, QTextDocument& doc) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return false;
        doc.setHtml(QString::fromUtf8(file.readAll()));
        return true;
    };
    // Walks the text fragments of each block and collects link targets or anchor names, depending
    // on `hrefs`. A link split into several fragments, say by bold text, is listed more than once,
    // which only repeats its check.
    auto anchorsOf = [](const QTextDocument& doc, bool hrefs) {
        QStringList out;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (hrefs && !f.anchorHref().isEmpty()) out << f.anchorHref();
                if (!hrefs) out << f.anchorNames();
            }
        return out;
    };
    for (const QString& page : pages) {
        QTextDocument doc;
        ASSERT_TRUE(load(page, doc));
        for (const QString& href : anchorsOf(doc, true)) {
            // "keys.html#top" splits into "keys.html" and "top". Without a '#' the anchor is empty
            // and only the page's existence is checked.
            const QString target = href.section('#', 0, 0);
            const QString anchor = href.section('#', 1);
            ASSERT_TRUE(dir.exists(target)) << page.toStdString() << " -> " << href.toStdString();
            if (anchor.isEmpty()) continue;
            QTextDocument targetDoc;
            ASSERT_TRUE(load(target, targetDoc));
            // A missing anchor lets the loop go on, so one run lists them all; a missing page ends
            // the test above, as there is nothing to load.
            EXPECT_TRUE(anchorsOf(targetDoc, false).contains(anchor))
                << page.toStdString() << " -> " << href.toStdString();
        }
    }
}
