#pragma once
// Where the program's help lives and how it is opened. The help file name is the program's
// own setting (HelpFile): a path below the program's folder, or an absolute path. It is
// looked for in the program's folder and then in ../share/zelmor beside it (the installed
// layout, which the build tree copies). UI thread only.

#include <QString>

namespace zelmor::ui {

// The help file name setting; "help/index.html", the contents page of the help folder.
QString& HelpFile();

// The help's contents page: the first candidate that exists, else the installed location
// (the one named when the help is reported missing).
QString helpFilePath();

// Opens the help at its contents page, or at a topic ("page.html" or "page.html#anchor").
// A missing help file is reported in a message box titled "Zelmor".
void openHelpIndex();
void openHelpTopic(const QString& topic);

}  // namespace zelmor::ui
