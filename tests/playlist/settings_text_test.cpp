// Value texts of the settings file: booleans, numbers and line decoding.
#include "playlist/format/settings_text.h"

#include <gtest/gtest.h>

namespace zelmor::playlist::text {
namespace {

// The words match in any case and with spaces around them; a number is true unless it is zero.
// 1e999 is too large for a double but clearly not zero, so it is true. The number must fill the
// text, so "1x" is an error.
TEST(SettingsText, Booleans) {
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true},          {"FALSE", false},      {"tRuE", true},
        {" False ", false},      {"0", false},          {"-1", true},
        {"2.5", true},           {"0.0", false},        {"1e999", true},
        {"", std::nullopt},      {"yes", std::nullopt}, {"1x", std::nullopt},
        {"Truth", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        const auto v = toBool(QString::fromLatin1(input));
        EXPECT_EQ(v.value, expected) << input;
        if (!expected) {
            EXPECT_FALSE(v.error.isEmpty()) << input;
        }
    }
}

// Halves go to the even neighbour: 1.5 and 2.5 both give 2. Text without a number gives 0, d works
// as an exponent sign, and an unfinished exponent is dropped, so "5e" is 5. Only a number too
// large for the type gives no value.
TEST(SettingsText, IntegersTakeTheLeadingNumberRoundedToEven) {
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+3", 3},
        {"  12abc", 12},
        {"", 0},
        {"abc", 0},
        {"0.5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"-2.5", -2},
        {"1.2E3", 1200},
        {"1d2", 100},
        {"5e", 5},
        {"1e-999", 0},
        {".5", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(toInt32(QString::fromLatin1(input)).value, expected) << input;
    }
    EXPECT_EQ(toInt16(u"32767").value, std::optional<int16_t>(32767));
    EXPECT_FALSE(toInt16(u"32768"));
}

TEST(SettingsText, Singles) {
    EXPECT_EQ(toSingle(u"12.5").value, std::optional<float>(12.5f));
    // The largest float is about 3.4e38.
    EXPECT_FALSE(toSingle(u"1e39"));
    // At most seven significant digits are written. 9999999 just fits, while 123456789 needs nine
    // and turns into a rounded exponent form. Negative zero loses its sign.
    const std::pair<double, const char*> written[] = {
        {1440, "1440"},
        {-120, "-120"},
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {1.0 / 3, "0.3333333"},
        {123456789, "1.234568E+08"},
        {9999999, "9999999"},
    };
    for (const auto& [value, expected] : written) EXPECT_EQ(singleText(value), expected) << value;
}

TEST(SettingsText, DecodesUtf8AndTakesOtherBytesAsLatin1) {
    EXPECT_EQ(decodeLine("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeLine("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    // Overlong, surrogate and truncated sequences are not UTF-8: each byte stands alone.
    EXPECT_EQ(decodeLine("\xc0\xaf"), QString::fromUtf8("\xc3\x80\xc2\xaf"));
    // Three bytes that would encode a surrogate become three characters, not one.
    EXPECT_EQ(decodeLine("\xed\xa0\x80").size(), 3);
    EXPECT_EQ(decodeLine("a\xe2\x82"), QString::fromUtf8("a\xc3\xa2\xc2\x82"));
    EXPECT_EQ(decodeLine("\xf0\x9f\x8e\xac"), QString::fromUtf8("\xf0\x9f\x8e\xac"));
}

}  // namespace
}  // namespace zelmor::playlist::text
