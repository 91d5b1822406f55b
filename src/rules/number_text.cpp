/*
 * Converts between the controls' texts and numbers: numberAtStart reads a text, roundToInt32
 * brings a value into 32 bits, and signPositionText formats one for display.
 */
#include "number_text.h"

#include <cmath>
#include <limits>

namespace zelmor::controls {

// Scans by hand to find where the number ends, then converts just that part: "12.5abc" gives 12.5,
// and "1e3" gives 1 because exponents are not read.
double numberAtStart(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i, digits = true;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i, digits = true;
    }
    // A sign or point alone is no number, but digits on one side of the point are enough, as in
    // "-.5".
    if (!digits) return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

std::int32_t roundToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // default rounding: halves to even
    // Limits are checked before the cast, which would be undefined beyond them; infinities end at
    // the limits as well.
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(r);
}

QString signPositionText(std::int64_t value) {
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

}  // namespace zelmor::controls
