/*
 * Checks the progress reading worked out from a schedule and the time left in its current segment:
 * a fraction, a colour level and an overtime flag, or no reading. A table gives a plan, a running
 * time and the expected reading, and one parameterised test plays each row through a real Schedule
 * and Timer on a manual clock. A separate test covers schedules without a current segment.
 */
#include "model/segment_progress.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "schedule.h"

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t longest = std::numeric_limits<std::int64_t>::max();
// The longest length there is, in whole seconds.
constexpr std::int64_t longestSeconds = longest / 1'000'000;

// The rows put the edges of the levels at fractions, not at seconds: 0.1 is still green, 29/300
// yellow, 0.05 still yellow and 14/300 red. The longest plan is red with a vast number of seconds
// left, because its fraction is tiny.
struct ProgressCase {
    const char* label;
    std::int64_t minutes;
    std::int64_t seconds;
    Duration run;
    // Empty when no reading is expected, as for a plan that adds up to zero seconds and would be a
    // zero divisor.
    std::optional<SegmentProgress> expected;
};

// A single segment run for `run`; the fractions are whole seconds left over planned seconds.
const ProgressCase cases[] = {
    {"JustStartedIsFullAndGreen", 5, 0, 0s, SegmentProgress{1.0, ProgressLevel::Green, false}},
    {"HalfASecondInTheWholeSecondsLeftAreOneFewer", 5, 0, 500ms,
     SegmentProgress{299.0 / 300, ProgressLevel::Green, false}},
    {"ThirtySecondsLeftOfFiveMinutesIsStillGreen", 5, 0, 270s,
     SegmentProgress{0.1, ProgressLevel::Green, false}},
    {"TwentyNineSecondsLeftIsYellow", 5, 0, 271s,
     SegmentProgress{29.0 / 300, ProgressLevel::Yellow, false}},
    {"FifteenSecondsLeftIsStillYellow", 5, 0, 285s,
     SegmentProgress{0.05, ProgressLevel::Yellow, false}},
    {"FourteenSecondsLeftIsRed", 5, 0, 286s,
     SegmentProgress{14.0 / 300, ProgressLevel::Red, false}},
    {"TheLastPartOfASecondIsNotYetOvertime", 5, 0, 300s + 999ms,
     SegmentProgress{0.0, ProgressLevel::Red, false}},
    {"AWholeSecondPastThePlanIsOvertime", 5, 0, 301s,
     SegmentProgress{-1.0 / 300, ProgressLevel::Red, true}},
    {"SecondsAboveFiftyNineCount", 1, 75, 0s, SegmentProgress{1.0, ProgressLevel::Green, false}},
    {"ANegativePlanIsOvertimeFromTheStart", 0, -5, 0s,
     SegmentProgress{1.0, ProgressLevel::Red, true}},
    {"AZeroLengthPlanHasNoReading", 0, 0, 10s, std::nullopt},
    {"MinutesAndSecondsThatCancelOutHaveNoReading", 1, -60, 0s, std::nullopt},
    // Its length in microseconds is clamped to the longest there is; its plan in seconds is not.
    {"TheLongestPlanCountsWithoutOverflow", longest, longest, 0s,
     SegmentProgress{static_cast<double>(longestSeconds) / (static_cast<double>(longest) * 61),
                     ProgressLevel::Red, false}},
};

class SegmentProgressOf : public testing::TestWithParam<ProgressCase> {};

// The time left is cut to whole seconds towards zero before it is divided. After 300.999 s of a
// 300 s plan, -0.999 s becomes 0 and is not overtime; after 301 s it is -1/300 and is.
TEST_P(SegmentProgressOf, OneRunningSegment) {
    const ProgressCase& c = GetParam();
    ManualClock clock;
    Schedule schedule(clock);
    schedule.append(std::make_shared<Timer>("Talk", c.minutes, c.seconds, clock));
    schedule.start();
    clock.advance(c.run);
    const std::optional<SegmentProgress> reading =
        segmentProgress(schedule, schedule.timeLeftCurrentSegment());
    // Stops the test on a mismatch, so the expected reading is known to be there when it is read
    // below.
    ASSERT_EQ(reading.has_value(), c.expected.has_value());
    if (reading) {
        EXPECT_DOUBLE_EQ(reading->fraction, c.expected->fraction);
        EXPECT_EQ(reading->level, c.expected->level);
        EXPECT_EQ(reading->overtime, c.expected->overtime);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentProgressOf, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ProgressCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(SegmentProgress, WithoutACurrentSegmentThereIsNoReading) {
    ManualClock clock;
    Schedule schedule(clock);
    schedule.start();
    EXPECT_FALSE(segmentProgress(schedule, schedule.timeLeftCurrentSegment()).has_value())
        << "an empty schedule";
    schedule.append(std::make_shared<Timer>("Talk", 5, 0, clock));
    schedule.advance();
    // Leaves the index at 0 with no segment behind it, which must give no reading, as in a
    // schedule that was empty from the start.
    schedule.remove(0);
    EXPECT_FALSE(segmentProgress(schedule, schedule.timeLeftCurrentSegment()).has_value())
        << "the current segment was removed";
}

} // namespace
