#pragma once
// Twips (1/1440 inch) and window geometry in twips, as the player measures windows.
// Outer size = frame geometry; client size = drawable area (below the menu bar on a main
// window). twips = pixels * 1440 / logicalDpi (15 per pixel at 96 dpi). UI thread only.

#include <QRect>
#include <QSize>
#include <QWidget>

namespace zelmor::toolkit {

double twipsPerPixelX();  // of the primary screen; 15 at 96 dpi
double twipsPerPixelY();
int twipsToPixelsX(double twips);  // rounded to the nearest pixel
int twipsToPixelsY(double twips);

enum WindowStateCode : int { kNormal = 0, kMinimized = 1, kMaximized = 2 };

// A top-level window whose resize handler must run synchronously when its size is set
// through FormGeometry, and once per real size change when the user or the window system
// resizes it. Windows derive from it and override Form_Resize; their resizeEvent calls
// notifyResize().
class FormEvents {
  public:
    virtual ~FormEvents() = default;
    virtual void Form_Resize() {}
    // Runs Form_Resize when the window's size differs from the size last reported.
    void notifyResize(const QWidget* window);

  private:
    QSize lastReported_;
};

// Geometry of one top-level window in twips. Setting a size raises the window's
// Form_Resize synchronously (when it is a FormEvents), before the setter returns.
//
// Left and Top are those of the outer frame, for reading and for setting alike. A window
// system frames a window only once it shows it; until then (a hidden window, or one shown
// but not yet exposed) the frame position set is kept, reported by Left and Top, and
// applied when the window is first exposed with its frame known.
class FormGeometry {
  public:
    explicit FormGeometry(QWidget* window);
    double Width() const;
    double Height() const;  // outer, twips
    double ScaleWidth() const;
    double ScaleHeight() const;  // client, twips (below the menu bar of a main window)
    double Left() const;
    double Top() const;  // frame position, twips
    void setWidth(double twips);
    void setHeight(double twips);
    void setSize(double width, double height);
    void setLeft(double twips);
    void setTop(double twips);
    // The outer frame in pixels, at the position set when the frame is not known yet.
    QRect frameRect() const;
    void moveFrame(QPoint pixels);  // the outer frame's top-left corner, pixels
    int WindowState() const;        // kNormal, kMinimized, kMaximized
    void setWindowState(int state);

  private:
    void resizeClient(int clientWidth, int clientHeight);
    QWidget* window_;
};

}  // namespace zelmor::toolkit
