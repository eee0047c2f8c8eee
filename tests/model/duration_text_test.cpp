/*
 * Checks the mm:ss text of a duration, with and without a sign, by running one table of
 * microsecond counts through both functions. Whole hours are dropped and fractions of a second are
 * cut toward zero.
 */
#include "duration_text.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

// The label becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
struct DurationTextCase {
    const char* label;
    std::int64_t micros;
    std::string unsignedText;
    std::string signedText;
};

class DurationText : public testing::TestWithParam<DurationTextCase> {};

TEST_P(DurationText, ShowsMinutesAndSecondsWithinTheHour) {
    const DurationTextCase& c = GetParam();
    EXPECT_EQ(minutesSeconds(Duration{c.micros}), c.unsignedText);
    EXPECT_EQ(signedMinutesSeconds(Duration{c.micros}), c.signedText);
}

// 3665 s is 1 h 1 min 5 s and shows 01:05. The longest duration is 9223372036854 whole seconds,
// which leaves 54 after whole hours are taken out. The shortest has no positive counterpart in 64
// bits, so simply negating it would overflow.
const DurationTextCase cases[] = {
    {"Zero", 0, "00:00", "00:00"},
    {"FiveMinutes", 300'000'000, "05:00", "05:00"},
    {"FractionsAreCutNotRounded", 65'900'000, "01:05", "01:05"},
    {"LastMomentOfTheHour", 3'599'999'000, "59:59", "59:59"},
    {"AnHourShowsNothing", 3'600'000'000, "00:00", "00:00"},
    {"WholeHoursDropOut", 3'665'000'000, "01:05", "01:05"},
    {"NegativeShowsItsSize", -90'000'000, "01:30", "-01:30"},
    {"ExactlyMinusOneSecond", -1'000'000, "00:01", "-00:01"},
    // Under a second below zero there is no whole second to show a sign for.
    {"JustShortOfMinusOneSecond", -999'999, "00:00", "00:00"},
    {"NegativeWholeHoursDropOut", -3'665'000'000, "01:05", "-01:05"},
    {"LongestDuration", std::numeric_limits<std::int64_t>::max(), "00:54", "00:54"},
    {"ShortestDuration", std::numeric_limits<std::int64_t>::min(), "00:54", "-00:54"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DurationText, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<DurationTextCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
