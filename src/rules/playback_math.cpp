/*
 * Turns frame-rate texts into the numbers playback needs, and back. A rate text goes through
 * leadingNumber and AbsFPS to framesPerSecond, whose kind of value frameIntervalMs and playSpeed
 * take. nomFRtoText goes the other way, from thousandths of a frame per second to a text. The
 * saturating helpers keep odd input within integer range, and zero stands for no usable rate.
 */
#include "rules/playback_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zelmor::core {

double roundHalfEven(double value) {
    // nearbyint follows the current rounding mode; the program never leaves round-to-nearest.
    return std::nearbyint(value);
}

float roundHalfEven(float value) { return std::nearbyintf(value); }

double leadingNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const int digitsFrom = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
    int digits = i - digitsFrom;
    if (i < n && text[i] == u'.') {
        const int fracFrom = ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
        digits += i - fracFrom;
    }
    if (digits == 0) return 0.0;
    // The exponent is taken only if digits follow it: "1.5e3x" gives 1500, while "2e" gives 2
    // instead of failing in the conversion.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const int expFrom = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) ++j;
        if (j > expFrom) i = j;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 0.0;
    return v;
}

// The cast drops the fraction, so a caller that wants rounding must round first, as
// frameIntervalMs does.
int saturateInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

int saturateInt16(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 32767.0) return 32767;
    if (value <= -32768.0) return -32768;
    return static_cast<int>(value);
}

// The minus is removed before the slash, so "-/5" and "/5" both give 5. The result lies in 0 to
// 32767, as 40000 is held at the upper limit.
int AbsFPS(const QString& fpstext) {
    QString rest = fpstext;
    if (rest.startsWith(u'-')) rest.remove(0, 1);
    if (rest.startsWith(u'/')) rest.remove(0, 1);
    return saturateInt16(roundHalfEven(std::fabs(leadingNumber(rest))));
}

double framesPerSecond(const QString& fpstext) {
    const int m = AbsFPS(fpstext);
    // Zero returns early, which keeps the reciprocal below from dividing by zero. With a slash the
    // number counts seconds per frame: "/5" gives 0.2.
    if (m == 0) return 0.0;
    return fpstext.contains(u'/') ? 1.0 / m : static_cast<double>(m);
}

int frameIntervalMs(double fps) {
    if (!(fps > 0.0)) return 0;
    const int ms = saturateInt32(roundHalfEven(1000.0 / fps));
    // At least 1 for a positive rate, since 3000 frames per second would round to 0, the value
    // that means no rate. 30 gives 33 ms.
    return ms < 1 ? 1 : ms;
}

media::Speed playSpeed(double fps, int nominalMilli) {
    // Both in thousandths of a frame per second.
    return media::Speed::ratio(fps * 1000.0, nominalMilli);
}

int deviceSpeed(double fps, int nominalMilli) {
    return playSpeed(fps, nominalMilli).thousandthsRoundedDown();
}

QString NthWord(const QString& text, int n) {
    // Positions from 1, as the search for a blank reports them; 0 means "not found".
    auto findBlank = [&text](int from) -> int {
        // A blank at the very end leaves the next start one past the text, where there is nothing
        // to search.
        if (from > text.size()) return 0;
        const int at = text.indexOf(u' ', from - 1);
        return at < 0 ? 0 : at + 1;
    };
    int start = 1;
    // Every single blank ends a word, so two in a row have an empty word between them. A failed
    // search gives 0, which puts start back at 1.
    for (int k = 1; k < n; ++k) start = findBlank(start) + 1;
    const int blank = findBlank(start);
    if (blank > 0) return text.mid(start - 1, blank - start);
    // No blank follows the word, so the rest of the text is taken, up to 100 characters.
    return text.mid(start - 1, 100);
}

// FR is in thousandths of a frame per second: 29970 gives "29.97", and 200, one frame in five
// seconds, gives "/5".
QString nomFRtoText(int FR) {
    if (FR < 1) return QStringLiteral("0");
    if (FR >= 1000) return QString::number(FR / 1000.0, 'g', 15);
    double n = roundHalfEven(1000.0 / FR);
    // Slower rates all show as "/11": an FR of 50 would otherwise give "/20".
    if (n > 11) n = 11;
    return QStringLiteral("/") + QString::number(static_cast<int>(n));
}

QString signPositionText(long long value) {
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

}  // namespace zelmor::core
