#pragma once
// Keeping the windows the program places on the screen that holds them. UI thread only.
//
// Rule: a window's outer frame that already lies inside the available area of its screen
// stays exactly where it is. Otherwise it moves by the least amount that brings it inside:
// left or up when it runs off the right or bottom edge, right or down when it runs off the
// left or top edge. A frame larger than the area is put at the area's left or top edge, so
// its title bar stays reachable. The window's size never changes.

#include <QPoint>
#include <QRect>

class QWidget;

namespace zelmor::toolkit {

// The frame's new top-left corner within `area` (pixels, as QRect gives them).
QPoint placeInside(const QRect& frame, const QRect& area);

// The available area of the screen that holds `frame`: the screen under its centre, else
// the one it overlaps most, else the primary screen. Null when there is no screen.
QRect screenAreaFor(const QRect& frame);

// The outer frame of a top-level window, pixels: its own once the window manager has framed
// it, else its client area grown by the frame margins of another framed window of the
// program (none: the client area).
QRect outerFrame(QWidget* window);

// Moves a top-level window by the rule above. A window not yet framed by the window
// manager is measured with the frame margins of another framed window of the program.
void keepOnScreen(QWidget* window);

}  // namespace zelmor::toolkit
