/*
 * Attaches help notes to widgets and opens the help when a note's link is clicked. The note is
 * stored as HTML on the control, its topic as a dynamic property, and one shared event filter
 * catches the link click.
 */
#include "whats_this.h"

#include <QEvent>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>
#include <QWidget>

#include "ui/help_file.h"

namespace zelmor::ui {

namespace {

constexpr const char* kTopicProperty = "zelmorHelpTopic";

// Opens the help when the link of a note is clicked; the event goes to the noted control.
class WhatsThisLinks : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Other events take the base class path, which returns false, so the control still
        // receives them.
        if (event->type() != QEvent::WhatsThisClicked) return QObject::eventFilter(watched, event);
        openHelpTopic(static_cast<QWhatsThisClickedEvent*>(event)->href());
        return true;
    }
};

WhatsThisLinks& links() {
    // One filter serves all controls: it keeps no state, as the link target arrives with the
    // event.
    static WhatsThisLinks filter;
    return filter;
}

}  // namespace

void setWhatsThisHelp(QWidget* control, const QString& title, const QString& text,
                      const QString& topic) {
    // Escaping makes a title such as "A < B" show literally. The single arg call fills all places
    // in one pass, so a "%3" inside the text is not replaced.
    control->setWhatsThis(QStringLiteral("<p><b>%1</b><br>%2</p><p><a href=\"%3\">Read more in "
                                         "the help</a></p>")
                              .arg(title.toHtmlEscaped(), text.toHtmlEscaped(), topic));
    control->setProperty(kTopicProperty, topic);
    // Noting a control again leaves one filter on it.
    control->removeEventFilter(&links());
    control->installEventFilter(&links());
}

QString whatsThisTopic(const QWidget* control) {
    return control->property(kTopicProperty).toString();
}

void enterWhatsThisMode() {
    if (!QWhatsThis::inWhatsThisMode()) QWhatsThis::enterWhatsThisMode();
}

}  // namespace zelmor::ui
