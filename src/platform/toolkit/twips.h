#pragma once
// Twips (1/1440 inch) and window geometry in twips, as the player measures windows.
// Outer size = frame geometry; client size = drawable area (below the menu bar on a main
// window). twips = pixels * 1440 / logicalDpi (15 per pixel at 96 dpi). UI thread only.

#include <QWidget>

namespace zelmor::toolkit {

double twipsPerPixelX();  // of the primary screen
double twipsPerPixelY();

enum WindowState : int { kNormal = 0, kMinimized = 1, kMaximized = 2 };

// Geometry of one top-level window in twips. Setting a size raises the window's resize
// event synchronously, before the setter returns.
class FormGeometry {
public:
    explicit FormGeometry(QWidget* window);
    double Width() const;  double Height() const;        // outer, twips
    double ScaleWidth() const; double ScaleHeight() const;  // client, twips
    double Left() const; double Top() const;
    void setWidth(double twips); void setHeight(double twips);
    void setLeft(double twips); void setTop(double twips);
    int WindowState() const; void setWindowState(int state);
    // The client area's offset from the outer frame (menu bar included on a main window).
private:
    QWidget* window_;
};

}  // namespace zelmor::toolkit
