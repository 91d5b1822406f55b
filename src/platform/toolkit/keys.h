#pragma once
// Key codes and shift states as the player's handlers take them: virtual-key codes
// (Enter 13, Space 32, Page Up 33 ... Down 40, letters by their capital's code, F1 112 ...)
// and shift bit sets (1 Shift, 2 Ctrl, 4 Alt). Mouse buttons as bit sets too (1 left,
// 2 right, 4 middle). Header-only; no state.

#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdint>

namespace zelmor::toolkit {

enum VirtualKey : int16_t {
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,
    kVkPause = 19,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkF1 = 112,
    kVkF2 = 113,
    kVkF3 = 114,
    kVkF10 = 121,
    kVkF12 = 123,
};

enum ShiftBits : int16_t { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };
enum MouseButtonBits : int16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// The virtual-key code of a Qt key, 0 for keys without one.
inline int16_t virtualKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<int16_t>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<int16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<int16_t>(kVkF1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Backspace:
            return kVkBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kVkTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kVkReturn;
        case Qt::Key_Shift:
            return kVkShift;
        case Qt::Key_Control:
            return kVkControl;
        case Qt::Key_Alt:
            return kVkMenu;
        case Qt::Key_Pause:
            return kVkPause;
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_Space:
            return kVkSpace;
        case Qt::Key_PageUp:
            return kVkPrior;
        case Qt::Key_PageDown:
            return kVkNext;
        case Qt::Key_End:
            return kVkEnd;
        case Qt::Key_Home:
            return kVkHome;
        case Qt::Key_Left:
            return kVkLeft;
        case Qt::Key_Up:
            return kVkUp;
        case Qt::Key_Right:
            return kVkRight;
        case Qt::Key_Down:
            return kVkDown;
        case Qt::Key_Insert:
            return kVkInsert;
        case Qt::Key_Delete:
            return kVkDelete;
        default:
            return 0;
    }
}

// The shift bit set of Qt modifiers.
inline int16_t shiftState(Qt::KeyboardModifiers modifiers) {
    int16_t bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= kShiftMask;
    if (modifiers & Qt::ControlModifier) bits |= kCtrlMask;
    if (modifiers & Qt::AltModifier) bits |= kAltMask;
    return bits;
}

inline int16_t virtualKey(const QKeyEvent& e) { return virtualKey(e.key()); }
inline int16_t shiftState(const QKeyEvent& e) { return shiftState(e.modifiers()); }

// The button bit of one mouse button (the one that changed in a press or release).
inline int16_t mouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

}  // namespace zelmor::toolkit
