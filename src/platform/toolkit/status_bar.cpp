/*
 * Lays out a row of labels that wraps like text and reports clicks on them. flow() is the single
 * source of the layout: the row count, the height, the size hint and the actual placing are all
 * derived from it, so they agree. Changes to texts, reserves, row height, font or style go through
 * panelsChanged(), which places the panels again and then reports a new height. Mouse releases on
 * the labels arrive through an event filter.
 */
#include "status_bar.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <climits>

namespace zelmor::toolkit {

namespace {
constexpr int kMargin = 1;   // pixels round the panels
constexpr int kSpacing = 2;  // pixels between panels and between rows
}  // namespace

StatusBar::StatusBar(int panelCount, QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAutoFillBackground(true);
        panel->setTextFormat(Qt::PlainText);
        panel->setContentsMargins(2, 0, 2, 0);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->installEventFilter(this);
        panels_.push_back(panel);
    }
    // panelWidth() reads the reserve of every panel by index, so this must have its full length
    // before the first placePanels().
    reserves_.resize(panels_.size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
    setPalette(pal);
    placePanels();
}

int StatusBar::panelCount() const { return static_cast<int>(panels_.size()); }

QString StatusBar::panelText(int index) const {
    if (index < 1 || index > panelCount()) return {};
    return panels_[index - 1]->text();
}

void StatusBar::setPanelText(int index, const QString& text) {
    if (index < 1 || index > panelCount() || panels_[index - 1]->text() == text) return;
    panels_[index - 1]->setText(text);
    panelsChanged();
}

void StatusBar::setPanelReserve(int index, const QString& text) {
    if (index < 1 || index > panelCount()) return;
    reserves_[index - 1] = text;
    panelsChanged();
}

void StatusBar::setMinimumRowHeight(int pixels) {
    minimumRowHeight_ = std::max(0, pixels);
    panelsChanged();
}

int StatusBar::panelWidth(int i) const {
    const QLabel* panel = panels_[std::size_t(i)];
    const QFontMetrics fm = panel->fontMetrics();
    const QMargins m = panel->contentsMargins();
    const int chrome = m.left() + m.right() + 2 * panel->margin() + 2;
    auto textWidth = [&](const QString& t) {
        return fm.boundingRect(QRect(), Qt::TextSingleLine, t).width() + chrome;
    };
    // The reserve is measured with the panel's current font, so it follows a font change without
    // being set again.
    return std::max({panel->sizeHint().width(), textWidth(panel->text()),
                     textWidth(reserves_[std::size_t(i)])});
}

int StatusBar::rowHeight() const {
    int h = 0;
    for (const QLabel* panel : panels_) h = std::max(h, panel->sizeHint().height());
    // The minimum is for a one-row bar with its margins: a minimum of 24 makes the panels at least
    // 22 high.
    return std::max(h, minimumRowHeight_ - 2 * kMargin);
}

int StatusBar::flow(int width, std::vector<QRect>* rects) const {
    const int row = rowHeight();
    int x = kMargin, y = kMargin, rows = 1;
    for (int i = 0; i < panelCount(); ++i) {
        const int w = panelWidth(i);
        // The first panel of a row never wraps, so one wider than the bar leaves no empty row
        // above it. At width 100, panels of 40, 50 and 30 start at 1, 43 and 95; the third would
        // end at 125, past 99, so it opens row two.
        if (x > kMargin && x + w > width - kMargin) {  // the row is full: wrap
            x = kMargin;
            y += row + kSpacing;
            ++rows;
        }
        if (rects) rects->emplace_back(x, y, w, row);
        x += w + kSpacing;
    }
    return rows;
}

int StatusBar::rowCount(int width) const { return flow(width, nullptr); }

int StatusBar::heightForWidth(int width) const {
    const int rows = rowCount(width);
    // Two rows of 20 give 40 + 2 + 2 = 44. With no panels flow() still returns 1, so the bar keeps
    // one row.
    return rows * rowHeight() + (rows - 1) * kSpacing + 2 * kMargin;
}

QSize StatusBar::sizeHint() const {
    std::vector<QRect> rects;
    // Half of INT_MAX is wide enough to keep the panels in one row and leaves headroom for the
    // additions in flow().
    flow(INT_MAX / 2, &rects);
    const int right = rects.empty() ? 0 : rects.back().right() + 1;
    return {right + kMargin, heightForWidth(INT_MAX / 2)};
}

QSize StatusBar::minimumSizeHint() const { return {0, heightForWidth(INT_MAX / 2)}; }

void StatusBar::placePanels() {
    std::vector<QRect> rects;
    flow(width(), &rects);
    for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->setGeometry(rects[i]);
}

void StatusBar::panelsChanged() {
    placePanels();
    updateGeometry();
    const int h = heightForWidth(width());
    if (h != lastHeight_) {
        // Stored before the callback, since the callback may resize the bar and so come back into
        // this object.
        lastHeight_ = h;
        if (onHeightChange) onHeightChange();
    }
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize records the height for the new width without calling onHeightChange, so the next
    // text change is compared with the height at the present width.
    lastHeight_ = heightForWidth(width());
    placePanels();
}

void StatusBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        panelsChanged();
}

void StatusBar::clickPanel(int index) {
    if (onPanelClick) onPanelClick(index);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < panelCount(); ++i) {
            if (panels_[i] == watched) {
                clickPanel(i + 1);
                // A left release on a panel is consumed here; other events go on to the base
                // class.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelmor::toolkit
