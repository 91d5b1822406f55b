#pragma once
// The texts of the windowed display's eleven status panels, and the key each panel's click
// stands for. Panels are numbered 1 to 11 from the left; every text ends in one blank, and a
// caret in front of an abbreviation means that the mode is off.

#include <QString>
#include <array>
#include <optional>

namespace zelmor::ui {

inline constexpr int kStatusPanelCount = 11;

struct StatusModes {
    bool seekPlay = false, reversePlay = false, sequenceFiles = false, loopFiles = false;
    bool constantAspectRatio = false, constantSettings = false, constantDisplay = false;
    QString rateText, stepText;       // copied unchanged
    int selStart = 0, selLength = 0;  // the marked range, frames
};

// Index 0 holds panel 1.
std::array<QString, kStatusPanelCount> statusPanelTexts(const StatusModes& modes);

// Texts each panel is kept at least as wide as (index 0: panel 1): the longer form of a mode
// and a generous value, so that the panels stay where they are while the values change.
std::array<QString, kStatusPanelCount> statusPanelReserves();

struct PanelKey {
    int keyCode;
    bool withLastShift;  // false: the click passes shift state 0
};
// The key a click on panel `index` stands for; nothing outside 1 .. 11.
std::optional<PanelKey> panelKey(int index);

}  // namespace zelmor::ui
