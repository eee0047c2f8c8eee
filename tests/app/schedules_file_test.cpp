/*
 * Checks how schedules are turned into the text of their file and back. There are two routes each
 * way, a direct one and one through a JSON map, and readSchedules and writeSchedules run both,
 * expect them to agree and hand on the direct result. Tests that use these two helpers thus check
 * the agreement as well as their own expectation. A golden file fixes the exact bytes, tables of
 * texts cover unusual shapes and error messages, and random data covers the round trip.
 */
#include "schedules_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_text.h"

using Json = nlohmann::ordered_json;

namespace {

// Opened as binary so that no platform changes line ends, since the golden comparison is byte for
// byte. A missing file is reported here and gives an empty string.
std::string fixture(const std::string& name) {
    const auto path = std::filesystem::path(VANTREL_TEST_FIXTURES) / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The general way of reading the file: decode the text into a map, then read the map.
Result<ScheduleData> readByMap(std::string_view text) {
    Result<Json> map = parseJsonText(text);
    if (!map) {
        // Errors in the text itself end here; errors about the data come from fromMap below.
        return map.error();
    }
    return ScheduleData::fromMap(map.value());
}

// Reads `text` both ways, expects the same outcome, and gives it.
Result<ScheduleData> readSchedules(std::string_view text) {
    Result<ScheduleData> direct = readSchedulesText(text);
    Result<ScheduleData> byMap = readByMap(text);
    // A disagreement is reported without stopping, and the text is printed so that the failing
    // entry of a table can be found.
    EXPECT_EQ(direct.ok(), byMap.ok()) << text;
    if (direct.ok() && byMap.ok()) {
        // Compared on its own because the map does not tell the two apart: a missing default and
        // an empty one are both written as "".
        EXPECT_EQ(direct.value().defaultTitle, byMap.value().defaultTitle) << text;
        EXPECT_EQ(direct.value().toMap(), byMap.value().toMap()) << text;
    } else if (!direct.ok() && !byMap.ok()) {
        // The same error; the file's reader adds where in the text the value lies.
        const std::string& message = direct.error().message;
        const std::string& mapMessage = byMap.error().message;
        EXPECT_TRUE(message == mapMessage ||
                    (message.starts_with("line ") && message.ends_with(": " + mapMessage)))
            << text << "\n"
            << message << "\n"
            << mapMessage;
    }
    return direct;
}

// Writes `data` both ways, expects the same bytes, and gives them.
std::string writeSchedules(const ScheduleData& data) {
    std::string direct = writeSchedulesText(data);
    // Holds the direct writer to the bytes that the general JSON writer gives for the same data.
    EXPECT_EQ(direct, writeJsonText(data.toMap()));
    return direct;
}

// No clock is passed here or to the schedules, since these tests never start one.
TimerPtr segment(std::string name, std::int64_t minutes, std::int64_t seconds) {
    return std::make_shared<Timer>(std::move(name), minutes, seconds);
}

Schedule schedule(std::string title, const std::vector<TimerPtr>& timers) {
    Schedule result;
    result.setTitle(std::move(title));
    result.replaceAll(timers);
    return result;
}

TEST(SchedulesFileTest, WritesTheGoldenFileByteForByteAndReadsItBack) {
    // The ends of the signed 64-bit range have to pass through the file without losing a digit.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    ScheduleData data;
    data.defaultTitle = "Weekly review";
    data.schedules.push_back(
        schedule("Weekly review", {segment("Opening", 5, 0), segment("Updates", 12, 30)}));
    data.schedules.push_back(schedule("Spare", {}));
    // The names mix characters that JSON must escape, such as the quote, backslash and control
    // characters, with some it may leave alone, such as the slash and 0x7F. The numbers are
    // deliberately unusual too: 75 seconds, negative values and both ends of the range must be
    // stored unchanged.
    data.schedules.push_back(
        schedule("", {segment("Quote \" backslash \\ slash / tab \t", 1, 75),
                      segment(std::string("\b\f\n\r\x01\x1b\x1f\x7f"), -5, -1),
                      segment("Ünïcödé 日本語 😀", most, least), segment("", 0, 0)}));
    // Lone surrogate halves, held in their three-byte form.
    data.schedules.push_back(
        schedule("\xED\xA0\x80 and \xED\xBF\xBF", {segment("\xED\xBF\xBF\xED\xA0\x80", 0, 0)}));

    const std::string golden = fixture("schedules_golden.json");
    // Without this an unreadable fixture would only add misleading differences below.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(writeSchedules(data), golden);

    Result<ScheduleData> read = readSchedules(golden);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value().toMap(), data.toMap());
    // Reading and writing again must give the same bytes, so a file does not change by being
    // opened and saved.
    EXPECT_EQ(writeSchedules(read.value()), golden);
}

TEST(SchedulesFileTest, WritesAnEmptyFileWithAnEmptyDefaultAndReadsItAsEmptyNotNone) {
    // The new data has no default at all; it is written as "", so what is read back is an empty
    // title and not an absent one.
    const std::string text = writeSchedules(ScheduleData{});
    EXPECT_EQ(text, "{\n    \"default\": \"\",\n    \"schedules\": []\n}");

    Result<ScheduleData> read = readSchedules(text);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().defaultTitle, std::optional<std::string>(""));
    EXPECT_TRUE(read.value().schedules.empty());
}

TEST(SchedulesFileTest, AnyLayoutReadsAndIsWrittenBackInTheFileLayout) {
    // Much in one text: a byte order mark, members in another order, escapes, an unknown member
    // and a key given twice. The second "minutes" wins, so the 1.5 before it does no harm, and
    // neither does 1e999, a number too large for a double, inside the unknown member.
    Result<ScheduleData> read = readSchedules(
        "\xEF\xBB\xBF\r\n{\"schedules\":[{\"timers\":[{\"seconds\":0,\"name\":\"a\\/b\\u00e9\","
        "\"minutes\":1.5,\"minutes\":2}],\"title\":\"T\",\"extra\":[1e999,{}]}],\"default\":null}");
    ASSERT_TRUE(read.ok()) << read.error().message;
    // The null default comes out as "", the unknown member is gone, and both escapes are written
    // as plain characters.
    EXPECT_EQ(writeSchedules(read.value()), R"({
    "default": "",
    "schedules": [
        {
            "title": "T",
            "timers": [
                {
                    "name": "a/bé",
                    "minutes": 2,
                    "seconds": 0
                }
            ]
        }
    ]
})");
}

// Files in the shape the program writes are read straight into the schedules; every other file is
// read by way of the map. Both must give the same schedules, or the same error.
TEST(SchedulesFileTest, ReadsEveryFileAsTheMapWouldSayWhateverItsShape) {
    // Near misses stand beside valid forms: 9223372036854775808 is one more than a signed 64-bit
    // number can hold, one byte order mark is accepted where two are not, and a wrong first
    // "default" is followed by a valid second one.
    const std::string_view texts[] = {
        R"({"default": "A", "schedules": [{"title": "A", "timers": [
            {"name": "x", "minutes": 1, "seconds": 2}]}]})",
        R"({"schedules": [{"timers": [{"seconds": -2, "name": "x", "minutes": -0}],
            "title": "A"}], "default": "A"})",
        R"({"schedules": [], "default": null})",
        R"({"schedules": []})",
        "\xEF\xBB\xBF{\"schedules\": []}",
        " \r\n\t{ \"default\" : \"\" , \"schedules\" : [ ] } \n",
        // Read by way of the map:
        R"({"default": "A", "schedules": [], "extra": {"deep": [[[1.5e400]]]}})",
        R"({"default": "A", "default": "B", "schedules": []})",
        R"({"default": 5, "default": null, "schedules": []})",
        R"({"schedules": [{"title": "A", "timers": []}], "schedules": []})",
        R"({"schedules": [{"title": "A", "title": "B", "timers": [], "running": true}]})",
        R"({"schedules": [{"title": "A", "timers": [
            {"name": "x", "minutes": 1.5, "seconds": 2, "minutes": 3, "note": null}]}]})",
        R"({"schedules": [{"title": "A", "timers": [
            {"name": "x", "name": "y", "minutes": 1, "seconds": 2}]}]})",
        // Errors:
        "",
        "\xEF\xBB\xBF\xEF\xBB\xBF{\"schedules\": []}",
        "{\"schedules\": [], \"default\": \"\xFF\"}",
        "{}",
        "[]",
        R"({"default": "A"})",
        R"({"default": 5, "schedules": []})",
        R"({"default": "A", "schedules": [)",
        R"({"default": "A", "schedules": []} x)",
        R"({"schedules": [{"title": "A", "timers": [{"name": "x", "minutes": 1}]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": "x", "minutes": 1, "seconds": 5.0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [
            {"name": "x", "minutes": 9223372036854775808, "seconds": 0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [
            {"name": "x", "minutes": -9223372036854775809, "seconds": 0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": "x", "minutes": 01, "seconds": 0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": "x", "minutes": -, "seconds": 0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": "\x", "minutes": 1, "seconds": 0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": "x", "minutes": 1, "seconds": 0},]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": "x" "minutes": 1, "seconds": 0}]}]})",
        R"({"schedules": [{"title": "A", "timers": [{"name": 1, "minutes": 1, "seconds": 0}]}]})",
        R"({"schedules": [{"title": null, "timers": []}]})",
        R"({"schedules": [{"title": "A", "timers": {}}]})",
        R"({"schedules": [{"title": "A"}, 5]})",
    };
    // Only agreement is checked here, without saying which texts must succeed; exact messages and
    // positions are spelled out in the next test.
    for (const std::string_view text : texts) {
        // The helper compares the two readings itself.
        ignoreResult(readSchedules(text));
    }
}

// Errors about the data give the line and column of the value they are about, then its path.
TEST(SchedulesFileTest, DataErrorsGiveTheLineAndColumnThenThePath) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    // Columns count from 1 and point at the start of the value. In the first case twelve spaces
    // put the brace at column 13, "minutes" begins at column 27 and its value at column 38. A
    // missing member is placed at the opening brace of its object, as in the second case.
    const Case cases[] = {
        {"{\n    \"schedules\": [\n        {\"title\": \"A\", \"timers\": [\n"
         "            {\"name\": \"x\", \"minutes\": \"5\", \"seconds\": 0}]}]}",
         "line 4, column 38: at schedules[0].timers[0].minutes: expected an integer, found a "
         "string"},
        {"{\"schedules\": [{\"title\": \"A\", \"timers\": []},\n  {\"timers\": []}]}",
         "line 2, column 3: at schedules[1]: the member \"title\" is missing"},
        {"{\"schedules\": [{\"title\": \"A\", \"timers\": [\n"
         "  {\"name\": \"x\", \"minutes\": 9223372036854775808, \"seconds\": 0}]}]}",
         "line 2, column 28: at schedules[0].timers[0].minutes: 9223372036854775808 is out of "
         "the signed 64-bit range"},
        // A key given twice: the value read is the last one, and that is the one named.
        {"{\"default\": \"A\", \"schedules\": [],\n \"default\": 7}",
         "line 2, column 13: at default: expected a string or null, found the integer 7"},
        {"\xEF\xBB\xBF\n  [1]", "line 2, column 3: at the top level: expected an object, found an "
                                "array"},
        // Errors of the text itself had their place already.
        {"{\"schedules\": [}", "line 1, column 16: expected a value, found '}'"},
    };
    for (const Case& c : cases) {
        Result<ScheduleData> read = readSchedules(c.text);
        // Has to stop the test, because the next line asks for an error that a successful result
        // does not have.
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.error().message, c.error) << c.text;
    }
}

// Random schedules with names from every part of Unicode, lone surrogates included, survive a
// write and a read unchanged, and a second write gives the same bytes.
TEST(SchedulesFileTest, RandomSchedulesRoundTrip) {
    // The fixed seed repeats the same sequence of numbers, so a failure can be reproduced.
    std::mt19937_64 random(20240611);
    const auto pick = [&](std::uint64_t low, std::uint64_t high) {
        // Both ends are included, so pick(0, 4) chooses among five values.
        return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
    };
    const auto text = [&] {
        std::string out;
        bool afterHigh = false;
        for (std::uint64_t length = pick(0, 12); length > 0; --length) {
            // One range for each encoded length from one to four bytes, and one for the
            // surrogates. Choosing the range first gives each the same chance; a plain choice
            // among all code points would give four-byte characters about 94 times in 100.
            static constexpr std::uint32_t ranges[][2] = {{0x00, 0x7F},
                                                          {0x80, 0x7FF},
                                                          {0x800, 0xFFFF},
                                                          {0xD800, 0xDFFF},
                                                          {0x10000, 0x10FFFF}};
            const auto& range = ranges[pick(0, 4)];
            auto codePoint = static_cast<std::uint32_t>(pick(range[0], range[1]));
            // A high half directly followed by a low half is a pair, not two lone halves.
            if (afterHigh && codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
                // Left as they were, the two halves would be read back as one four-byte character,
                // and the name would not return with the same bytes.
                codePoint = 'x';
            }
            // Set after the replacement above, so an 'x' ends the run and a low half after it may
            // stand alone.
            afterHigh = codePoint >= 0xD800 && codePoint <= 0xDBFF;
            // Generalised UTF-8: surrogate halves get the three-byte form they are held in.
            if (codePoint < 0x80) {
                out.push_back(static_cast<char>(codePoint));
            } else if (codePoint < 0x800) {
                // U+00E9, for example: the upper bits give 3, so the first byte is 0xC3, and the
                // lower six give 0x29, so the second is 0xA9.
                out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
                out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            } else if (codePoint < 0x10000) {
                // U+D800 becomes ED A0 80 in this way, the form that the other tests write out by
                // hand.
                out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
                out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
                out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            }
        }
        return out;
    };
    const auto number = [&] {
        // The 64 random bits are taken as a signed number, so about half the values are negative
        // and the whole range can occur.
        return static_cast<std::int64_t>(random());
    };

    for (int round = 0; round < 200; ++round) {
        ScheduleData data;
        // About one round in three leaves the default unset, to cover the case that is written as
        // "".
        if (pick(0, 2) != 0) {
            data.defaultTitle = text();
        }
        // Zero is possible both here and for the segments, so empty lists are covered as well.
        for (std::uint64_t i = pick(0, 4); i > 0; --i) {
            std::vector<TimerPtr> timers;
            for (std::uint64_t j = pick(0, 4); j > 0; --j) {
                timers.push_back(segment(text(), number(), number()));
            }
            data.schedules.push_back(schedule(text(), timers));
        }
        const std::string written = writeSchedules(data);
        Result<ScheduleData> read = readSchedules(written);
        ASSERT_TRUE(read.ok()) << read.error().message << "\n" << written;
        ScheduleData expected;
        // What was written without a default comes back as an empty title, so the expectation has
        // to be adjusted before comparing.
        expected.defaultTitle = data.defaultTitle.value_or("");
        EXPECT_EQ(read.value().defaultTitle, expected.defaultTitle);
        // A failure ends the test with the written text shown, since later rounds would probably
        // repeat it.
        ASSERT_EQ(read.value().toMap()["schedules"], data.toMap()["schedules"]) << written;
        ASSERT_EQ(writeSchedules(read.value()), written);
    }
}

} // namespace
