#pragma once
// What's-this help for the controls of a window: each control carries a short note that
// ends in a link to its topic of the help; in what's-this mode the next click on a control
// shows its note, and clicking the link opens the help viewer at that topic. UI thread only.

#include <QString>

class QWidget;

namespace zelmor::ui {

// Gives `control` its note: `title` in bold, `text`, and a link to `topic` ("page.html" or
// "page.html#anchor" of the help).
void setWhatsThisHelp(QWidget* control, const QString& title, const QString& text,
                      const QString& topic);

// The topic that `control`'s note links to, or "" when it has none.
QString whatsThisTopic(const QWidget* control);

// Puts the application into what's-this mode: the pointer becomes a question mark and the
// next click on a control shows its note. Escape or a click elsewhere leaves the mode.
void enterWhatsThisMode();

}  // namespace zelmor::ui
