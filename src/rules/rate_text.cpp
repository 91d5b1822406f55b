#include "rate_text.h"

#include <algorithm>

namespace zelmor::controls {

QString rateTextForPosition(int v) {
    if (v == 0) return QStringLiteral("0");
    if (v >= 11) return QString::number(v - 10);
    if (v >= 1) return QStringLiteral("/") + QString::number(12 - v);
    if (v >= -10) return QStringLiteral("-/") + QString::number(v + 12);
    return QString::number(v + 10);
}

QString normalizedRateText(const QString& text, int magnitude) {
    if (magnitude == 0) return QStringLiteral("0");
    if (magnitude == 1) return isBackwardRate(text) ? QStringLiteral("-1") : QStringLiteral("1");
    return text;
}

int positionForRateText(const QString& text, int magnitude) {
    const bool backward = isBackwardRate(text);
    if (text.contains(QLatin1Char('/'))) {
        // A period longer than the slowest one stays on its own side of the stop instead of
        // wrapping through zero into the other direction.
        const int period = std::min(magnitude, kSlowestPeriod);
        return backward ? period - 12 : 12 - period;
    }
    if (magnitude != 0) return backward ? -magnitude - 10 : magnitude + 10;
    return 0;
}

QString reversedRateText(const QString& text) {
    return isBackwardRate(text) ? text.mid(1) : QStringLiteral("-") + text;
}

bool isBackwardRate(const QString& text) { return text.startsWith(QLatin1Char('-')); }

}  // namespace zelmor::controls
