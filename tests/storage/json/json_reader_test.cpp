/*
 * Checks which JSON texts the reader accepts, what values it yields, and which message it gives,
 * with line and column, for a text it refuses. Many tests go through parseJsonText and compare
 * with exact messages or with nlohmann's own reader; others drive a JsonReader directly, to watch
 * its offset after a single string, number or member name. The expected place of an error is
 * either spelled out or worked out by placeOf from the text that comes before it. Awkward bytes
 * are tried at many offsets and run lengths, because the reader handles several bytes at a time.
 */
#include "storage/json/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "storage/schedules_file.h"

using Json = nlohmann::ordered_json;

namespace {

// A text that parses against expectation yields "(no error)", so the comparison fails with a
// readable message and error() is not asked of a successful result.
std::string errorOf(std::string_view text) {
    Result<Json> parsed = parseJsonText(text);
    return parsed.ok() ? "(no error)" : parsed.error().message;
}

// The text is a string_view with its own length, so a case can hold a NUL byte, as RawNul does; a
// plain char pointer would end the text there.
struct ParseError {
    const char* name;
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

// The name of each case becomes the end of its test's name. GoogleTest needs these to be unique
// and made of letters, digits and underscores, so a new case must not have a space or a hyphen in
// its name.
INSTANTIATE_TEST_SUITE_P(Cases, ParseErrorTest, testing::ValuesIn(parseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTextTest, RefusesNestingDeeperThanTheLimitWithoutExhaustingTheStack) {
    // Builds balanced arrays, so that depth is the one thing that can be wrong with them:
    // nested(2) is [[]].
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // The limit itself is still allowed; the first level beyond it is refused.
    EXPECT_TRUE(parseJsonText(nested(jsonMaxDepth)).ok());
    // The error stands at the bracket that goes too deep, which is the 513th character when the
    // limit is 512. Both numbers are spelled out, so a change of jsonMaxDepth must be made here
    // too.
    EXPECT_EQ(errorOf(nested(jsonMaxDepth + 1)),
              "line 1, column 513: arrays and objects are nested more than 512 levels deep");
    // The brackets are left open, so this text would be refused at any limit. What counts is that
    // the reader returns at all and does not recurse a million levels deep.
    EXPECT_FALSE(parseJsonText(std::string(1'000'000, '[')).ok());
    EXPECT_FALSE(parseJsonText(R"({"a":)" + std::string(100'000, '{')).ok());
}

TEST(JsonTextTest, LaterDuplicateKeyWins) {
    Result<Json> parsed = parseJsonText(R"({"a": 1, "b": 2, "a": {"c": 3}, "b": null, "a": 4})");
    ASSERT_TRUE(parsed.ok());
    // Objects of ordered_json compare equal only if their members are in the same order, so this
    // also checks that "a" stays in front of "b" although its last value comes after both.
    EXPECT_EQ(parsed.value(), Json::parse(R"({"a": 4, "b": null})"));
    // A replaced value must leave no second member behind: five members are written, two remain.
    EXPECT_EQ(parsed.value().size(), 2u);

    // The same in an object of many keys: each keeps the place where it first appeared.
    std::string text = "{";
    Json expected = Json::object();
    // Every member ends with a comma and a space, so the text is left ready for the repeated keys
    // that are added after the loop.
    for (int i = 0; i < 1000; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        expected["k" + std::to_string(i)] = i;
    }
    // The repeats hit the middle, the last and the first member, and two of them change the type
    // of the value. "k0" gets the value it already had, so for that one only the place and the
    // count could go wrong.
    text += R"("k7": "late", "k999": [], "k0": 0})";
    // Assigning to a key that exists replaces the value where it stands, which is the order the
    // reader has to reproduce.
    expected["k7"] = "late";
    expected["k999"] = Json::array();
    parsed = parseJsonText(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed.value(), expected);
    // The two ends are where a key that was removed and added again would show: "k0" would have
    // left the front, and "k7" or "k0" would be last instead of "k999".
    EXPECT_EQ(parsed.value().begin().key(), "k0");
    EXPECT_EQ((--parsed.value().end()).key(), "k999");
}

// Unlike nlohmann's reader, which refuses them, numbers beyond the range of a double are JSON
// like any other: in a member that is read they fail as out of range, elsewhere they are ignored.
TEST(JsonTextTest, ReadsNumbersBeyondTheRangeOfADouble) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Too large a number becomes an infinity with its sign, and too small a one becomes zero.
    // -0.1e999 shows that the size is judged with the exponent applied and not by the digits
    // alone.
    EXPECT_EQ(parseJsonText("[1e400, -0.1e999, 1e-400]").value(),
              Json::array({infinity, -infinity, 0.0}));
    // The same number stands in a member that is ignored and in one that is read, and only the
    // second may be reported. The text runs over two source lines, and the indent of the second is
    // part of the string: the 8 spaces are counted in column 44, so reindenting this line breaks
    // the test.
    Result<ScheduleData> read = readSchedulesText(R"({"extra": 1e400, "schedules": [{"title": "",
        "timers": [{"name": "", "minutes": 1e400, "seconds": 0}]}]})");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message,
              "line 2, column 44: at schedules[0].timers[0].minutes: the number is out of the "
              "signed 64-bit range");
}

// Equality of Json values converts between kinds of number, so 5 equals 5.0 and a wrong kind would
// go unnoticed. That is why the type is compared here.
TEST(JsonTextTest, HoldsNumbersAsNlohmannDoes) {
    const auto kind = [](const char* text) {
        return parseJsonText(text).value().type();
    };
    using Kind = Json::value_t;
    EXPECT_EQ(kind("0"), Kind::number_unsigned);
    // This is the largest unsigned 64-bit number. One more, tested below, no longer fits an
    // integer and is held as a double.
    EXPECT_EQ(kind("18446744073709551615"), Kind::number_unsigned);
    EXPECT_EQ(kind("-1"), Kind::number_integer);
    // The minus sign alone decides for the signed kind, even where the value is zero.
    EXPECT_EQ(kind("-0"), Kind::number_integer);
    EXPECT_EQ(kind("-9223372036854775808"), Kind::number_integer);
    // One below the smallest signed 64-bit number, so it falls back to a double instead of
    // wrapping around.
    EXPECT_EQ(kind("-9223372036854775809"), Kind::number_float);
    EXPECT_EQ(kind("18446744073709551616"), Kind::number_float);
    // A decimal point or an exponent makes a number floating, however whole its value is.
    EXPECT_EQ(kind("5.0"), Kind::number_float);
    EXPECT_EQ(kind("5e0"), Kind::number_float);
}

// The reader accepts exactly what nlohmann's reader accepts, and reads the same values, for
// texts that hold no lone surrogate and no key twice.
TEST(JsonTextTest, AgreesWithNlohmannOnValidAndInvalidTexts) {
    // No expected result is listed, as the verdict comes from nlohmann in the loop below; a new
    // text can go in either half. Numbers too large for a double must stay out, because there the
    // two readers differ on purpose.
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
        // An ASSERT, because the values below can be compared only when both readers agree that
        // there is one.
        ASSERT_EQ(ours.ok(), theirs);
        if (theirs) {
            // Reached only for accepted texts, since nlohmann's parse throws on the others.
            const Json expected = Json::parse(text);
            EXPECT_EQ(ours.value(), expected);
            // The kind needs its own check because 1 and 1.0 compare equal. It covers the
            // outermost value only, which is why many of the texts are a bare number.
            EXPECT_EQ(ours.value().type(), expected.type());
        }
    }
}

// Where a byte lies in text made of lines: the 1-based line, and the column counted in characters
// (every byte that is not a UTF-8 continuation byte begins one).
std::string placeOf(std::string_view before) {
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    std::size_t column = 1;
    for (const char c : before.substr(lineStart)) {
        // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 for them and
        // something else for every byte that starts a character.
        column += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// The tail of the message that follows the name of the byte, such as "the byte 0xFF".
const std::string notUtf8 = " does not begin a valid UTF-8 sequence; the file must be UTF-8 text";

// The parts, one after the other.
std::string joined(std::initializer_list<std::string_view> parts) {
    // Taking views lets literals, strings and parts of strings be mixed freely, which the + of
    // std::string does not offer for a string_view. A bare literal with a NUL in it would be cut
    // at the NUL.
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// A string read each way the reader offers: kept, looked at, and only checked. All three must come
// to the same end at the same offset with the same error.
struct StringRead {
    // The error stays empty after a successful read, and the offset is filled in either way, so
    // that failed reads can be compared too.
    bool ok = false;
    std::string value;
    std::size_t offset = 0;
    std::string error;
};

// The text must begin with the opening quote, as the check of the view's address counts from
// there. Each way of reading gets its own JsonReader, because a read moves the offset and leaves
// its error in the reader.
StringRead readString(std::string_view text) {
    StringRead kept;
    JsonReader keeper(text);
    kept.ok = keeper.string(kept.value);
    kept.offset = keeper.offset();
    kept.error = kept.ok ? "" : keeper.error().message;

    JsonReader viewer(text);
    std::string_view view;
    std::string buffer;
    const bool viewed = viewer.string(view, buffer);
    EXPECT_EQ(viewed, kept.ok);
    EXPECT_EQ(viewer.offset(), kept.offset);
    if (viewed) {
        // The contents are compared first; the check after it is about where they lie.
        EXPECT_EQ(view, kept.value);
        // In place unless an escape had to be decoded.
        const bool escaped = text.substr(0, kept.offset).find('\\') != std::string_view::npos;
        // Without an escape the view must point into the text, one byte after the opening quote,
        // even when the string is empty. With one it must point at the buffer, which then has to
        // live as long as the view is used.
        EXPECT_EQ(view.data(), escaped ? buffer.data() : text.data() + 1);
    } else {
        EXPECT_EQ(viewer.error().message, kept.error);
    }

    JsonReader checker(text);
    // Skipping yields no value to compare, so the offset and the error are the evidence that it
    // applies the same rules as reading.
    EXPECT_EQ(checker.skipString(), kept.ok);
    EXPECT_EQ(checker.offset(), kept.offset);
    if (!kept.ok) {
        EXPECT_EQ(checker.error().message, kept.error);
    }
    return kept;
}

// The reader looks at a string eight bytes at a time, and at the last bytes of the text one at a
// time: every kind of byte that ends a plain run, or must not, goes at every offset of a word, in
// strings that end at the end of the text, before more of it, and not at all.
TEST(JsonTextTest, ReadsEachKindOfByteAtEveryOffsetOfAString) {
    struct Piece {
        const char* name;
        std::string_view spelled;
        std::string_view read;
        // What is wrong at the piece's first byte, or nothing.
        std::string wrong;
    };
    // "!#" and "[]" are the neighbours of the quote and the backslash in ASCII, 0x21 and 0x23,
    // 0x5B and 0x5D, and catch a test for those bytes that is off by one. A lone surrogate is
    // accepted as an escape and held as three bytes, while the same kind of bytes written raw is
    // refused. The bad escape leaves its error empty because its message changes with what
    // follows; the loop handles it apart.
    const Piece pieces[] = {
        {"escaped quote", R"(\")", "\"", ""},
        {"escaped backslash", R"(\\)", "\\", ""},
        {"escaped line feed", R"(\n)", "\n", ""},
        {"unicode escape", R"(\u00e9)", "é", ""},
        {"escaped surrogate pair", R"(\ud83d\ude00)", "😀", ""},
        {"lone surrogate escape", R"(\udc00)", "\xED\xB0\x80", ""},
        {"two-byte character", "é", "é", ""},
        {"three-byte character", "日", "日", ""},
        {"four-byte character", "😀", "😀", ""},
        {"space", " ", " ", ""},
        {"the bytes around the quote", "!#", "!#", ""},
        {"the bytes around the backslash", "[]", "[]", ""},
        {"delete", "\x7F", "\x7F", ""},
        // Bytes of 0x80 or more whose low seven bits are those of a quote, a control character and
        // a backslash.
        {"cent sign", "¢", "¢", ""},
        {"capital U with diaeresis", "Ü", "Ü", ""},
        {"Syriac letter alaph", "\xDC\x90", "\xDC\x90", ""},
        {"nul", "\0"sv, "",
         "a control character (U+0000) must be written as an escape inside a string"},
        {"tab", "\t", "",
         "a control character (U+0009) must be written as an escape inside a string"},
        {"unit separator", "\x1F", "",
         "a control character (U+001F) must be written as an escape inside a string"},
        {"bad escape", R"(\x)", "", ""},
        {"byte 0xFF", "\xFF", "", "the byte 0xFF" + notUtf8},
        {"stray continuation byte", "\x80", "", "the byte 0x80" + notUtf8},
        {"cut sequence", "\xE6\x97", "", "the byte 0xE6" + notUtf8},
        {"overlong form", "\xC0\xAF", "", "the byte 0xC0" + notUtf8},
        {"encoded surrogate", "\xED\xA0\x80", "", "the byte 0xED" + notUtf8},
    };
    for (const Piece& piece : pieces) {
        // Lengths up to 17 take the piece through two whole words of eight bytes and into a third;
        // up to 9 bytes after it leave both a full word and a short rest to be read.
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after = 0; after <= 9; ++after) {
                const std::string run =
                    std::string(before, 'a') + std::string(piece.spelled) + std::string(after, 'b');
                const std::string closed = "\"" + run + "\"";
                SCOPED_TRACE(std::string(piece.name) + " after " + std::to_string(before) +
                             " bytes, before " + std::to_string(after));
                // The column of the piece's first byte: with 3 bytes before it, the quote and the
                // three letters put it at column 5.
                const std::string at = placeOf("\"" + std::string(before, 'a'));
                const StringRead read = readString(closed);
                // The same string without its closing quote, so the text ends right after the run.
                const StringRead cut = readString("\"" + run);
                // This error lies one column further, at the x after the backslash, and quotes the
                // whole word found there: with two letters after the piece it says 'xbb'.
                if (piece.spelled == R"(\x)") {
                    const std::string invalid =
                        placeOf("\"" + std::string(before, 'a') + "\\") +
                        "invalid escape: a backslash cannot be followed by 'x" +
                        std::string(after, 'b') + "'";
                    EXPECT_EQ(read.error, invalid);
                    EXPECT_EQ(cut.error, invalid);
                } else if (!piece.wrong.empty()) {
                    EXPECT_EQ(read.error, at + piece.wrong);
                    // The bad byte comes before the missing quote is noticed, so both forms give
                    // the same error.
                    EXPECT_EQ(cut.error, at + piece.wrong);
                    // Inside an array everything moves one column to the right, and the error must
                    // come through the parser unchanged.
                    EXPECT_EQ(errorOf("[" + closed + ", 1]"),
                              placeOf("[\"" + std::string(before, 'a')) + piece.wrong);
                } else {
                    const std::string expected = std::string(before, 'a') +
                                                 std::string(piece.read) + std::string(after, 'b');
                    ASSERT_TRUE(read.ok) << read.error;
                    EXPECT_EQ(read.value, expected);
                    // The offset is just past the closing quote.
                    EXPECT_EQ(read.offset, closed.size());
                    // Here the missing quote is the only fault, and it is reported at the end of
                    // the text, not at the opening quote.
                    EXPECT_EQ(cut.error, placeOf("\"" + run) + "the text ends inside a string");
                    // The element after the string shows that the parser goes on at the right byte
                    // once the string has ended.
                    const Result<Json> inArray = parseJsonText("[" + closed + ", 1]");
                    ASSERT_TRUE(inArray.ok()) << inArray.error().message;
                    EXPECT_EQ(inArray.value()[0].get<std::string>(), expected);
                    EXPECT_EQ(inArray.value()[1], 1);
                }
            }
        }
    }
}

// A quote ends the string wherever it lies, and a string of every length from 0 to 17 reads whole
// whatever follows it.
TEST(JsonTextTest, AQuoteEndsTheStringAtEveryOffset) {
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string plain(length, 'a');
        SCOPED_TRACE(length);
        // What follows, and how much of it is white space.
        const std::pair<std::string, std::size_t> rests[] = {
            {"", 0}, {"bc\"", 0}, {std::string(16, ' '), 16}, {" \"", 1}};
        // The rests try nothing, letters and a further quote, a run of spaces longer than a word,
        // and a quote after one space. A read that looks ahead in whole words must not take any of
        // them for part of the string.
        for (const auto& [rest, space] : rests) {
            const StringRead read = readString(joined({"\"", plain, "\"", rest}));
            ASSERT_TRUE(read.ok);
            EXPECT_EQ(read.value, plain);
            // Two for the quotes, and the white space after the string, which the reader passes as
            // well: 3 letters and 16 spaces end at offset 21.
            EXPECT_EQ(read.offset, length + 2 + space);
        }
        // With a letter right after the closing quote the string is still over, and the error
        // names the word up to the next quote.
        EXPECT_EQ(errorOf("[\"" + plain + "\"bc\"]"),
                  placeOf("[\"" + plain + "\"") +
                      "expected ',' or ']' after an array element, found 'bc'");
    }
}

// White space goes eight spaces at a time: runs of every length, of spaces alone and with line
// breaks, tabs and carriage returns among them, end where the next token begins, and an error
// after one names the line and column there.
TEST(JsonTextTest, SkipsWhiteSpaceOfEveryLengthAndPlacesTheErrorsAfterIt) {
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string spaces(length, ' ');
        // At length 0 the first run is empty, so the tokens touch. Runs with a break before the
        // spaces test the column, and those with a break after them test that it starts again at
        // 1.
        const std::string runs[] = {
            spaces,
            "\n" + spaces,
            spaces + "\n",
            "\r\n" + spaces,
            joined({spaces, "\t", spaces}),
            joined({spaces, "\n\n", spaces, " "}),
        };
        for (const std::string& run : runs) {
            // PrintToString shows breaks and tabs as escapes, so that the trace of a failure can
            // be told apart from its neighbours.
            SCOPED_TRACE(testing::PrintToString(run));
            // The run goes into every gap of the array, before the first token and after the last
            // one too.
            const Result<Json> parsed =
                parseJsonText(joined({run, "[", run, "1", run, ",", run, "\"x\"", run, "]", run}));
            ASSERT_TRUE(parsed.ok()) << parsed.error().message;
            EXPECT_EQ(parsed.value(), Json::array({1, "x"}));
            EXPECT_EQ(errorOf(run + "x"), placeOf(run) + "expected a value, found 'x'");
            EXPECT_EQ(errorOf(run + "\x01"), placeOf(run) + "expected a value, found U+0001");
            EXPECT_EQ(errorOf(run + "é"), placeOf(run) + "expected a value, found 'é'");
            EXPECT_EQ(errorOf(run + "\xFF"), placeOf(run) + "the byte 0xFF" + notUtf8);
            // The place is the end of the run and not the end of the number, because the white
            // space is passed before the comma is looked for.
            EXPECT_EQ(errorOf("[1" + run),
                      placeOf("[1" + run) +
                          "expected ',' or ']' after an array element, found the end of the text");
            // The gap between a member name and its colon is covered separately, as the array
            // above has none.
            EXPECT_EQ(errorOf("{\"a\"" + run + "1}"),
                      placeOf("{\"a\"" + run) + "expected ':' after the member name, found '1'");
        }
    }
    const std::string longLines = std::string(1000, '\n') + std::string(1000, ' ');
    EXPECT_EQ(errorOf(longLines + "}"), "line 1001, column 1001: expected a value, found '}'");
}

// Integers of up to 18 digits are summed without a check for overflow; longer ones go the exact
// way. Around the limits of 64 bits, with either sign, both must read what std::from_chars and
// nlohmann read.
TEST(JsonTextTest, ReadsIntegersOfEveryLengthAroundThe64BitLimits) {
    // For each length up to 21 digits there are three numbers; for length 3 they are 999, 100 and
    // 123. The named ones then sit on either side of the limits.
    std::vector<std::string> numbers;
    const std::string digits = "123456789012345678901";
    for (std::size_t length = 1; length <= 21; ++length) {
        numbers.emplace_back(length, '9');
        numbers.push_back("1" + std::string(length - 1, '0'));
        numbers.push_back(digits.substr(0, length));
    }
    for (const char* limit : {"9223372036854775806", "9223372036854775807", "9223372036854775808",
                              "9223372036854775809", "18446744073709551615", "18446744073709551616",
                              "99999999999999999", "999999999999999999", "0"}) {
        numbers.emplace_back(limit);
    }
    // The sign matters at the edge: 9223372036854775808 is too large for a signed number, but with
    // a minus it is the smallest one that fits.
    for (const std::string& number : numbers) {
        for (const std::string& text : {number, "-" + number}) {
            SCOPED_TRACE(text);
            const Json expected = Json::parse(text);
            const Result<Json> parsed = parseJsonText(text);
            ASSERT_TRUE(parsed.ok());
            EXPECT_EQ(parsed.value(), expected);
            EXPECT_EQ(parsed.value().type(), expected.type());

            std::int64_t exact = 0;
            const auto [end, failure] =
                std::from_chars(text.data(), text.data() + text.size(), exact);
            // from_chars reports a number out of range as a failure, which here means that
            // integer() must return nothing.
            const bool fits = failure == std::errc() && end == text.data() + text.size();
            // What follows, and how much of it is white space.
            const std::pair<std::string, std::size_t> afters[] = {
                {"", 0}, {",", 0}, {"]", 0}, {" ", 1}, {"\n}", 1}};
            for (const auto& [after, space] : afters) {
                const std::string followed = text + after;
                JsonReader reader(followed);
                const std::optional<std::int64_t> read = reader.integer();
                EXPECT_EQ(read, fits ? std::optional<std::int64_t>(exact) : std::nullopt) << after;
                // The offset is checked for numbers that do not fit as well: the reader has still
                // passed all their digits and the white space after them.
                EXPECT_EQ(reader.offset(), text.size() + space) << after;
            }
            // A fraction or an exponent rules out an integer even where the value is whole, as in
            // 10E-1, while the parser takes the same text as a floating number.
            for (const std::string_view after : {".5", "e2", "E-1"}) {
                const std::string fraction = text + std::string(after);
                EXPECT_FALSE(JsonReader(fraction).integer()) << fraction;
                EXPECT_EQ(parseJsonText(fraction).value().type(), Json::value_t::number_float);
            }
        }
    }
    // One of these has 19 digits, more than the quick sum takes, and two have a sign before the
    // zero.
    for (const std::string text : {"01", "-01", "0123456789012345678", "-00"}) {
        SCOPED_TRACE(text);
        JsonReader reader(text);
        EXPECT_FALSE(reader.integer());
        // The error stands at the digit after the zero: column 2 in 01 and column 3 in -01.
        const std::string leadingZero =
            placeOf(text.substr(0, text[0] == '-' ? 2 : 1)) + "a number cannot have a leading zero";
        EXPECT_EQ(reader.error().message, leadingZero);
        EXPECT_EQ(errorOf(text), leadingZero);
    }
}

TEST(JsonReaderTest, ReadsAMemberNameAndTheColonAfterIt) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view key;
        // Where the value begins, or how the error begins.
        std::size_t value;
        std::string error;
    };
    // The values are byte offsets from 0, unlike the columns in the errors: in "name": 1 the
    // number is at offset 8. A name followed by a colon and nothing else succeeds, with the offset
    // at the end of the text; the missing value is not the concern of key().
    const Case cases[] = {
        {"plain", R"("name": 1)", "name", 8, ""},
        {"no space", R"("name":1)", "name", 7, ""},
        {"white space around the colon", "  \"a\" \n:\t \n 1", "a", 12, ""},
        {"empty", R"("": [])", "", 4, ""},
        {"escaped", R"("n\u0061me\"": 1)", "name\"", 15, ""},
        {"at the end", R"("a":)", "a", 4, ""},
        {"no colon", R"("a" 1)", "", 0,
         "line 1, column 5: expected ':' after the member name, found '1'"},
        {"the end instead of a colon", R"("a")", "", 0,
         "line 1, column 4: expected ':' after the member name, found the end of the text"},
        {"not in double quotes", "a: 1", "", 0,
         "line 1, column 1: expected a member name in double quotes, found 'a'"},
        {"nothing", " ", "", 0,
         "line 1, column 2: expected a member name in double quotes, found the end of the text"},
        {"bad escape", R"("\x": 1)", "", 0,
         "line 1, column 3: invalid escape: a backslash cannot be followed by 'x'"},
        {"not UTF-8", "\"a\xFF\": 1", "", 0, "line 1, column 3: the byte 0xFF" + notUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonReader reader(c.text);
        std::string_view key;
        // Takes the decoded name when it has an escape, so it must outlive the use of the view.
        std::string buffer;
        const bool read = reader.key(key, buffer);
        EXPECT_EQ(read, c.error.empty());
        if (read) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(reader.offset(), c.value);
        } else {
            EXPECT_EQ(reader.error().message, c.error);
        }
    }
}

// The reader checks the UTF-8 of what it reads, so a text need not be checked before it is read:
// only a text that fails is checked, and then a byte that is not UTF-8 is the error wherever it
// lies, before or after what made the read fail.
TEST(JsonTextTest, AByteThatIsNotUtf8IsTheErrorWhereverItLies) {
    const std::string text = "{\"a\": [\"xé\", -12, true, null, 1.5],\n \"日\": {\"\": \"😀\"}}";
    ASSERT_TRUE(parseJsonText(text).ok());
    // The last round, with the offset equal to the size, puts the bytes after the complete value.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        // Bytes put inside a character would split it, and its own first byte would then be the
        // error instead of the one put there. Skipping these offsets also ensures that 0xC3, which
        // needs a continuation byte after it, does not find one.
        if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
            continue;
        }
        // The bytes put there, and the byte named as the error.
        const std::pair<std::string_view, std::string_view> bads[] = {
            {"\xFF", "0xFF"}, {"\xC3", "0xC3"}, {"\xED\xA0\x80", "0xED"}};
        for (const auto& [bad, named] : bads) {
            const std::string damaged = text.substr(0, at) + std::string(bad) + text.substr(at);
            SCOPED_TRACE(testing::PrintToString(damaged));
            JsonReader reader(damaged);
            Json value;
            // Both calls are needed, since a bad byte after the closing brace can leave the value
            // itself readable and shows only when the end is expected.
            EXPECT_FALSE(reader.value(value) && reader.end());
            EXPECT_EQ(errorOf(damaged),
                      placeOf(text.substr(0, at)) + "the byte " + std::string(named) + notUtf8);
        }
    }
    // The missing comma at column 4 stops the read first, yet the message names the byte at column
    // 8.
    EXPECT_EQ(errorOf("[1 2, \"\xFF\"]"), "line 1, column 8: the byte 0xFF" + notUtf8);
    EXPECT_EQ(errorOf("\xEF\xBB\xBF[x, \"\xFF\"]"), "line 1, column 6: the byte 0xFF" + notUtf8);
}

} // namespace
