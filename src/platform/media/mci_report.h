#pragma once
// How mciExecute reports a failed command, shared with the typed calls that stand for such
// commands. UI thread only.

#include <QString>

namespace zelmor::media {

// Returns true for code 0. Otherwise shows the error text of code and the command text in a
// message box (title "Zelmor", exclamation icon, OK) through MciSystem's message service and
// returns false; while one such box is up, further failures are not shown.
bool reportFailure(int code, const QString& command);

}  // namespace zelmor::media
