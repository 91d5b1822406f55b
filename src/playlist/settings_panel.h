#pragma once
// Helpers shared by the control panel's settings and add-files handlers. UI thread only.

#include <QString>

namespace zelmor::playlist {

// An error report: exclamation icon, OK button, the application title.
void reportError(const QString& text);

// The message for a list that cannot take `path`: it already holds the most entries a list
// position can count.
QString listFullText(const QString& path);

}  // namespace zelmor::playlist
