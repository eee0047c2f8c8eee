/*
 * Checks the two ways a duration is written as minutes and seconds: minutesSeconds shows its size
 * alone, while signedMinutesSeconds puts a minus before a duration of at least one whole second
 * below zero. Each row gives a count of microseconds with both expected texts.
 */
#include "model/duration_text.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

struct DurationTextCase {
    const char* label;
    std::int64_t micros;
    std::string unsignedText;
    std::string signedText;
};

class DurationText : public testing::TestWithParam<DurationTextCase> {};

TEST_P(DurationText, ShowsTheWholeMinutesAndTheSeconds) {
    const DurationTextCase& c = GetParam();
    EXPECT_EQ(minutesSeconds(Duration{c.micros}), c.unsignedText);
    EXPECT_EQ(signedMinutesSeconds(Duration{c.micros}), c.signedText);
}

// The longest duration is 9223372036854 whole seconds, which is 153722867280 minutes and 54
// seconds. The shortest has the same text apart from the sign, but its positive counterpart does
// not fit in 64 bits, so negating it before dividing would overflow.
const DurationTextCase cases[] = {
    {"Zero", 0, "00:00", "00:00"},
    {"FiveMinutesNineSeconds", 309'000'000, "05:09", "05:09"},
    {"FractionsAreCutNotRounded", 65'900'000, "01:05", "01:05"},
    {"LastMomentOfTheHour", 3'599'999'000, "59:59", "59:59"},
    // Hours stay in the minutes, as the segment list shows a planned length.
    {"AnHour", 3'600'000'000, "60:00", "60:00"},
    {"AnHourAndFiveMinutes", 3'900'000'000, "65:00", "65:00"},
    {"SeventyFiveMinutes", 4'500'000'000, "75:00", "75:00"},
    {"LastMomentBeforeAHundredMinutes", 5'999'999'999, "99:59", "99:59"},
    {"ThreeDigits", 59'999'000'000, "999:59", "999:59"},
    {"NegativeShowsItsSize", -90'000'000, "01:30", "-01:30"},
    {"NegativeSeventyFiveMinutes", -4'500'000'000, "75:00", "-75:00"},
    {"ExactlyMinusOneSecond", -1'000'000, "00:01", "-00:01"},
    // Under a second below zero there is no whole second to show a sign for.
    {"JustShortOfMinusOneSecond", -999'999, "00:00", "00:00"},
    {"LongestDuration", std::numeric_limits<std::int64_t>::max(), "153722867280:54",
     "153722867280:54"},
    {"ShortestDuration", std::numeric_limits<std::int64_t>::min(), "153722867280:54",
     "-153722867280:54"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DurationText, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<DurationTextCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
