/*
 * Checks the text the JSON writer produces. Strings with half a surrogate pair go through the
 * reader and back, ordinary values are compared with nlohmann's dump, and bytes that are not UTF-8
 * must come out replaced.
 */
#include "storage/json/json_writer.h"

#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "storage/json/json_reader.h"

using Json = nlohmann::ordered_json;

namespace {

// The held bytes are the string in memory, where a lone half takes three bytes; the rewritten text
// includes its quotes.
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

// A high half joins only a low half directly after it. With two highs and a low, the first stays
// alone and the others become one four-byte character, which is written raw. Lone halves come back
// in lower case, whatever the case they were read in.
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

INSTANTIATE_TEST_SUITE_P(Cases, SurrogateTest, testing::ValuesIn(surrogateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// For text nlohmann can write, the writer gives nlohmann's dump(4) to the byte.
TEST(JsonTextTest, WritesWhatNlohmannWritesWithAnIndentOfFour) {
    // Built byte by byte because it begins with a NUL, at which a literal would end.
    std::string everyControl;
    for (char c = 0; c < 0x20; ++c) {
        everyControl.push_back(c);
    }
    // Only valid UTF-8 may go in here, as dump throws on anything else by default.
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
        EXPECT_EQ(writeJsonText(value), value.dump(4));
    }
}

TEST(JsonTextTest, WritesBytesThatAreNotUtf8AsReplacementCharacters) {
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit after it,
    // and b is one.
    EXPECT_EQ(writeJsonText(Json("a\xFF"
                                 "b")),
              "\"a\xEF\xBF\xBD"
              "b\"");
    EXPECT_EQ(writeJsonText(Json("\xC3")), "\"\xEF\xBF\xBD\"");
    // Each byte of the cut sequence is replaced by itself, so two bytes give two replacement
    // characters.
    EXPECT_EQ(writeJsonText(Json("\xED\xA0")), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    // Whatever the bytes were, the text written must be one the reader accepts.
    EXPECT_TRUE(parseJsonText(writeJsonText(Json("\xF8\x80\xC0"))).ok());
}

} // namespace
