#pragma once
// Number texts shown and read by the controls.

#include <QString>
#include <cstdint>

namespace zelmor::controls {

// The number at the start of a text: optional blanks, an optional sign, digits with an
// optional decimal point. 0 when the text does not start with a number.
double numberAtStart(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour, held within the 32-bit
// range (frame numbers, step sizes and volumes are 32-bit).
std::int32_t roundToInt32(double value);

// The sign-position format: a blank before a number that is not negative, "-" before a
// negative one (" 25", "-3").
QString signPositionText(std::int64_t value);

}  // namespace zelmor::controls
