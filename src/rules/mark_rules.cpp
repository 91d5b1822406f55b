/*
 * Works out the new marked range and button caption for a key press on either mark button. Both
 * key functions first reject keys other than Space and Enter, then handle clearing, then setting
 * at the position. They change nothing themselves: the caller applies the returned range, and an
 * empty result means leaving everything as it is.
 */
#include "mark_rules.h"

#include <algorithm>

#include "number_text.h"
#include "slider_keys.h"

namespace zelmor::controls {
namespace {

bool setsMark(int keyCode) { return keyCode == kKeySpace || keyCode == kKeyEnter; }

}  // namespace

QString inMarkCaption(int inMark) { return signPositionText(inMark) + QStringLiteral(" <- IN"); }

QString outMarkCaption(int outMark) {
    return QStringLiteral("OUT -> ") + signPositionText(outMark);
}

std::optional<MarkedRange> inMarkForKey(int keyCode, int shift, int position, int selStart,
                                        int selLength) {
    if (!setsMark(keyCode)) return std::nullopt;
    // The out mark stays where it is, so moving the in mark changes the length too: with a range
    // of 10 to 100 and position 25, the result is start 25, length 75.
    const int outMark = selStart + selLength;
    if (shift == kShiftShift) return MarkedRange{0, outMark, QStringLiteral("0 <- IN")};
    if (position < outMark)
        return MarkedRange{position, outMark - position, inMarkCaption(position)};
    return std::nullopt;
}

std::optional<MarkedRange> outMarkForKey(int keyCode, int shift, int position, int selStart,
                                         int lengthFrames) {
    if (!setsMark(keyCode)) return std::nullopt;
    if (shift == kShiftShift) {
        // An in mark stored beyond the video's end must not give a negative length.
        const int length = std::max(0, lengthFrames - selStart);
        // With the in mark at 120 and 100 frames the length is 0, and the caption shows 120, the
        // range's real end.
        return MarkedRange{selStart, length, outMarkCaption(selStart + length)};
    }
    if (selStart < position)
        return MarkedRange{selStart, position - selStart, outMarkCaption(position)};
    return std::nullopt;
}

}  // namespace zelmor::controls
