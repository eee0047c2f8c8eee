/*
 * Checks parseInteger against a table of texts, each with the number it must give, or with nullopt
 * where the text is not a whole number in the signed 64-bit range. One parameterised test compares
 * the optional values, so a wrong number and a wrong refusal both fail.
 */
#include "model/integer_text.h"

#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t maxI64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minI64 = std::numeric_limits<std::int64_t>::min();

struct IntegerCase {
    const char* label;
    std::string text;
    // Empty where the text has to be refused, which keeps a refusal apart from a zero that was
    // read.
    std::optional<std::int64_t> value;
};

class ParseInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseInteger, ReadsTheWholeTextOrNothing) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(parseInteger(c.text), c.value) << "text: \"" << c.text << "\"";
}

// The range depends on the sign: 0x8000000000000000 is one too many above zero, yet with a minus
// it is exactly the lowest value. Hexadecimal digits are a size and not a bit pattern, so sixteen
// f's are refused and not read as -1. The text with the embedded nul is built with its length,
// because as a plain literal it would end after the 7 and be a good number.
const IntegerCase cases[] = {
    // Decimal numbers and their signs.
    {"Plain", "75", 75},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"Plus", "+7", 7},
    {"Minus", "-3", -3},
    {"MinusZero", "-0", 0},
    // White space around the number, never inside it.
    {"SpacesAround", " 7 ", 7},
    {"TabsAndNewlines", "\t7\r\n", 7},
    {"NoBreakSpaceAround", "\u00A07\u00A0", 7},
    {"IdeographicSpaceAround", "\u30007", 7},
    {"SpaceInside", "1 000", std::nullopt},
    {"SpaceAfterSign", "- 3", std::nullopt},
    // Hexadecimal.
    {"HexLower", "0x1f", 31},
    {"HexUpperDigits", "0x1F", 31},
    {"HexUpperPrefix", "0X1f", 31},
    {"HexNegative", "-0x1F", -31},
    {"HexPlus", "+0x10", 16},
    {"HexSpaced", " 0x10 ", 16},
    {"HexWithoutDigits", "0x", std::nullopt},
    {"HexSignAfterPrefix", "0x-1", std::nullopt},
    {"HexDigitsWithoutPrefix", "1f", std::nullopt},
    {"HexBadDigit", "0x1g", std::nullopt},
    {"HexDoublePrefix", "0x0x1", std::nullopt},
    // Not numbers.
    {"Empty", "", std::nullopt},
    {"Blank", "   ", std::nullopt},
    {"LoneMinus", "-", std::nullopt},
    {"LonePlus", "+", std::nullopt},
    {"DoubleSign", "--5", std::nullopt},
    {"PlusMinus", "+-5", std::nullopt},
    {"Fraction", "7.5", std::nullopt},
    {"Unit", "7m", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"Letters", "seven", std::nullopt},
    {"ArabicIndicDigits", "\u0663", std::nullopt},
    {"EmbeddedNul", std::string("7\0", 2), std::nullopt},
    // The signed 64-bit range, at and just past both ends.
    {"Highest", "9223372036854775807", maxI64},
    {"AboveHighest", "9223372036854775808", std::nullopt},
    {"Lowest", "-9223372036854775808", minI64},
    {"BelowLowest", "-9223372036854775809", std::nullopt},
    {"FarAboveHighest", "99999999999999999999999999", std::nullopt},
    {"HexHighest", "0x7fffffffffffffff", maxI64},
    {"HexAboveHighest", "0x8000000000000000", std::nullopt},
    {"HexLowest", "-0x8000000000000000", minI64},
    {"HexBelowLowest", "-0x8000000000000001", std::nullopt},
    {"HexAllOnes", "0xffffffffffffffff", std::nullopt},
    {"ManyLeadingZerosStillFit", "000000000000000000000000000042", 42},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseInteger, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<IntegerCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
