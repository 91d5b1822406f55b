#pragma once
// The control panel's window modes: full size and compact, hiding and showing, and the two
// Window menu items that switch them. UI thread only.
//
// Heights are outer heights in twips as settings files store them: the client height plus
// the design's caption, menu and border allowance (660 twips), so stored heights mean the
// same layout on every desktop. Full size shows the whole client area; compact (exactly
// 1930) shows the controls above the play list and cuts the list off; any other height
// counts as full size. The height is kept in twips as it was set (the client area takes it
// in whole pixels), so a save writes back the number that was set; the user cannot resize
// the window.

#include <functional>

class QAction;
class QMainWindow;

namespace zelmor {

// The Window menu items the panel modes own; built with the panel's menus.
struct PanelModesWidgets {
    QAction* mnuFullSizeControlPanel = nullptr;  // checked while the panel is full size
    QAction* mnuHideControlPanel = nullptr;
};

// What the panel modes ask of the display windows, set by the panel. Each runs inside its
// caller.
struct PanelModesLinks {
    std::function<bool()> displayShown;    // either display window is shown
    std::function<void()> repaintDisplay;  // repaints frmDisplay if it is loaded
};

class PanelModes {
  public:
    // `panel`: the control panel's window, whose client height and visibility this sets.
    PanelModes(QMainWindow& panel, const PanelModesWidgets& widgets, PanelModesLinks links);

    // A double click on the panel: switches between full size and compact, then gives the
    // panel the focus.
    void Form_DblClick();
    void mnuFullSizeControlPanel_Click();
    // Hides or shows the panel while a display window is visible; tells why not otherwise.
    void mnuHideControlPanel_Click();
    // Shows a hidden, minimised or maximised panel, hides a shown one; repaints frmDisplay.
    void ToggleControlPanel();

    double PanelHeight() const { return panelHeight_; }
    // Every height goes through here (a double click, F2, a settings file), so the check
    // mark of "Full Size Control Panel" always says whether the panel is compact.
    void setPanelHeight(double twips);

    // The widgets, for the panel's building and wiring code and for tests; other subsystems
    // use the members above.
    const PanelModesWidgets& widgets() const { return w_; }

  private:
    QMainWindow& panel_;
    PanelModesWidgets w_;
    PanelModesLinks links_;
    double panelHeight_ = 3690;  // twips, as last set; the design's full size at start
};

}  // namespace zelmor
