/*
 * Checks how schedule data passes between JSON and memory: fromMap builds schedules on a given
 * clock or returns one error, and toMap writes them back. Tests that expect success go through the
 * helper read, which unwraps the result, while the failure table goes to fromMap directly and
 * compares message and path. What is read is the default title, the titles and the plans, so
 * schedules come out stopped at their first segment whatever the text says of a running state.
 */
#include "model/schedule_data.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "manual_clock.h"

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// Reports a failed read but cannot end the calling test, because the fatal assertions of
// googletest work only in functions that return void. The caller then gets empty data, so it has
// to check the size or use at() before it takes a schedule. The default clock is enough for tests
// that measure no time.
ScheduleData read(const std::string& text, const Clock& clock = steadyClock()) {
    Result<ScheduleData> data = ScheduleData::fromMap(Json::parse(text), clock);
    EXPECT_TRUE(data.ok()) << (data.ok() ? "" : data.error().message);
    return data.ok() ? std::move(data).value() : ScheduleData{};
}

TEST(ScheduleDataTest, ReadsSchedulesInFileOrderAsFreshStoppedSchedules) {
    // Declared before the data because the schedules go on reading this clock after fromMap has
    // returned, so it has to outlive them.
    ManualClock clock;
    // The clock is away from zero before anything is read, so a schedule that counted from the
    // clock's zero would show an hour too much below.
    clock.advance(1h);
    // The members stand in a different order than toMap writes them, with seconds before minutes
    // and timers before title, as reading must not depend on their order. The order of the array
    // elements does count.
    ScheduleData data = read(R"({
        "schedules": [
            {"timers": [{"seconds": 0, "minutes": 5, "name": "Opening"},
                        {"name": "Updates", "minutes": 12, "seconds": 30}],
             "title": "Weekly review"},
            {"title": "Spare", "timers": []}
        ],
        "default": "Weekly review"
    })",
                             clock);
    // Ends the test on a wrong count, since the lines after it index into the vector and take a
    // reference to its first element.
    ASSERT_EQ(data.schedules.size(), 2u);
    EXPECT_EQ(data.defaultTitle, "Weekly review");

    Schedule& first = data.schedules[0];
    EXPECT_EQ(first.title(), "Weekly review");
    ASSERT_EQ(first.timers().size(), 2u);
    EXPECT_EQ(first.timers()[0]->name(), "Opening");
    EXPECT_EQ(first.timers()[0]->minutes(), 5);
    EXPECT_EQ(first.timers()[1]->name(), "Updates");
    EXPECT_EQ(first.timers()[1]->minutes(), 12);
    EXPECT_EQ(first.timers()[1]->seconds(), 30);
    EXPECT_FALSE(first.running());
    EXPECT_EQ(first.currentIndex(), 0);
    EXPECT_EQ(data.schedules[1].title(), "Spare");
    EXPECT_TRUE(data.schedules[1].timers().empty());

    // Everything read runs on the given clock and starts at zero.
    first.start();
    clock.advance(3s);
    EXPECT_EQ(first.stopwatch().elapsed(), 3s);
    EXPECT_EQ(first.timers()[0]->elapsed(), 3s);
    // Only the timer of the current segment runs with the schedule; the next one waits at zero for
    // its turn.
    EXPECT_EQ(first.timers()[1]->elapsed(), 0s);
}

TEST(ScheduleDataTest, DefaultTitleIsNoneOnlyWhenAbsentOrNull) {
    EXPECT_EQ(read(R"({"schedules": []})").defaultTitle, std::nullopt);
    EXPECT_EQ(read(R"({"default": null, "schedules": []})").defaultTitle, std::nullopt);
    // An empty string is a title like any other here, not the absence of one.
    EXPECT_EQ(read(R"({"default": "", "schedules": []})").defaultTitle,
              std::optional<std::string>(""));
}

TEST(ScheduleDataTest, TakesValuesUnchangedAndIgnoresOtherMembers) {
    const ScheduleData data = read(R"({
        "version": 3, "default": "A",
        "schedules": [{"title": "A", "running": true, "currentIndex": 4, "timers": [
            {"name": "", "minutes": -5, "seconds": 75, "stopwatch": 12.5},
            {"name": "x", "minutes": 9223372036854775807, "seconds": -9223372036854775808},
            {"name": "y", "minutes": -0, "seconds": 0}
        ]}]
    })");
    // at() throws when the read failed and left no schedules, which fails the test instead of
    // reading past the end of the vector.
    const Schedule& schedule = data.schedules.at(0);
    // The text says "running": true and "currentIndex": 4, and neither reaches the schedule.
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.currentIndex(), 0);
    EXPECT_EQ(schedule.timers()[0]->name(), "");
    EXPECT_EQ(schedule.timers()[0]->minutes(), -5);
    // Seconds above 59 are not carried into the minutes, nor is the negative minute count refused.
    EXPECT_EQ(schedule.timers()[0]->seconds(), 75);
    EXPECT_EQ(schedule.timers()[1]->minutes(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(schedule.timers()[1]->seconds(), std::numeric_limits<std::int64_t>::min());
    // Written as -0 in the text. An integer has no negative zero, so it also goes back out as 0.
    EXPECT_EQ(schedule.timers()[2]->minutes(), 0);

    // Members that are not part of the file are gone once it is written again.
    EXPECT_EQ(data.toMap(), Json::parse(R"({"default": "A", "schedules": [{"title": "A",
        "timers": [{"name": "", "minutes": -5, "seconds": 75},
                   {"name": "x", "minutes": 9223372036854775807, "seconds": -9223372036854775808},
                   {"name": "y", "minutes": 0, "seconds": 0}]}]})"));
}

TEST(ScheduleDataTest, WritesNoDefaultTitleAsEmptyAndMembersInFileOrder) {
    ManualClock clock;
    ScheduleData data;
    // Comparing the dumped text also fixes the order of the members. A missing default title is
    // written as "", which the reader takes for an empty title and not for none.
    EXPECT_EQ(data.toMap().dump(), R"({"default":"","schedules":[]})");

    Schedule schedule(clock);
    schedule.setTitle("T");
    schedule.append(std::make_shared<Timer>("N", 1, 75, clock));
    // The schedule runs for five seconds before it is written, to show that the running state and
    // the elapsed time stay out of the file and that the plan keeps its 1 and 75.
    schedule.start();
    clock.advance(5s);
    // The schedule is moved into the data, so whatever has to be done to it must come before this
    // line.
    data.schedules.push_back(std::move(schedule));
    data.defaultTitle = "T";
    EXPECT_EQ(data.toMap().dump(), R"({"default":"T","schedules":[{"title":"T","timers":[)"
                                   R"({"name":"N","minutes":1,"seconds":75}]}]})");
}

struct Failure {
    const char* name;
    // Has to be well-formed JSON, because it is parsed before fromMap sees it. A syntax error
    // would throw there, so the faults are in types, missing members and ranges.
    const char* text;
    // Quotes the value as the parser kept it. 9223372036854775808 still fits an unsigned 64-bit
    // integer and is quoted in full, whereas numbers beyond both integer types become floating
    // point and are called just "the number". For the same reason 5e0 is reported as 5.0.
    const char* message;
    // The value the error is about.
    ValuePath path;
};

// The first fault in file order wins. In the last row the second schedule has a number as a
// segment name and the third a number as its title; the name is reported, ahead of the minutes and
// seconds that are missing from the same segment.
class ScheduleDataFailureTest : public testing::TestWithParam<Failure> {};

// The message names the value in words for the user; the path names it as data, which is how the
// file's reader finds its line and column, whatever the words.
TEST_P(ScheduleDataFailureTest, RejectsTheWholeFileNamingWhereItIsWrong) {
    Result<ScheduleData> data = ScheduleData::fromMap(Json::parse(GetParam().text));
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.error().message, GetParam().message);
    // Member names and indices from zero alternate as in the message, so "schedules[1]" goes with
    // {"schedules", 1u}. For a missing member the path ends at the object that lacks it, and at
    // the top level it is empty.
    EXPECT_EQ(data.error().path, GetParam().path);
    // Parsed values do not carry their place in the text, so fromMap leaves the position empty.
    EXPECT_EQ(data.error().position, std::nullopt);
}

// Each case is a whole file; a good schedule comes first where it shows that nothing partial is
// kept.
const Failure failures[] = {
    {"TopLevelArray", R"([])", "at the top level: expected an object, found an array", {}},
    {"SchedulesMissing",
     R"({"default": "A"})",
     R"(at the top level: the member "schedules" is missing)",
     {}},
    {"SchedulesNotArray",
     R"({"schedules": {}})",
     "at schedules: expected an array, found an object",
     {"schedules"}},
    {"ScheduleNotObject",
     R"({"schedules": [{"title": "A", "timers": []}, "B"]})",
     "at schedules[1]: expected an object, found a string",
     {"schedules", 1u}},
    {"DefaultNumber",
     R"({"default": 0, "schedules": []})",
     "at default: expected a string or null, found the integer 0",
     {"default"}},
    {"DefaultFalse",
     R"({"default": false, "schedules": []})",
     "at default: expected a string or null, found false",
     {"default"}},
    {"TitleMissing",
     R"({"schedules": [{"timers": []}]})",
     R"(at schedules[0]: the member "title" is missing)",
     {"schedules", 0u}},
    {"TitleNull",
     R"({"schedules": [{"title": null, "timers": []}]})",
     "at schedules[0].title: expected a string, found null",
     {"schedules", 0u, "title"}},
    {"TimersMissing",
     R"({"schedules": [{"title": "A"}]})",
     R"(at schedules[0]: the member "timers" is missing)",
     {"schedules", 0u}},
    {"TimersNotArray",
     R"({"schedules": [{"title": "A", "timers": "x"}]})",
     "at schedules[0].timers: expected an array, found a string",
     {"schedules", 0u, "timers"}},
    {"SegmentNotObject",
     R"({"schedules": [{"title": "A", "timers": [[]]}]})",
     "at schedules[0].timers[0]: expected an object, found an array",
     {"schedules", 0u, "timers", 0u}},
    {"NameMissing",
     R"({"schedules": [{"title": "A", "timers": [{"minutes": 1, "seconds": 2}]}]})",
     R"(at schedules[0].timers[0]: the member "name" is missing)",
     {"schedules", 0u, "timers", 0u}},
    {"NameNumber",
     R"({"schedules": [{"title": "A", "timers": [{"name": 5, "minutes": 1, "seconds": 2}]}]})",
     "at schedules[0].timers[0].name: expected a string, found the integer 5",
     {"schedules", 0u, "timers", 0u, "name"}},
    {"MinutesMissing",
     R"({"schedules": [{"title": "A", "timers": [{"name": "", "seconds": 2}]}]})",
     R"(at schedules[0].timers[0]: the member "minutes" is missing)",
     {"schedules", 0u, "timers", 0u}},
    {"SecondsMissing",
     R"({"schedules": [{"title": "A", "timers": [{"name": "", "minutes": 2}]}]})",
     R"(at schedules[0].timers[0]: the member "seconds" is missing)",
     {"schedules", 0u, "timers", 0u}},
    {"MinutesWithFraction",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": 1, "seconds": 2},
        {"name": "b", "minutes": 5.0, "seconds": 2}]}]})",
     "at schedules[0].timers[1].minutes: expected an integer without fraction or exponent, "
     "found the number 5.0",
     {"schedules", 0u, "timers", 1u, "minutes"}},
    {"SecondsWithExponent",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": 1, "seconds": 5e0}]}]})",
     "at schedules[0].timers[0].seconds: expected an integer without fraction or exponent, "
     "found the number 5.0",
     {"schedules", 0u, "timers", 0u, "seconds"}},
    {"MinutesString",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": "5", "seconds": 0}]}]})",
     "at schedules[0].timers[0].minutes: expected an integer, found a string",
     {"schedules", 0u, "timers", 0u, "minutes"}},
    {"MinutesTrue",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": true, "seconds": 0}]}]})",
     "at schedules[0].timers[0].minutes: expected an integer, found true",
     {"schedules", 0u, "timers", 0u, "minutes"}},
    {"MinutesJustAboveInt64",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": 9223372036854775808, "seconds": 0}]}]})",
     "at schedules[0].timers[0].minutes: 9223372036854775808 is out of the signed 64-bit range",
     {"schedules", 0u, "timers", 0u, "minutes"}},
    {"SecondsBelowInt64",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": 0, "seconds": -9223372036854775809}]}]})",
     "at schedules[0].timers[0].seconds: the number is out of the signed 64-bit range",
     {"schedules", 0u, "timers", 0u, "seconds"}},
    {"SecondsBeyondUint64",
     R"({"schedules": [{"title": "A", "timers": [
        {"name": "a", "minutes": 0, "seconds": 18446744073709551616}]}]})",
     "at schedules[0].timers[0].seconds: the number is out of the signed 64-bit range",
     {"schedules", 0u, "timers", 0u, "seconds"}},
    {"SecondDefectReportedFirstInFileOrder",
     R"({"schedules": [
        {"title": "A", "timers": [{"name": "a", "minutes": 0, "seconds": 0}]},
        {"title": "B", "timers": [{"name": 1}]},
        {"title": 2, "timers": []}]})",
     "at schedules[1].timers[0].name: expected a string, found the integer 1",
     {"schedules", 1u, "timers", 0u, "name"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleDataFailureTest, testing::ValuesIn(failures),
                         [](const testing::TestParamInfo<Failure>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
