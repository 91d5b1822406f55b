#include "status_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace zelmor::toolkit {

StatusBar::StatusBar(int panelCount, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(this);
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
    // Each panel keeps the width of its text; a bar narrower than its panels clips the last
    // ones rather than squeezing every text.
    panel->setFixedWidth(panel->sizeHint().width());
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
