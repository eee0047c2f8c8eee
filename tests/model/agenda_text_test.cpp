/*
 * Checks both directions between a schedule and its plain-text agenda: parseAgenda turns text into
 * planned segments or one error with a line number, and agendaText writes a schedule as
 * tab-separated lines. Two tables drive the parser, one of texts that read and one of texts that
 * fail, and each row becomes a test named by its label. The later tests build schedules from
 * timers on a manual clock, check the written text and feed it back to parseAgenda to show that
 * nothing is lost on the way.
 */
#include "model/agenda_text.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "schedule.h"

// Shows a segment where a comparison fails.
void PrintTo(const PlannedSegment& segment, std::ostream* out) {
    *out << '{' << testing::PrintToString(segment.name) << ", " << segment.minutes << ", "
         << segment.seconds << '}';
}

namespace {

constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();

struct ReadCase {
    const char* label;
    std::string text;
    std::vector<PlannedSegment> segments;
};

// googletest finds this overload through the namespace of its argument, so it has to stay beside
// ReadCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.label;
}

class AgendaReads : public testing::TestWithParam<ReadCase> {};

TEST_P(AgendaReads, TheSegmentsOfEveryLine) {
    const ReadCase& c = GetParam();
    const Result<std::vector<PlannedSegment>> read = parseAgenda(c.text);
    // A failed read ends the test here, so value() is asked only of a result that has one.
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value(), c.segments);
}

// Numbers are kept as typed and not normalised: "-3:75" gives minutes -3 and seconds 75, and
// "0x1F" gives 31. Without a tab the last word is the length, and the name loses its outer spaces
// but keeps the inner ones. With a tab the cells decide, and " Intro " stays as it is.
const ReadCase reads[] = {
    {"TypedLines",
     "Welcome 2:00\nOpening remarks 5\nRoadmap 15:00\nQ&A 10:30",
     {{"Welcome", 2, 0}, {"Opening remarks", 5, 0}, {"Roadmap", 15, 0}, {"Q&A", 10, 30}}},
    {"TypedLinesTrimTheName", "  Opening   remarks   5  \n", {{"Opening   remarks", 5, 0}}},
    {"SpreadsheetRows",
     "Welcome\t2:00\r\nRoadmap\t15\t\t\r\nQuestions\t10\t30\r\n",
     {{"Welcome", 2, 0}, {"Roadmap", 15, 0}, {"Questions", 10, 30}}},
    {"CellsKeepTheirSpaces", " Intro \t 7 \t 5 \n  \t5\n", {{" Intro ", 7, 5}, {"  ", 5, 0}}},
    {"QuotedCellsHoldTabsQuotesAndLineBreaks",
     "\"Q\tA\"\t5:00\n\"Say \"\"hi\"\"\"\t1:00\n\"Two\r\nlines\"\t2\n\"\"\"\"\t3",
     {{"Q\tA", 5, 0}, {"Say \"hi\"", 1, 0}, {"Two\r\nlines", 2, 0}, {"\"", 3, 0}}},
    {"AQuoteThatDoesNotCloseTheCellIsPartOfTheName",
     "Say \"hi\" now\t3:00\n\"Intro\" talk 5\n\"Unclosed\t4",
     {{"Say \"hi\" now", 3, 0}, {"\"Intro\" talk", 5, 0}, {"\"Unclosed", 4, 0}}},
    {"BlankLinesArePassedOver", "\n\nA 1\n   \n\t\t\n\"\"\t\nB 2\n\n", {{"A", 1, 0}, {"B", 2, 0}}},
    {"EveryKindOfLineEnd", "A 1\rB 2\r\nC 3\n", {{"A", 1, 0}, {"B", 2, 0}, {"C", 3, 0}}},
    {"TheEditorsIntegerRule",
     "Warm-up -3:75\nHex\t0x1F\t+07\nSpaced\t\u00A07\u00A0:\u20035\n",
     {{"Warm-up", -3, 75}, {"Hex", 31, 7}, {"Spaced", 7, 5}}},
    {"TheLimitsOfSixtyFourBits",
     "A\t9223372036854775807:-9223372036854775808\nB\t-0x8000000000000000\t0x7fffffffffffffff",
     {{"A", highest, lowest}, {"B", lowest, highest}}},
    {"ALeadingByteOrderMarkIsNotPartOfTheName",
     "\xEF\xBB\xBF"
     "A 1",
     {{"A", 1, 0}}},
    {"NamesInAnyScript",
     "Açılış ıI iİ\t-1:-30\nÖffnung\u00A0der\u00A0Türen\u00A05",
     {{"Açılış ıI iİ", -1, -30}, {"Öffnung\u00A0der\u00A0Türen", 5, 0}}},
    {"NoTextNoSegments", "", {}},
};

// googletest makes the test name from the label, so labels have to be unique within their table
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AgendaReads, testing::ValuesIn(reads),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.label);
                         });

struct FailureCase {
    const char* label;
    std::string text;
    // Compared as a whole, so a change of wording or of the counted line fails the case.
    std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

class AgendaFails : public testing::TestWithParam<FailureCase> {};

TEST_P(AgendaFails, NamingTheLineAndWhy) {
    const FailureCase& c = GetParam();
    const Result<std::vector<PlannedSegment>> read = parseAgenda(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, c.error);
}

const FailureCase failures[] = {
    {"ATypedLineWithoutALength", "A 1\nB 2\nC 3\nIntroduction\nD 4", "Line 4: no length found"},
    {"ACellWithoutALength", "Intro\tsoon", "Line 1: no length found"},
    {"AQuotedNameAlone", "\"Intro 5\"", "Line 1: no length found"},
    {"ALengthAlone", "5:00", "Line 1: no name found"},
    {"AnEmptyNameCell", "\t5:00", "Line 1: no name found"},
    {"DecimalMinutes", "Talk 7.5", "Line 1: the minutes are not a whole number"},
    {"AUnit", "Talk\t7m", "Line 1: the minutes are not a whole number"},
    {"SecondsThatAreNoNumber", "Talk 5:3x", "Line 1: the seconds are not a whole number"},
    {"NoSecondsAfterTheColon", "Talk 5:", "Line 1: the seconds are not a whole number"},
    {"HoursMinutesAndSeconds", "Talk 1:05:00", "Line 1: the seconds are not a whole number"},
    {"AnEmptyMinutesCell", "Talk\t\t30", "Line 1: the minutes are not a whole number"},
    {"MinutesBeyondSixtyFourBits", "Talk\t9223372036854775808",
     "Line 1: the minutes are out of range"},
    {"SecondsBeyondSixtyFourBits", "Talk\t1\t-0x8000000000000001",
     "Line 1: the seconds are out of range"},
    {"MoreCellsThanAPlan", "Talk\t1\t2\tnotes",
     "Line 1: more cells than a name, minutes and seconds"},
    {"LinesInsideQuotesAreCounted", "\"Two\nlines\"\t2\nB\tx\n", "Line 3: no length found"},
    {"CarriageReturnAndLineFeedAreOneLineEnd", "A 1\r\n\r\nB\r\n", "Line 3: no length found"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AgendaFails, testing::ValuesIn(failures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(AgendaText, OneSegmentALineAsTheListShowsItsLength) {
    ManualClock clock;
    Schedule schedule(clock);
    for (const auto& [name, minutes, seconds] :
         {std::tuple{"Welcome", 2, 7}, {"Q&A", 90, 0}, {"Overrun", 1, 75}}) {
        schedule.append(std::make_shared<Timer>(name, minutes, seconds, clock));
    }
    // Only the seconds are padded to two digits, and nothing is carried over: 90 minutes stay
    // 90:00 and 75 seconds stay 1:75.
    EXPECT_EQ(agendaText(schedule), "Welcome\t2:07\nQ&A\t90:00\nOverrun\t1:75\n");
    EXPECT_EQ(agendaText(Schedule(clock)), "");
}

TEST(AgendaText, ACopyPastesBackToTheSamePlans) {
    // Names and lengths that strain the format: a bare tab would split the cell, a bare line break
    // would split the row, and the name "12:30" looks like a length. Negative seconds and both
    // ends of the 64-bit range have to come back unchanged too.
    const std::vector<PlannedSegment> plans = {
        {"Welcome", 5, 7},
        {"Tab\tinside", 90, 0},
        {"\"Quoted\" and \"\"doubled\"\"", 1, 75},
        {"Two\nlines", 0, -5},
        {"Return\r", -3, 5},
        {"  spaces around  ", 0, 0},
        {"12:30", 12, 30},
        {"Açılış ıI iİ", highest, lowest},
        {"\"", lowest, highest},
    };
    ManualClock clock;
    Schedule schedule(clock);
    for (const PlannedSegment& plan : plans) {
        schedule.append(std::make_shared<Timer>(plan.name, plan.minutes, plan.seconds, clock));
    }
    const Result<std::vector<PlannedSegment>> read = parseAgenda(agendaText(schedule));
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value(), plans);
}

TEST(AgendaText, CellsAreQuotedOnlyWhereTheyMustBe) {
    EXPECT_EQ(tableCell("Q&A, <b>notes</b>"), "Q&A, <b>notes</b>");
    EXPECT_EQ(tableCell(""), "");
    // Quotes inside the cell are doubled and the whole is wrapped in one more pair, which is the
    // form the parser undoes.
    EXPECT_EQ(tableCell("Say \"hi\""), "\"Say \"\"hi\"\"\"");
    EXPECT_EQ(tableCell("A\tB"), "\"A\tB\"");
    EXPECT_EQ(tableCell("A\nB"), "\"A\nB\"");
}

} // namespace
