/*
 * Tests parseJsonText and writeJsonText, which turn text into an ordered nlohmann value and back.
 * Tables cover lone surrogate escapes, which are held in strings as three bytes that strict UTF-8
 * forbids, and the exact wording and position of parse errors. The remaining tests cover nesting
 * depth, repeated keys, number ranges and bytes that are not UTF-8. Where the results should be
 * the same as nlohmann's, its own parser and dump supply the expected values, so those tests need
 * no hand-written answers.
 */
#include "json_text.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "schedules_file.h"

using Json = nlohmann::ordered_json;

namespace {

// A text that parses gives "(no error)", so a missing error shows up as a readable mismatch
// instead of a bad access to the result.
std::string errorOf(std::string_view text) {
    Result<Json> parsed = parseJsonText(text);
    return parsed.ok() ? "(no error)" : parsed.error().message;
}

// One string on its way through: text is the JSON that is read, held the bytes of the string value
// in memory, and rewritten the JSON that the writer makes of them.
struct SurrogateCase {
    const char* name;
    const char* text;
    const char* held;
    const char* rewritten;
};

class SurrogateTest : public testing::TestWithParam<SurrogateCase> {};

TEST_P(SurrogateTest, LoneHalvesAreHeldAndWrittenBackAsEscapes) {
    Result<Json> parsed = parseJsonText(GetParam().text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed.value().get<std::string>(), GetParam().held);
    EXPECT_EQ(writeJsonText(parsed.value()), GetParam().rewritten);
}

const SurrogateCase surrogateCases[] = {
    {"LoneHigh", R"("\ud800")", "\xED\xA0\x80", R"("\ud800")"},
    {"LoneLowUpperCase", R"("\uDFFF")", "\xED\xBF\xBF", R"("\udfff")"},
    {"Pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    {"LowBeforeHigh", R"("\udc00\ud800")", "\xED\xB0\x80\xED\xA0\x80", R"("\udc00\ud800")"},
    {"TwoHighsThenLow", R"("\ud800\ud800\udc00")", "\xED\xA0\x80\xF0\x90\x80\x80",
     "\"\\ud800\xF0\x90\x80\x80\""},
    {"HighBeforeOtherEscape", R"("a\udbff\n")", "a\xED\xAF\xBF\n", R"("a\udbff\n")"},
    {"HighAtEnd", R"("x\ud800")", "x\xED\xA0\x80", R"("x\ud800")"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SurrogateTest, testing::ValuesIn(surrogateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The one decoding of the held form, shared by the writer and the repository's title comparison;
// the repository calls it at every byte of a title, well-formed UTF-8 included.
TEST(HeldSurrogateTest, DecodesTheThreeByteFormAndNothingElse) {
    struct Case {
        const char* name;
        std::string_view text;
        // May equal the length of the text, as in the last case, which must give nothing rather
        // than read past the end.
        std::size_t at;
        std::optional<char16_t> unit;
    };
    // After the lead byte ED, the second byte decides: A0 to BF means a surrogate (ED A0 80 is
    // 0xD800, ED BF BF is 0xDFFF), while 80 to 9F is ordinary text, such as ED 9F BF for U+D7FF.
    // The cases sit on both sides of these limits.
    const Case cases[] = {
        {"lowest high half", "\xED\xA0\x80", 0, u'\xD800'},
        {"highest low half", "\xED\xBF\xBF", 0, u'\xDFFF'},
        {"after other text", "ab\xED\xB0\x80", 2, u'\xDC00'},
        {"U+D7FF is plain UTF-8", "\xED\x9F\xBF", 0, std::nullopt},
        {"cut short", "\xED\xA0", 0, std::nullopt},
        {"third byte not a continuation", "\xED\xA0\x41", 0, std::nullopt},
        {"second byte not a continuation", "\xED\xC0\x80", 0, std::nullopt},
        {"other lead byte", "\xEE\xA0\x80", 0, std::nullopt},
        {"at the end", "\xED\xA0\x80", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heldSurrogateAt(c.text, c.at), c.unit) << c.name;
    }
}

struct ParseError {
    const char* name;
    // A view rather than a C string, because the RawNul case holds a zero byte; its sv suffix
    // keeps the full length.
    std::string_view text;
    const char* message;
};

class ParseErrorTest : public testing::TestWithParam<ParseError> {};

TEST_P(ParseErrorTest, NamesLineColumnAndWhatIsWrong) {
    EXPECT_EQ(errorOf(GetParam().text), GetParam().message);
}

using namespace std::string_view_literals;

const ParseError parseErrors[] = {
    {"Empty", "", "line 1, column 1: expected a value, found the end of the text"},
    {"OnlySpace", " \n ", "line 2, column 2: expected a value, found the end of the text"},
    {"UnclosedObject", "{",
     "line 1, column 2: expected a member name in double quotes, found the end of the text"},
    {"TrailingCommaInObject", R"({"a": 1,})",
     "line 1, column 9: expected a member name in double quotes, found '}'"},
    {"TrailingCommaInArray", "[1, 2,]", "line 1, column 7: expected a value, found ']'"},
    {"SingleQuotes", "{'a': 1}",
     "line 1, column 2: expected a member name in double quotes, found \"'\""},
    {"MissingColon", R"({"a" 1})",
     "line 1, column 6: expected ':' after the member name, found '1'"},
    {"MissingComma", R"({"a": 1 "b": 2})",
     "line 1, column 9: expected ',' or '}' after an object member, found '\"'"},
    {"MissingCommaInArray", "[1 2]",
     "line 1, column 4: expected ',' or ']' after an array element, found '2'"},
    {"WrongWord", R"({"a": True})", "line 1, column 7: expected a value, found 'True'"},
    {"ShortWord", "[nul]", "line 1, column 2: expected a value, found 'nul'"},
    {"NaN", "NaN", "line 1, column 1: expected a value, found 'NaN'"},
    {"Comment", "// x\n{}", "line 1, column 1: expected a value, found '/'"},
    {"PlusSign", "+1", "line 1, column 1: expected a value, found '+'"},
    {"LeadingPoint", ".5", "line 1, column 1: expected a value, found '.'"},
    {"LeadingZero", R"({"a": 01})", "line 1, column 8: a number cannot have a leading zero"},
    {"LoneMinus", "-", "line 1, column 2: expected a digit after '-', found the end of the text"},
    {"MinusLetter", "-x", "line 1, column 2: expected a digit after '-', found 'x'"},
    {"NoFraction", "1.",
     "line 1, column 3: expected a digit after the decimal point, found the end of the text"},
    {"NoExponent", "1e+",
     "line 1, column 4: expected a digit in the exponent, found the end of the text"},
    {"Hexadecimal", "0x10",
     "line 1, column 2: expected the end of the text after the JSON value, found 'x10'"},
    {"UnclosedString", "\"abc", "line 1, column 5: the text ends inside a string"},
    {"UnclosedEscape", "\"abc\\", "line 1, column 6: the text ends inside a string"},
    {"RawTab", "\"a\tb\"",
     "line 1, column 3: a control character (U+0009) must be written as an escape inside a string"},
    {"RawLineBreak", "[\"a\nb\"]",
     "line 1, column 4: a control character (U+000A) must be written as an escape inside a string"},
    {"RawNul", "\"\0\""sv,
     "line 1, column 2: a control character (U+0000) must be written as an escape inside a string"},
    {"ControlOutsideString", "\x01", "line 1, column 1: expected a value, found U+0001"},
    {"BadEscape", R"("\x")",
     "line 1, column 3: invalid escape: a backslash cannot be followed by 'x'"},
    {"ShortUnicodeEscape", R"("\u12")",
     "line 1, column 2: \\u must be followed by four hexadecimal digits"},
    {"BadUnicodeEscape", R"("\u12g4")",
     "line 1, column 2: \\u must be followed by four hexadecimal digits"},
    {"TextAfterValue", "{} x",
     "line 1, column 4: expected the end of the text after the JSON value, found 'x'"},
    {"TwoValues", "{}{}",
     "line 1, column 3: expected the end of the text after the JSON value, found '{'"},
    {"CarriageReturnLineFeed", "{\r\n\"a\" 1}",
     "line 2, column 5: expected ':' after the member name, found '1'"},
    {"ColumnsCountCharacters",
     "{\n    \"default\": \"é\",\n        \"schedules\": [{\"title\": \"日本\" \"x\"}]}",
     "line 3, column 38: expected ',' or '}' after an object member, found '\"'"},
    {"AfterByteOrderMark", "\xEF\xBB\xBF{x",
     "line 1, column 2: expected a member name in double quotes, found 'x'"},
    {"NonAsciiOutsideString", "[é]", "line 1, column 2: expected a value, found 'é'"},
    {"InvalidByte", "{\"a\": \"\xFF\"}",
     "line 1, column 8: the byte 0xFF does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"OverlongSlash", "[\"\xC0\xAF\"]",
     "line 1, column 3: the byte 0xC0 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"EncodedSurrogate", "[\"\xED\xA0\x80\"]",
     "line 1, column 3: the byte 0xED does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"BeyondUnicode", "[\"\xF4\x90\x80\x80\"]",
     "line 1, column 3: the byte 0xF4 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"CutSequence", "[\"\xE6\x97\"]",
     "line 1, column 3: the byte 0xE6 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"CutAtEnd", "\"\xE6",
     "line 1, column 2: the byte 0xE6 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"StrayContinuationOnSecondLine", "[\"é\",\n\"\x80\"]",
     "line 2, column 2: the byte 0x80 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"Latin1", "{\"default\": \"caf\xE9\", \"schedules\": []}",
     "line 1, column 17: the byte 0xE9 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseErrorTest, testing::ValuesIn(parseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTextTest, RefusesNestingDeeperThanTheLimitWithoutExhaustingTheStack) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(parseJsonText(nested(jsonMaxDepth)).ok());
    // The bracket that goes one level too deep is the 513th character, hence the column.
    EXPECT_EQ(errorOf(nested(jsonMaxDepth + 1)),
              "line 1, column 513: arrays and objects are nested more than 512 levels deep");
    // The brackets are never closed, so a reader that recursed for each one before looking at the
    // limit could run out of stack here.
    EXPECT_FALSE(parseJsonText(std::string(1'000'000, '[')).ok());
    EXPECT_FALSE(parseJsonText(R"({"a":)" + std::string(100'000, '{')).ok());
}

TEST(JsonTextTest, LaterDuplicateKeyWins) {
    Result<Json> parsed = parseJsonText(R"({"a": 1, "b": 2, "a": {"c": 3}, "b": null, "a": 4})");
    ASSERT_TRUE(parsed.ok());
    // The last value wins but the key keeps its first place, so a stays before b. Comparing
    // ordered values takes the order of the keys into account.
    EXPECT_EQ(parsed.value(), Json::parse(R"({"a": 4, "b": null})"));
    EXPECT_EQ(parsed.value().size(), 2u);

    // The same in an object of many keys: each keeps the place where it first appeared.
    std::string text = "{";
    Json expected = Json::object();
    for (int i = 0; i < 1000; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        // Assigning to a new key appends it and assigning to an existing one replaces the value in
        // place, so expected follows the same rule as the reader.
        expected["k" + std::to_string(i)] = i;
    }
    // Continues the object after the loop's trailing comma and repeats a key from the middle, the
    // last key and the first.
    text += R"("k7": "late", "k999": [], "k0": 0})";
    expected["k7"] = "late";
    expected["k999"] = Json::array();
    parsed = parseJsonText(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed.value(), expected);
    EXPECT_EQ(parsed.value().begin().key(), "k0");
    EXPECT_EQ((--parsed.value().end()).key(), "k999");
}

// Unlike nlohmann's reader, which refuses them, numbers beyond the range of a double are JSON
// like any other: in a member that is read they fail as out of range, elsewhere they are ignored.
TEST(JsonTextTest, ReadsNumbersBeyondTheRangeOfADouble) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // 1e400 exceeds the largest double, about 1.8e308, and becomes infinity; 1e-400 is below the
    // smallest and becomes zero.
    EXPECT_EQ(parseJsonText("[1e400, -0.1e999, 1e-400]").value(),
              Json::array({infinity, -infinity, 0.0}));
    // The number in extra is just as large but is not reported, as that member is not read. The
    // raw string's second line includes its eight spaces of indentation, so indenting it
    // differently would change the column expected below.
    Result<ScheduleData> read = readSchedulesText(R"({"extra": 1e400, "schedules": [{"title": "",
        "timers": [{"name": "", "minutes": 1e400, "seconds": 0}]}]})");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message,
              "line 2, column 44: at schedules[0].timers[0].minutes: the number is out of the "
              "signed 64-bit range");
}

TEST(JsonTextTest, HoldsNumbersAsNlohmannDoes) {
    const auto kind = [](const char* text) {
        return parseJsonText(text).value().type();
    };
    using Kind = Json::value_t;
    // Without a minus sign, whole numbers are unsigned up to 18446744073709551615 (2^64 - 1); with
    // one, even -0, they are signed down to -9223372036854775808 (-2^63). One step beyond either
    // limit gives a double, as does a fraction or an exponent, even for a whole value such as 5.0.
    EXPECT_EQ(kind("0"), Kind::number_unsigned);
    EXPECT_EQ(kind("18446744073709551615"), Kind::number_unsigned);
    EXPECT_EQ(kind("-1"), Kind::number_integer);
    EXPECT_EQ(kind("-0"), Kind::number_integer);
    EXPECT_EQ(kind("-9223372036854775808"), Kind::number_integer);
    EXPECT_EQ(kind("-9223372036854775809"), Kind::number_float);
    EXPECT_EQ(kind("18446744073709551616"), Kind::number_float);
    EXPECT_EQ(kind("5.0"), Kind::number_float);
    EXPECT_EQ(kind("5e0"), Kind::number_float);
}

// The reader accepts exactly what nlohmann's reader accepts, and reads the same values, for
// texts that hold no lone surrogate and no key twice.
TEST(JsonTextTest, AgreesWithNlohmannOnValidAndInvalidTexts) {
    // The half of the list in which a text stands has no effect, since nlohmann decides whether it
    // is valid. Numbers such as 1e400 must stay out of this list, because nlohmann refuses them
    // and this reader does not.
    const std::string_view texts[] = {
        "{}",
        "[]",
        " \t\r\n[ ]\n",
        "0",
        "-0",
        "-0.0",
        "1.5e3",
        "1E-2",
        "2e+10",
        "-12.5E+2",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "1e-400",
        "true",
        "false",
        "null",
        R"("")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u0000\u001F\u007f")",
        R"("\u00e9\u65E5\ud83d\ude00")",
        "\"é日😀\x7F\"",
        R"({"a": [1, {"b": null}, [], {}], "c": "d", "e": [[[[]]]]})",
        R"([1, -1, 1.25, "x", true, false, null, {"k": "v"}])",
        // Not JSON:
        "",
        " ",
        "[",
        "]",
        "{",
        "}",
        "[1,]",
        "{,}",
        R"({"a"})",
        R"({"a":})",
        R"({"a" 1})",
        "[1 2]",
        "01",
        "-01",
        "1.",
        ".1",
        "+1",
        "0x10",
        "1e",
        "1e+",
        "--1",
        "- 1",
        "Infinity",
        "NaN",
        "nul",
        "truee",
        "True",
        R"("\u123")",
        R"("\u123g")",
        "\"\t\"",
        R"("\a")",
        R"(["a""b"])",
        "1 2",
        "[1] x",
        R"({"a": 1}})",
        "'a'",
        "// c\n1",
        "/* c */ 1",
        "[\"\x01\"]",
        "{\"a\":1,\"b\"}",
        "\"abc",
        "[-]",
        "[1.e5]",
        "[1e5.]",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        const Result<Json> ours = parseJsonText(text);
        const bool theirs = Json::accept(text);
        // Fatal, because the code below takes the value, which a failed parse does not have.
        ASSERT_EQ(ours.ok(), theirs);
        if (theirs) {
            const Json expected = Json::parse(text);
            EXPECT_EQ(ours.value(), expected);
            // Compared separately, because nlohmann treats numbers of different types as equal
            // when their values are: 1 equals 1.0.
            EXPECT_EQ(ours.value().type(), expected.type());
        }
    }
}

// For text nlohmann can write, the writer gives nlohmann's dump(4) to the byte.
TEST(JsonTextTest, WritesWhatNlohmannWritesWithAnIndentOfFour) {
    std::string everyControl;
    // Collects U+0000 to U+001F, the characters JSON requires to be escaped, in one string of 32
    // characters. std::string keeps the leading zero byte.
    for (char c = 0; c < 0x20; ++c) {
        everyControl.push_back(c);
    }
    const Json values[] = {
        Json::parse(R"({"a": {}, "b": [], "c": [[]], "d": [{}], "e": {"f": {"g": [1, [2, []]]}}})"),
        Json::parse(R"([true, false, null, -1, 0, 18446744073709551615, -9223372036854775808])"),
        Json::parse(R"([1.5, -0.0, 1e300, 0.1])"),
        Json::parse(R"({"q\"uote": "back\\slash/", "é": "日本😀\u007f"})"),
        Json(everyControl),
        Json::object(),
        Json::array(),
        Json(""),
    };
    for (const Json& value : values) {
        // dump() throws on a string that is not valid UTF-8, so such strings cannot be added to
        // this table; the next test covers them without it.
        EXPECT_EQ(writeJsonText(value), value.dump(4));
    }
}

TEST(JsonTextTest, WritesBytesThatAreNotUtf8AsReplacementCharacters) {
    // The literal is split because a hexadecimal escape takes in all the hex digits after it, and
    // b is one of them.
    EXPECT_EQ(writeJsonText(Json("a\xFF"
                                 "b")),
              "\"a\xEF\xBF\xBD"
              "b\"");
    EXPECT_EQ(writeJsonText(Json("\xC3")), "\"\xEF\xBF\xBD\"");
    // These are the first two bytes of a held surrogate. Without the third they are not written as
    // an escape, and each byte becomes its own U+FFFD.
    EXPECT_EQ(writeJsonText(Json("\xED\xA0")), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    // Whatever bytes a string holds here, the text written for it must be readable again, although
    // the original bytes are lost.
    EXPECT_TRUE(parseJsonText(writeJsonText(Json("\xF8\x80\xC0"))).ok());
}

} // namespace
