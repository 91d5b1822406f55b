#pragma once
// Value texts of the settings file: decoding lines, reading numbers and booleans the way the
// format defines them, and writing numbers. Plain functions, any thread.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace zelmor::playlist::text {

// UTF-8, with every byte that does not belong to a valid UTF-8 sequence taken as Latin-1.
QString decodeLine(QByteArrayView bytes);

// A conversion that failed carries a description for the user.
template <typename T>
struct Converted {
    std::optional<T> value;
    QString error;
    explicit operator bool() const { return value.has_value(); }
};

// The leading number of the text (after leading blanks): optional sign, digits with an optional
// decimal point, an optional exponent. 0 when the text does not start with a number.
// Fails only when the number is too large for a double.
Converted<double> leadingNumber(QStringView text);

// The leading number rounded to the nearest integer, halves to the even neighbour.
Converted<int32_t> toInt32(QStringView text);
Converted<int16_t> toInt16(QStringView text);
// The leading number as a single-precision value.
Converted<float> toSingle(QStringView text);

// "True" or "False" in any letter case, or a number (0 false, any other true), blanks around it
// allowed. Anything else, the empty text included, fails.
Converted<bool> toBool(QStringView text);

QString boolText(bool on);  // "True" / "False"

// A single-precision value with up to seven significant digits, without a decimal point when
// it is whole: 1440, -120, 12.5, 1.234568E+08.
QString singleText(double value);

}  // namespace zelmor::playlist::text
