#include "status_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <algorithm>

namespace zelmor::toolkit {

// The panels sit on a strip that is never narrower than they need: a bar narrower than the
// strip clips the last panels rather than squeezing every text.
StatusBar::StatusBar(int panelCount, QWidget* parent) : QWidget(parent), strip_(new QWidget(this)) {
    auto* layout = new QHBoxLayout(strip_);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(strip_);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAutoFillBackground(true);
        panel->setTextFormat(Qt::PlainText);
        panel->setContentsMargins(2, 0, 2, 0);
        panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        panel->installEventFilter(this);
        layout->addWidget(panel);
        panels_.push_back(panel);
    }
    layout->addStretch(1);
    placeStrip();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
    setPalette(pal);
}

int StatusBar::panelCount() const { return static_cast<int>(panels_.size()); }

QString StatusBar::panelText(int index) const {
    if (index < 1 || index > panelCount()) return {};
    return panels_[index - 1]->text();
}

void StatusBar::setPanelText(int index, const QString& text) {
    if (index < 1 || index > panelCount()) return;
    QLabel* panel = panels_[index - 1];
    panel->setText(text);
    panel->setFixedWidth(panel->sizeHint().width());  // each panel keeps the width of its text
    placeStrip();
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStrip();
}

void StatusBar::placeStrip() {
    strip_->setGeometry(0, 0, std::max(width(), strip_->sizeHint().width()), height());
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
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelmor::toolkit
