#pragma once
// The program's help viewer: a window that shows the pages of one HTML help folder, with
// Back, Forward and Contents buttons and a topic list taken from the links of the contents
// page. One viewer per process, created on first use, shown beside the program; opening
// returns at once. UI thread only.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QListWidget;
class QSplitter;
class QTextBrowser;

namespace zelmor::toolkit {

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    // contents: the help's contents page (a local HTML file).
    explicit HelpViewer(const QString& contents);

    // Shows `topic` of this help: a page of the contents page's folder, optionally with
    // "#anchor"; an empty topic or one whose page does not exist shows the contents page.
    void showTopic(const QString& topic);
    QString contentsPath() const { return contents_; }

    QTextBrowser* browser() const { return browser_; }
    QListWidget* topics() const { return topics_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }
    QAction* contentsAction() const { return home_; }

    // Moves the window beside `owner` (null: leaves it where it is).
    void placeBeside(const QWidget* owner);

  private:
    void fillTopics();
    void fitTopics();
    void pageChanged(const QUrl& url);

    QString contents_;
    QTextBrowser* browser_;
    QListWidget* topics_;
    QSplitter* split_ = nullptr;
    QAction* back_;
    QAction* forward_;
    QAction* home_;
};

// Opens the help whose contents page is `path` at `topic` (see HelpViewer::showTopic) and
// brings the viewer forward; a viewer showing another help is replaced. When `path` does
// not exist, says so in a message box titled `messageTitle` (through messages()) and
// returns false; nothing else changes.
bool openHelp(const QString& path, const QString& topic, const QString& messageTitle);

// The viewer opened last, or nullptr when none is open.
HelpViewer* helpViewer();
// Closes and deletes the viewer, if any.
void closeHelp();

}  // namespace zelmor::toolkit
