/*
 * Turns the raw bytes of a line into text, reads numbers and booleans out of value texts, and
 * formats values for writing. Numbers are read in two stages: scanNumber copies the number at the
 * start of the text into plain ASCII, and convertScanned hands that copy to std::from_chars.
 * leadingNumber joins the stages, and toInteger and toSingle add range checks to its result.
 * toBool runs the stages itself because it must know how many characters were taken.
 */
#include "playlist/format/settings_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zelmor::playlist::text {

namespace {

// Length of the valid UTF-8 sequence starting at p (0 when there is none).
qsizetype utf8Sequence(const unsigned char* p, qsizetype left, char32_t& cp) {
    // The caller must pass a `left` of at least 1, since this byte is read before `left` is
    // checked.
    const unsigned char b = p[0];
    qsizetype len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < len) return 0;
    for (qsizetype i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimmedBlanks(QStringView t) {
    while (!t.isEmpty() && isBlank(t.front())) t = t.mid(1);
    while (!t.isEmpty() && isBlank(t.back())) t.chop(1);
    return t;
}

// False past the end, so the digit loops need no bounds check of their own. Only ASCII digits
// count, which keeps the casts to char lossless.
bool isDigit(QStringView t, qsizetype i) { return i < t.size() && t[i] >= u'0' && t[i] <= u'9'; }

// Scans the number at the start of t (no leading blanks). Returns how many characters it
// takes, 0 when there is no number; fills `ascii` with a from_chars-ready copy and
// `magnitude` with the count of whole digits plus the exponent (to tell overflow from
// underflow).
qsizetype scanNumber(QStringView t, std::string& ascii, long long& magnitude) {
    qsizetype i = 0;
    ascii.clear();
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        // A plus sign is taken but not copied, because from_chars does not accept one.
        if (t[i] == u'-') ascii += '-';
        ++i;
    }
    qsizetype digits = 0;
    magnitude = 0;
    bool leading = true;
    while (isDigit(t, i)) {
        if (t[i] != u'0') leading = false;
        // Leading zeros do not count: "007" has magnitude 1.
        if (!leading) ++magnitude;
        ascii += char(t[i].unicode()), ++i, ++digits;
    }
    if (i < t.size() && t[i] == u'.') {
        ascii += '.', ++i;
        while (isDigit(t, i)) ascii += char(t[i].unicode()), ++i, ++digits;
    }
    if (digits == 0) return 0;
    const QString expChars = QStringLiteral("eEdD");
    if (i < t.size() && expChars.contains(t[i])) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < t.size() && (t[j] == u'-' || t[j] == u'+')) negative = t[j++] == u'-';
        // Without a digit here the exponent letter is not part of the number: "12e" takes 2
        // characters.
        if (isDigit(t, j)) {
            ascii += 'e';
            if (negative) ascii += '-';
            long long exponent = 0;
            while (isDigit(t, j)) {
                // The cap keeps a very long exponent from overflowing; `ascii` still gets all its
                // digits.
                exponent = std::min(exponent * 10 + (t[j].unicode() - u'0'), 1000000LL);
                ascii += char(t[j].unicode()), ++j;
            }
            magnitude += negative ? -exponent : exponent;
            i = j;
        }
    }
    return i;
}

Converted<double> convertScanned(const std::string& ascii, long long magnitude) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars reports overflow and underflow with the same error, so the magnitude decides:
    // 1e400 gives 1 + 400 = 401 and fails, 1e-400 gives 1 - 400 = -399 and becomes 0.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return {std::nullopt, QStringLiteral("the number is too large")};
        return {0.0, {}};
    }
    if (ec != std::errc()) return {0.0, {}};
    return {value, {}};
}

template <typename Int>
Converted<Int> toInteger(QStringView text) {
    const auto number = leadingNumber(text);
    if (!number) return {std::nullopt, number.error};
    const double rounded = std::nearbyint(*number.value);
    // Checked after rounding and before the cast, which is undefined for a value that does not
    // fit. For int16_t, 32767.4 rounds to 32767 and passes, while 32767.5 rounds to 32768 and is
    // refused.
    if (!(rounded >= double(std::numeric_limits<Int>::min()) &&
          rounded <= double(std::numeric_limits<Int>::max()))) {
        return {std::nullopt, QStringLiteral("the number %1 is out of range").arg(text.toString())};
    }
    return {Int(rounded), {}};
}

}  // namespace

QString decodeLine(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const qsizetype len = utf8Sequence(p + i, bytes.size() - i, cp);
        if (len == 0) {
            out += QChar(char16_t(p[i]));  // Latin-1
            // Only one byte is skipped, so a valid sequence starting at the next byte is still
            // recognised.
            ++i;
            continue;
        }
        const char32_t one[1] = {cp};
        out += QString::fromUcs4(one, 1);
        i += len;
    }
    return out;
}

Converted<double> leadingNumber(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front())) text = text.mid(1);
    std::string ascii;
    long long magnitude = 0;
    if (scanNumber(text, ascii, magnitude) == 0) return {0.0, {}};
    return convertScanned(ascii, magnitude);
}

Converted<int32_t> toInt32(QStringView text) { return toInteger<int32_t>(text); }
Converted<int16_t> toInt16(QStringView text) { return toInteger<int16_t>(text); }

Converted<float> toSingle(QStringView text) {
    const auto number = leadingNumber(text);
    if (!number) return {std::nullopt, number.error};
    if (std::fabs(*number.value) > double(std::numeric_limits<float>::max())) {
        return {std::nullopt, QStringLiteral("the number %1 is out of range").arg(text.toString())};
    }
    return {float(*number.value), {}};
}

Converted<bool> toBool(QStringView text) {
    const QStringView t = trimmedBlanks(text);
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) return {true, {}};
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) return {false, {}};
    std::string ascii;
    long long magnitude = 0;
    // The number must fill the whole trimmed text: "1x" takes 1 of 2 characters and fails. Without
    // the empty check, a scan result of 0 would equal the size of an empty text.
    if (!t.isEmpty() && scanNumber(t, ascii, magnitude) == t.size()) {
        const auto number = convertScanned(ascii, magnitude);
        // A number too large for a double is still not 0.
        return {number ? *number.value != 0.0 : true, {}};
    }
    return {std::nullopt, QStringLiteral("\"%1\" is not True or False").arg(text.toString())};
}

QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

QString singleText(double value) {
    // Narrowing comes first, so a value too small for a float is written as 0, as is negative
    // zero.
    const float f = float(value);
    if (f == 0.0f || std::isnan(f)) return QStringLiteral("0");
    // 1234567 is written whole; 12345678 goes on to the last line and becomes 1.234568E+07.
    if (std::trunc(f) == f && std::fabs(f) < 1e7f) return QString::number(qint64(f));
    return QString::number(double(f), 'G', 7);
}

}  // namespace zelmor::playlist::text
