/*
 * Shows local HTML pages in a text browser beside a list of topics, and keeps at most one such
 * window reachable through a shared guarded pointer. Opening checks the file, replaces a viewer of
 * another contents page, creates one if needed and then loads the topic. The browser is the centre
 * of the control flow: buttons and list only set its source, and its change signal updates the
 * title and the marked topic. The contents page must be loaded before the list is filled, since
 * the topics are read from the browser's document.
 */
#include "help_viewer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "services.h"

namespace zelmor::toolkit {

namespace {

// The viewer deletes itself when the user closes it; the QPointer then turns null, so the next
// opening creates a new window instead of using a dead one.
QPointer<HelpViewer>& current() {
    static QPointer<HelpViewer> viewer;
    return viewer;
}

// The item data role that holds a topic's full URL, anchor included.
constexpr int kHrefRole = Qt::UserRole;

}  // namespace

// The path is made absolute because openHelp compares it with the absolute form of a requested
// path, and because topics are resolved against it.
HelpViewer::HelpViewer(const QString& contents)
    : QWidget(nullptr, Qt::Window), contents_(QFileInfo(contents).absoluteFilePath()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);  // the control panel alone ends the program
    setObjectName(QStringLiteral("helpViewer"));

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    home_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Contents"));
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    // Both start disabled; from here on the browser's availability signals switch them as its
    // history changes.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* split = new QSplitter(this);
    topics_ = new QListWidget(split);
    browser_ = new QTextBrowser(split);
    browser_->setOpenExternalLinks(true);
    split->addWidget(topics_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 620});
    topics_->setTextElideMode(Qt::ElideNone);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home_, &QAction::triggered, this, [this] { showTopic({}); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    // Connected before the first setSource below, so that the contents page's title reaches the
    // window; the topic list is still empty then, and no row is marked.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::pageChanged);
    // Activation covers the keyboard, the next connection a single mouse click.
    connect(topics_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { browser_->setSource(item->data(kHrefRole).toUrl()); });
    connect(topics_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { browser_->setSource(item->data(kHrefRole).toUrl()); });

    resize(960, 640);
    split_ = split;
    browser_->setSource(QUrl::fromLocalFile(contents_));
    // Needs the contents page loaded above; fitTopics in turn measures the items added here.
    fillTopics();
    fitTopics();
}

// The topic list is as wide as its longest title, so no title is cut: up to half of the
// window, which widens for it as far as the screen allows. A title longer still wraps.
void HelpViewer::fitTopics() {
    topics_->setWordWrap(true);
    const int scrollBar = topics_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int wanted = topics_->sizeHintForColumn(0) + 2 * topics_->frameWidth() + scrollBar + 8;
    const int browser = 620;
    // With a list wanting 500 and a handle of 5, the total is 500 + 5 + 620 = 1125. On a screen
    // 1000 wide it is cut to 1000: the list keeps 500, exactly half, and the browser gets 495.
    int total = std::max(width(), wanted + split_->handleWidth() + browser);
    if (const QScreen* s = screen()) total = std::min(total, s->availableGeometry().width());
    resize(total, height());
    const int list = std::min(wanted, total / 2);
    split_->setSizes({list, total - list - split_->handleWidth()});
}

void HelpViewer::showTopic(const QString& topic) {
    const QUrl home = QUrl::fromLocalFile(contents_);
    // Resolved as a link on the contents page would be: from /help/index.html, "play.html#speed"
    // gives /help/play.html#speed. The file check below looks at the path without the anchor.
    QUrl target = topic.isEmpty() ? home : home.resolved(QUrl(topic));
    if (!target.isLocalFile() || !QFileInfo(target.toLocalFile()).isFile()) target = home;
    browser_->setSource(target);
}

// The topic list: every link of the contents page to a page of this help, in page order.
void HelpViewer::fillTopics() {
    topics_->clear();
    const QUrl home = QUrl::fromLocalFile(contents_);
    QTextDocument* doc = browser_->document();
    // While another page is shown the document's links are not those of the contents page, so the
    // list stays empty.
    if (browser_->source().adjusted(QUrl::RemoveFragment) != home) return;
    QStringList seen;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat fmt = frag.charFormat();
            // An anchor without an href is a jump target, not a link.
            if (!fmt.isAnchor() || fmt.anchorHref().isEmpty()) continue;
            const QUrl url = home.resolved(QUrl(fmt.anchorHref()));
            // Compared with the anchor included, so two anchors in one page make two topics, while
            // a repeated link makes one.
            if (!url.isLocalFile() || seen.contains(url.toString())) continue;
            seen << url.toString();
            auto* item = new QListWidgetItem(frag.text().trimmed(), topics_);
            item->setData(kHrefRole, url);
        }
    }
}

void HelpViewer::pageChanged(const QUrl& url) {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Help") : title);
    // Anchors are dropped on both sides, so a jump within a page keeps its topic marked; the first
    // row that matches is taken.
    const QUrl page = url.adjusted(QUrl::RemoveFragment);
    for (int i = 0; i < topics_->count(); ++i) {
        QListWidgetItem* item = topics_->item(i);
        if (item->data(kHrefRole).toUrl().adjusted(QUrl::RemoveFragment) == page) {
            QSignalBlocker block(topics_);
            topics_->setCurrentItem(item);
            return;
        }
    }
    QSignalBlocker block(topics_);
    topics_->setCurrentRow(-1);
}

// Beside `owner` on its screen: to its right where there is room, else to its left, else
// over it; the owner stays visible where the screen allows.
void HelpViewer::placeBeside(const QWidget* owner) {
    if (!owner || !owner->screen()) return;
    const QRect screen = owner->screen()->availableGeometry();
    const QRect frame = owner->frameGeometry();
    // With a screen from 0 to 1919 and a viewer 960 wide, an owner at 100 to 599 puts it at 600.
    // An owner at 1000 to 1499 leaves no room on the right, so it goes to 1000 - 960 = 40. An
    // owner at 500 to 999 has room on neither side, and the viewer lands over it at 1919 - 960 =
    // 959.
    int x = frame.right() + 1;
    if (x + width() > screen.right()) x = frame.left() - width();
    if (x < screen.left()) x = std::max(screen.left(), screen.right() - width());
    // The inner max keeps the upper bound from falling below the lower one when the viewer is
    // taller than the screen; std::clamp is undefined for such bounds.
    const int y =
        std::clamp(frame.top(), screen.top(), std::max(screen.top(), screen.bottom() - height()));
    move(x, y);
}

bool openHelp(const QString& path, const QString& topic, const QString& messageTitle) {
    if (!QFileInfo(path).isFile()) {
        messages().msgBox(QStringLiteral("Cannot find the help file %1.").arg(path),
                          int(kOkOnly) | int(kExclamation), messageTitle);
        return false;
    }
    // A reference to the shared pointer, so closeHelp on the next line empties it here too and the
    // creation below follows.
    QPointer<HelpViewer>& viewer = current();
    if (viewer && viewer->contentsPath() != QFileInfo(path).absoluteFilePath()) closeHelp();
    if (!viewer) {
        // A local static is initialised once per process, so the quit handler is connected once
        // however often the viewer is recreated.
        static const bool closesAtQuit = [] {
            // The viewer is a window of its own; it goes when the program ends.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { closeHelp(); });
            return true;
        }();
        (void)closesAtQuit;
        viewer = new HelpViewer(path);
        // Done on creation only, so a viewer the user has moved stays put, and before show(),
        // while the active window is still the one help was called from.
        viewer->placeBeside(QApplication::activeWindow());
    }
    viewer->showTopic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

HelpViewer* helpViewer() { return current().data(); }

void closeHelp() {
    if (HelpViewer* viewer = current().data()) {
        // Emptied before the delete, so that code run during destruction finds no viewer.
        current() = nullptr;
        delete viewer;
    }
}

}  // namespace zelmor::toolkit
