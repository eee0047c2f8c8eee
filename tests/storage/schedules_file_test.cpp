#include "storage/schedules_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "process_locale.h"
#include "storage/json/json_reader.h"
#include "storage/json/json_writer.h"

using Json = nlohmann::ordered_json;

namespace {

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
        return map.error();
    }
    return ScheduleData::fromMap(map.value());
}

// Reads `text` both ways, expects the same outcome, and gives it.
Result<ScheduleData> readSchedules(std::string_view text) {
    Result<ScheduleData> direct = readSchedulesText(text);
    Result<ScheduleData> byMap = readByMap(text);
    EXPECT_EQ(direct.ok(), byMap.ok()) << text;
    if (direct.ok() && byMap.ok()) {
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
    EXPECT_EQ(direct, writeJsonText(data.toMap()));
    return direct;
}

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
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    ScheduleData data;
    data.defaultTitle = "Weekly review";
    data.schedules.push_back(
        schedule("Weekly review", {segment("Opening", 5, 0), segment("Updates", 12, 30)}));
    data.schedules.push_back(schedule("Spare", {}));
    data.schedules.push_back(
        schedule("", {segment("Quote \" backslash \\ slash / tab \t", 1, 75),
                      segment(std::string("\b\f\n\r\x01\x1b\x1f\x7f"), -5, -1),
                      segment("Ünïcödé 日本語 😀", most, least), segment("", 0, 0)}));
    // Lone surrogate halves, held in their three-byte form.
    data.schedules.push_back(
        schedule("\xED\xA0\x80 and \xED\xBF\xBF", {segment("\xED\xBF\xBF\xED\xA0\x80", 0, 0)}));

    const std::string golden = fixture("schedules_golden.json");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(writeSchedules(data), golden);

    Result<ScheduleData> read = readSchedules(golden);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value().toMap(), data.toMap());
    EXPECT_EQ(writeSchedules(read.value()), golden);
}

TEST(SchedulesFileTest, WritesAnEmptyFileWithAnEmptyDefaultAndReadsItAsEmptyNotNone) {
    const std::string text = writeSchedules(ScheduleData{});
    EXPECT_EQ(text, "{\n    \"default\": \"\",\n    \"schedules\": []\n}");

    Result<ScheduleData> read = readSchedules(text);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().defaultTitle, std::optional<std::string>(""));
    EXPECT_TRUE(read.value().schedules.empty());
}

TEST(SchedulesFileTest, AnyLayoutReadsAndIsWrittenBackInTheFileLayout) {
    Result<ScheduleData> read = readSchedules(
        "\xEF\xBB\xBF\r\n{\"schedules\":[{\"timers\":[{\"seconds\":0,\"name\":\"a\\/b\\u00e9\","
        "\"minutes\":1.5,\"minutes\":2}],\"title\":\"T\",\"extra\":[1e999,{}]}],\"default\":null}");
    ASSERT_TRUE(read.ok()) << read.error().message;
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
    for (const std::string_view text : texts) {
        // The helper compares the two readings itself.
        ignoreResult(readSchedules(text));
    }
}

// Errors about the data give the line and column of the value they are about, then its path: in
// the message, and as data.
TEST(SchedulesFileTest, DataErrorsGiveTheLineAndColumnThenThePath) {
    struct Case {
        std::string_view text;
        std::string_view error;
        TextPosition position;
        std::optional<ValuePath> path;
    };
    const Case cases[] = {
        {"{\n    \"schedules\": [\n        {\"title\": \"A\", \"timers\": [\n"
         "            {\"name\": \"x\", \"minutes\": \"5\", \"seconds\": 0}]}]}",
         "line 4, column 38: at schedules[0].timers[0].minutes: expected an integer, found a "
         "string",
         {4, 38},
         ValuePath{"schedules", 0u, "timers", 0u, "minutes"}},
        {"{\"schedules\": [{\"title\": \"A\", \"timers\": []},\n  {\"timers\": []}]}",
         "line 2, column 3: at schedules[1]: the member \"title\" is missing",
         {2, 3},
         ValuePath{"schedules", 1u}},
        {"{\"schedules\": [{\"title\": \"A\", \"timers\": [\n"
         "  {\"name\": \"x\", \"minutes\": 9223372036854775808, \"seconds\": 0}]}]}",
         "line 2, column 28: at schedules[0].timers[0].minutes: 9223372036854775808 is out of "
         "the signed 64-bit range",
         {2, 28},
         ValuePath{"schedules", 0u, "timers", 0u, "minutes"}},
        // A key given twice: the value read is the last one, and that is the one named.
        {"{\"default\": \"A\", \"schedules\": [],\n \"default\": 7}",
         "line 2, column 13: at default: expected a string or null, found the integer 7",
         {2, 13},
         ValuePath{"default"}},
        {"\xEF\xBB\xBF\n  [1]",
         "line 2, column 3: at the top level: expected an object, found an "
         "array",
         {2, 3},
         ValuePath{}},
        // Keys spelt with escapes on the way to the value are matched as they read.
        {"{\"sch\\u0065dules\": [{\"title\": \"A\",\n  \"t\\u0069mers\": [{\"name\": 5, "
         "\"minutes\": 1, \"seconds\": 0}]}]}",
         "line 2, column 28: at schedules[0].timers[0].name: expected a string, found the "
         "integer 5",
         {2, 28},
         ValuePath{"schedules", 0u, "timers", 0u, "name"}},
        // Errors of the text itself had their place already, and are about no value.
        {"{\"schedules\": [}",
         "line 1, column 16: expected a value, found '}'",
         {1, 16},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<ScheduleData> read = readSchedules(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, c.error);
        EXPECT_EQ(read.error().position, c.position);
        EXPECT_EQ(read.error().path, c.path);
        Result<std::optional<Schedule>> alone = readDefaultScheduleText(c.text);
        ASSERT_FALSE(alone.ok());
        EXPECT_EQ(alone.error().position, c.position);
        EXPECT_EQ(alone.error().path, c.path);
    }
}

// A decimal comma in the process's locale changes neither how numbers are read nor how an error
// names them, and the golden file still comes back byte for byte.
TEST(SchedulesFileTest, NumbersMeanTheSameInALocaleWithADecimalComma) {
    const ProcessLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << ProcessLocale::missing("de_DE.UTF-8");
    const std::string_view cases[][2] = {
        {"{\"schedules\": [{\"title\": \"A\", \"timers\": [{\"name\": \"x\", \"minutes\": 2.5}]}]}",
         "line 1, column 67: at schedules[0].timers[0].minutes: expected an integer without "
         "fraction or exponent, found the number 2.5"},
        {"{\"schedules\": [{\"title\": \"A\", \"timers\": [{\"name\": \"x\", \"minutes\": "
         "-1.25e3}]}]}",
         "line 1, column 67: at schedules[0].timers[0].minutes: expected an integer without "
         "fraction or exponent, found the number -1250.0"},
    };
    for (const auto& [text, error] : cases) {
        Result<ScheduleData> read = readSchedules(text);
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_EQ(read.error().message, error) << text;
    }

    const std::string golden = fixture("schedules_golden.json");
    Result<ScheduleData> read = readSchedules(golden);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(writeSchedules(read.value()), golden);
}

// The default schedule the way start-up found it before it had a reader of its own: the whole
// file read, then the first schedule with the default title.
Result<std::optional<Schedule>> defaultByFullRead(std::string_view text) {
    Result<ScheduleData> data = readSchedulesText(text);
    if (!data) {
        return data.error();
    }
    if (const std::optional<std::string>& title = data.value().defaultTitle) {
        for (Schedule& schedule : data.value().schedules) {
            if (schedule.title() == *title) {
                return std::optional<Schedule>(std::move(schedule));
            }
        }
    }
    return std::optional<Schedule>();
}

// The default schedule read alone, expected to be the one the full read finds, with the same
// title and segments byte for byte, or the same error.
Result<std::optional<Schedule>> readDefault(std::string_view text) {
    Result<std::optional<Schedule>> alone = readDefaultScheduleText(text);
    Result<std::optional<Schedule>> full = defaultByFullRead(text);
    EXPECT_EQ(alone.ok(), full.ok()) << text;
    if (alone.ok() && full.ok()) {
        EXPECT_EQ(alone.value().has_value(), full.value().has_value()) << text;
        if (alone.value() && full.value()) {
            EXPECT_EQ(alone.value()->toMap(), full.value()->toMap()) << text;
        }
    } else if (!alone.ok() && !full.ok()) {
        EXPECT_EQ(alone.error().message, full.error().message) << text;
    }
    return alone;
}

// Which schedule the default read found, told by its segments' names: "a1 a2", "(none)", or
// "(error)".
std::string picked(const Result<std::optional<Schedule>>& read) {
    if (!read) {
        return "(error)";
    }
    if (!read.value()) {
        return "(none)";
    }
    std::string names;
    for (const TimerPtr& timer : read.value()->timers()) {
        names += (names.empty() ? "" : " ") + timer->name();
    }
    return names;
}

// Every schedule in these files has its own segment names, so the names tell which one was found.
TEST(SchedulesFileTest, ReadsTheDefaultScheduleAloneAsTheFullReadFindsIt) {
    struct Case {
        std::string_view name;
        std::string text;
        std::string_view picked;
    };
    const Case cases[] = {
        {"default first",
         R"({"default": "A", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": 2},
            {"name": "a2", "minutes": -3, "seconds": 75}]},
            {"title": "B", "timers": [{"name": "b1", "minutes": 1, "seconds": 2}]}]})",
         "a1 a2"},
        {"default last",
         R"({"default": "C", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": 2}]}, {"title": "B", "timers": []},
            {"title": "C", "timers": [{"name": "c1", "minutes": 9223372036854775807,
             "seconds": -9223372036854775808}]}]})",
         "c1"},
        {"no schedule of the default title",
         R"({"default": "Z", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": 2}]}]})",
         "(none)"},
        {"titles compared exactly",
         R"({"default": "a", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": 2}]}, {"title": "a ", "timers": []}]})",
         "(none)"},
        {"no default",
         R"({"schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": 2}]}]})",
         "(none)"},
        {"null default",
         R"({"default": null, "schedules": [{"title": "", "timers": [
            {"name": "e1", "minutes": 1, "seconds": 2}]}]})",
         "(none)"},
        {"empty default and empty title",
         R"({"default": "", "schedules": [{"title": "A", "timers": []}, {"title": "", "timers": [
            {"name": "e1", "minutes": 1, "seconds": 2}]}]})",
         "e1"},
        {"no schedules", R"({"default": "A", "schedules": []})", "(none)"},
        {"duplicate titles: the first",
         R"({"default": "A", "schedules": [{"title": "B", "timers": []},
            {"title": "A", "timers": [{"name": "first", "minutes": 1, "seconds": 2}]},
            {"title": "A", "timers": [{"name": "second", "minutes": 1, "seconds": 2}]}]})",
         "first"},
        {"default after the schedules",
         R"({"schedules": [{"title": "A", "timers": [{"name": "a1", "minutes": 1, "seconds": 2}]},
            {"timers": [{"seconds": 2, "minutes": 1, "name": "b1"}], "title": "B"}],
            "default": "B"})",
         "b1"},
        {"title after the segments",
         R"({"default": "B", "schedules": [{"timers": [{"name": "a1", "minutes": 1, "seconds": 2}],
            "title": "A"},
            {"timers": [{"name": "b1", "minutes": 1, "seconds": 2}], "title": "B"}]})",
         "b1"},
        {"escapes spell the same title",
         R"({"default": "Caf\u00e9 \"x\"\t\/", "schedules": [{"title": "Caf\u00e9", "timers": []},
            {"title": "Café \u0022x\"\u0009/", "timers": [{"name": "q\\1\n", "minutes": 0,
             "seconds": 0}]}]})",
         "q\\1\n"},
        {"a surrogate pair and its character",
         "{\"default\": \"\\ud83d\\ude00\", \"schedules\": [{\"title\": \"\xF0\x9F\x98\x80\", "
         "\"timers\": [{\"name\": \"smile\", \"minutes\": 1, \"seconds\": 2}]}]}",
         "smile"},
        {"lone surrogates",
         R"({"default": "\ud800", "schedules": [{"title": "\udbff", "timers": []},
            {"title": "\ud800", "timers": [
             {"name": "\uDC00\ud83d", "minutes": 1, "seconds": 2}]}]})",
         "\xED\xB0\x80\xED\xA0\xBD"},
        {"a lone surrogate is not its replacement character",
         "{\"default\": \"\\ud800\", \"schedules\": [{\"title\": \"\xEF\xBF\xBD\", \"timers\": "
         "[]}]}",
         "(none)"},
        {"byte-order mark and other layout",
         "\xEF\xBB\xBF\r\n{\"default\":\"A\",\"schedules\":[{\"title\":\"A\",\"timers\":[{\"name\":"
         "\"a1\",\"minutes\":1,\"seconds\":2}]}]}\n\n",
         "a1"},
        // Read the general way, where the later of two keys counts and other members are ignored.
        {"default given twice",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [{"name": "b1", "minutes": 1, "seconds": 2}]}],
            "default": "B"})",
         "b1"},
        {"schedules given twice",
         R"({"default": "A", "schedules": [{"title": "A", "timers": [
            {"name": "old", "minutes": 1, "seconds": 2}]}],
            "schedules": [{"title": "A", "timers": [
             {"name": "new", "minutes": 1, "seconds": 2}]}]})",
         "new"},
        {"title given twice",
         R"({"default": "B", "schedules": [{"title": "B", "title": "A", "timers": []},
            {"title": "A", "title": "B", "timers": [
             {"name": "b1", "minutes": 1, "seconds": 2}]}]})",
         "b1"},
        {"minutes given twice",
         R"({"default": "A", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1.5, "seconds": 2, "minutes": 7}]}]})",
         "a1"},
        {"an extra member in another schedule",
         R"({"default": "A", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": 2}]},
            {"title": "B", "timers": [{"name": "b1", "minutes": 1, "seconds": 2, "note": [1e999]}],
             "running": true}], "version": 2})",
         "a1"},
        // Damage in a schedule other than the default fails the whole file, as the full read does.
        {"a string for minutes after the default",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [{"name": "b1", "minutes": "5", "seconds": 2}]}]})",
         "(error)"},
        {"a fraction for seconds before the default",
         R"({"default": "B", "schedules": [
            {"title": "A", "timers": [{"name": "a1", "minutes": 1, "seconds": 2.0}]},
            {"title": "B", "timers": []}]})",
         "(error)"},
        {"minutes out of range",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [
             {"name": "b1", "minutes": 9223372036854775808, "seconds": 2}]}]})",
         "(error)"},
        {"a number for a title",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": 7, "timers": []}]})",
         "(error)"},
        {"a schedule that is not an object",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []}, null]})", "(error)"},
        {"segments that are not an array",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": {}}]})",
         "(error)"},
        {"a missing seconds",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [{"name": "b1", "minutes": 1}]}]})",
         "(error)"},
        {"a missing title",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []}, {"timers": []}]})",
         "(error)"},
        {"a missing timers",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []}, {"title": "B"}]})",
         "(error)"},
        {"a default of the wrong kind after the schedules",
         R"({"schedules": [{"title": "A", "timers": []}], "default": ["A"]})", "(error)"},
        {"no schedules member", R"({"default": "A"})", "(error)"},
        {"a trailing comma after the default",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [{"name": "b1", "minutes": 1, "seconds": 2},]}]})",
         "(error)"},
        {"a bad escape after the default",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [{"name": "b\x", "minutes": 1, "seconds": 2}]}]})",
         "(error)"},
        {"a control character after the default",
         "{\"default\": \"A\", \"schedules\": [{\"title\": \"A\", \"timers\": []},\n"
         "    {\"title\": \"B\tC\", \"timers\": []}]}",
         "(error)"},
        {"a leading zero after the default",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [{"name": "b1", "minutes": 01, "seconds": 2}]}]})",
         "(error)"},
        {"cut short after the default",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []}, {"title": "B", "tim)",
         "(error)"},
        {"text after the file",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []}]} {})", "(error)"},
        {"not UTF-8 after the default",
         "{\"default\": \"A\", \"schedules\": [{\"title\": \"A\", \"timers\": []},\n"
         "    {\"title\": \"Caf\xE9\", \"timers\": []}]}",
         "(error)"},
        {"nested too deep after the default",
         R"({"default": "A", "schedules": [{"title": "A", "timers": []},
            {"title": "B", "timers": [], "extra": )" +
             std::string(600, '[') + std::string(600, ']') + "}]}",
         "(error)"},
        {"damage in the default itself",
         R"({"default": "A", "schedules": [{"title": "A", "timers": [
            {"name": "a1", "minutes": 1, "seconds": null}]}]})",
         "(error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picked(readDefault(c.text)), c.picked);
    }
}

// A file in the shape the program writes is read without a check of its encoding first; a byte
// that is not UTF-8 must still be the error, with its line and column, wherever it lies: in a
// title, a name, a key, a number, the indentation, or after the end.
TEST(SchedulesFileTest, AByteThatIsNotUtf8IsTheErrorWhereverItLies) {
    ScheduleData data;
    data.defaultTitle = "Café";
    data.schedules.push_back(
        schedule("Café", {segment("日本 \"quoted\"", 5, 30), segment("😀", -1, 120)}));
    const std::string written = writeSchedules(data);
    ASSERT_TRUE(readSchedulesText(written).ok());
    for (std::size_t at = 0; at <= written.size(); ++at) {
        if (at < written.size() && (static_cast<unsigned char>(written[at]) & 0xC0) == 0x80) {
            continue;
        }
        const std::string damaged = written.substr(0, at) + "\xFF" + written.substr(at);
        const std::string_view before(written.data(), at);
        const std::size_t lineStart =
            before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        std::size_t column = 1;
        for (const char c : before.substr(lineStart)) {
            column += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        const std::string expected =
            "line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) +
            ", column " + std::to_string(column) +
            ": the byte 0xFF does not begin a valid UTF-8 sequence; the file must be UTF-8 text";
        SCOPED_TRACE(at);
        const Result<ScheduleData> read = readSchedules(damaged);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, expected);
        const Result<std::optional<Schedule>> alone = readDefault(damaged);
        ASSERT_FALSE(alone.ok());
        EXPECT_EQ(alone.error().message, expected);
    }
}

// A lone surrogate half, which the file holds in the three-byte form that UTF-8 gives the code
// points around it. No codec makes these bytes, so they are written out, with the escape that the
// file gives the half.
struct LoneHalf {
    std::string_view bytes;
    std::string_view escape;
};
constexpr LoneHalf highHalves[] = {
    {"\xED\xA0\x80", "\\ud800"}, {"\xED\xA8\xBF", "\\uda3f"}, {"\xED\xAF\xBF", "\\udbff"}};
constexpr LoneHalf lowHalves[] = {
    {"\xED\xB0\x80", "\\udc00"}, {"\xED\xBA\x81", "\\ude81"}, {"\xED\xBF\xBF", "\\udfff"}};

// Random schedules with names from every part of Unicode, lone surrogates included, survive a
// write and a read unchanged, a second write gives the same bytes, and the default schedule read
// alone is the one the full read finds. The names are made without the program's own UTF-8 code
// (the toolkit's codec, and fixed bytes for the lone halves), and the written text is checked
// with the toolkit's decoder, so that a fault the writer and the reader share still shows.
TEST(SchedulesFileTest, RandomSchedulesRoundTrip) {
    std::mt19937_64 random(20240611);
    const auto pick = [&](std::uint64_t low, std::uint64_t high) {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
    };
    std::vector<std::string_view> escapes;
    const auto text = [&] {
        std::string out;
        bool afterHigh = false;
        for (std::uint64_t length = pick(0, 12); length > 0; --length) {
            // Every length of UTF-8, with the ends of each range, and the lone halves.
            static constexpr char32_t ranges[][2] = {{0x00, 0x7F},
                                                     {0x80, 0x7FF},
                                                     {0x800, 0xD7FF},
                                                     {0xE000, 0xFFFF},
                                                     {0x10000, 0x10FFFF}};
            const std::uint64_t kind = pick(0, 6);
            if (kind >= 5) {
                // A high half directly followed by a low half is a pair, not two lone halves.
                const bool high = kind == 5 || afterHigh;
                const LoneHalf& half = high ? highHalves[pick(0, 2)] : lowHalves[pick(0, 2)];
                out += half.bytes;
                escapes.push_back(half.escape);
                afterHigh = high;
                continue;
            }
            const auto& range = ranges[kind];
            const auto codePoint = static_cast<char32_t>(
                pick(0, 7) == 0 ? range[pick(0, 1)] : pick(range[0], range[1]));
            out += QString::fromUcs4(&codePoint, 1).toStdString();
            afterHigh = false;
        }
        return out;
    };
    const auto number = [&] {
        return static_cast<std::int64_t>(random());
    };

    for (int round = 0; round < 200; ++round) {
        ScheduleData data;
        for (std::uint64_t i = pick(0, 4); i > 0; --i) {
            std::vector<TimerPtr> timers;
            for (std::uint64_t j = pick(0, 4); j > 0; --j) {
                timers.push_back(segment(text(), number(), number()));
            }
            data.schedules.push_back(schedule(text(), timers));
        }
        // Mostly a default that some schedule has, so that reading it alone finds one.
        if (!data.schedules.empty() && pick(0, 3) != 0) {
            data.defaultTitle = data.schedules[pick(0, data.schedules.size() - 1)].title();
        } else if (pick(0, 2) != 0) {
            data.defaultTitle = text();
        }
        const std::string written = writeSchedules(data);
        EXPECT_EQ(QString::fromUtf8(written).toStdString(), written) << "not UTF-8: " << written;
        for (const std::string_view escape : escapes) {
            EXPECT_NE(written.find(escape), std::string::npos) << escape << " in " << written;
        }
        escapes.clear();
        Result<ScheduleData> read = readSchedules(written);
        ASSERT_TRUE(read.ok()) << read.error().message << "\n" << written;
        ScheduleData expected;
        expected.defaultTitle = data.defaultTitle.value_or("");
        EXPECT_EQ(read.value().defaultTitle, expected.defaultTitle);
        ASSERT_EQ(read.value().toMap()["schedules"], data.toMap()["schedules"]) << written;
        ASSERT_EQ(writeSchedules(read.value()), written);
        ASSERT_TRUE(readDefault(written).ok());
    }
}

} // namespace
