/*
 * Checks what a forecast says of a schedule: whether it has started, and how much is left, which
 * is the rest of the current segment plus the planned lengths after it. Each row builds a schedule
 * on a manual clock, lets its own function start, advance, pause or edit it, and then compares the
 * forecast. Separate tests cover a schedule without segments, the finish time at the 64-bit limits
 * and the rounding of that time to a minute that does not waver.
 */
#include "model/forecast.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "schedule.h"

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t longest = std::numeric_limits<std::int64_t>::max();

struct ForecastCase {
    const char* label;
    std::vector<std::pair<std::int64_t, std::int64_t>> plan; // minutes and seconds
    // What happens to the schedule before the forecast is asked for.
    std::function<void(Schedule&, ManualClock&)> run;
    // Stays true through a pause and past the last segment; a reset while stopped makes it false
    // again.
    bool started;
    Duration left;
};

void PrintTo(const ForecastCase& c, std::ostream* out) {
    *out << c.label;
}

class Forecasts : public testing::TestWithParam<ForecastCase> {};

TEST_P(Forecasts, LeftOfTheCurrentSegmentAndThePlanAfterIt) {
    const ForecastCase& c = GetParam();
    ManualClock clock;
    Schedule schedule(clock);
    for (const auto& [minutes, seconds] : c.plan) {
        schedule.append(std::make_shared<Timer>("Segment", minutes, seconds, clock));
    }
    // Runs after the segments are appended, since the functions in the table start the schedule
    // and move through them.
    c.run(schedule, clock);
    // The clock stands still from here on, so the time left that is passed in and the state of the
    // schedule belong to the same instant.
    const std::optional<Forecast> read = forecast(schedule, schedule.timeLeftCurrentSegment());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->started, c.started);
    EXPECT_EQ(read->left, c.left);
}

const std::vector<std::pair<std::int64_t, std::int64_t>> agenda = {{5, 0}, {3, 0}, {2, 0}};

// Two rows bring sums of their own. Plans of 5:00, -3:00, 0:-90 and 2:00 make seven minutes,
// because a negative plan counts as zero and takes nothing from the others. Plans of 1:75 and 0:45
// are 135 and 45 seconds, together three minutes.
const ForecastCase cases[] = {
    {"NotStartedIsTheWholePlan", agenda, [](Schedule&, ManualClock& clock) { clock.advance(1h); },
     false, 10min},
    {"RunningIsWhatIsLeftOfTheSegmentAndThePlanAfterIt", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         clock.advance(90s);
     },
     true, 8min + 30s},
    {"ASecondSegmentCountsFromItsOwnStart", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         clock.advance(6min);
         // The first segment is a minute over by now, but that is not charged to the second, which
         // begins with its full three minutes. A minute later 2 + 2 are left.
         s.advance();
         clock.advance(1min);
     },
     true, 4min},
    {"OvertimeCountsNothingOfTheCurrentSegment", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         // Two minutes over the first segment's five: its negative rest counts as zero, leaving 3
         // + 2.
         clock.advance(7min);
     },
     true, 5min},
    {"LastSegmentIsWhatIsLeftOfIt", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         s.advance();
         s.advance();
         clock.advance(30s);
     },
     true, 1min + 30s},
    {"LastSegmentInOvertimeLeavesNothing", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         s.advance();
         s.advance();
         clock.advance(3min);
     },
     true, 0s},
    {"PausedKeepsWhatWasLeftAtThePause", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         clock.advance(1min);
         s.pause();
         // Time that passes during the pause takes nothing away, so 4 + 3 + 2 minutes remain.
         clock.advance(10min);
     },
     true, 9min},
    {"ResetWhileStoppedStartsAfresh", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         clock.advance(4min);
         s.pause();
         s.reset();
     },
     false, 10min},
    {"PastTheEndNothingIsLeft", agenda,
     [](Schedule& s, ManualClock& clock) {
         s.start();
         s.advance();
         s.advance();
         clock.advance(30s);
         // Removes the segment that is running, the last one. The current position then lies
         // behind the two that remain, so nothing is left although the schedule still counts as
         // started.
         s.remove(2);
     },
     true, 0s},
    {"APlanBelowNothingCountsAsNothing",
     {{5, 0}, {-3, 0}, {0, -90}, {2, 0}},
     [](Schedule&, ManualClock&) {},
     false,
     7min},
    {"SecondsAreNotNormalised", {{1, 75}, {0, 45}}, [](Schedule&, ManualClock&) {}, false, 3min},
    {"TheLongestPlansHoldAtTheLimit",
     {{longest, 0}, {longest, longest}},
     [](Schedule&, ManualClock&) {},
     false,
     Duration{longest}},
    {"TheLongestPlanAfterARunningSegment",
     {{1, 0}, {longest, 0}},
     [](Schedule& s, ManualClock& clock) {
         s.start();
         // The 30 seconds left of the first segment come on top of a plan already beyond the
         // limit, so the sum has to be held there as well.
         clock.advance(30s);
     },
     true,
     Duration{longest}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Forecasts, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ForecastCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(Forecast, NoneForAScheduleWithoutSegments) {
    ManualClock clock;
    Schedule schedule(clock);
    EXPECT_FALSE(forecast(schedule, schedule.timeLeftCurrentSegment()).has_value());
    // Starting changes nothing: with no segment there is still no forecast, rather than one with
    // zero left.
    schedule.start();
    clock.advance(5min);
    EXPECT_FALSE(forecast(schedule, schedule.timeLeftCurrentSegment()).has_value());
}

TEST(Forecast, TheFinishIsNowAndWhatIsLeftHeldAtTheLimits) {
    const WallTime noon{Duration{1'700'000'000'000'000}};
    EXPECT_EQ(finishAt(noon, 47min), noon + 47min);
    // A plain sum would overflow here and in the next check, which is undefined for signed
    // integers, so the result has to stop at the limit on either side.
    EXPECT_EQ(finishAt(noon, Duration{longest}).time_since_epoch(), Duration{longest});
    EXPECT_EQ(finishAt(WallTime{Duration{std::numeric_limits<std::int64_t>::min()}}, -1s)
                  .time_since_epoch(),
              Duration{std::numeric_limits<std::int64_t>::min()});
}

TEST(Forecast, AboutIsTheNearestMinuteAndStaysNearTheMiddle) {
    // The integer division drops the part below a minute, so the offsets that follow are measured
    // from an exact minute.
    const WallTime nine{Duration{1'700'000'000'000'000} / 60'000'000 * 60'000'000};
    const std::int64_t at = aboutMinute(nine);
    EXPECT_EQ(nine.time_since_epoch(), Duration{at * 60'000'000});
    EXPECT_EQ(aboutMinute(nine + 29'999'999us), at);
    EXPECT_EQ(aboutMinute(nine + 30s), at + 1);
    // Half minutes round up: 30 s before the minute still belongs to it, and one microsecond more
    // falls to the minute before.
    EXPECT_EQ(aboutMinute(nine - 30s), at);
    EXPECT_EQ(aboutMinute(nine - 30'000'001us), at - 1);
    // A minute shown stays while the finish is within a second of its bounds.
    EXPECT_EQ(aboutMinute(nine + 30'999'999us, at), at);
    // With the minute shown passed in, the switch comes at 31 s and no longer at 30 s. Otherwise a
    // finish moving around the half minute would flip between two texts.
    EXPECT_EQ(aboutMinute(nine + 31s, at), at + 1);
    EXPECT_EQ(aboutMinute(nine - 31s, at), at);
    EXPECT_EQ(aboutMinute(nine - 31'000'001us, at), at - 1);
    // The margin holds only near the bounds; a larger jump goes straight to the nearest minute.
    EXPECT_EQ(aboutMinute(nine + 5min, at), at + 5);
    // Before 1970 and at the ends of the range.
    EXPECT_EQ(aboutMinute(WallTime{-30s}), 0);
    // Adding half a minute leaves -1 microsecond, which C++ division would cut to 0, so the
    // rounding has to go down below zero.
    EXPECT_EQ(aboutMinute(WallTime{-30'000'001us}), -1);
    // Both ends lie more than 54 s beyond their last whole minute, so they round outwards. Adding
    // or subtracting half a minute before the division would overflow.
    EXPECT_EQ(aboutMinute(WallTime{Duration{longest}}), longest / 60'000'000 + 1);
    EXPECT_EQ(aboutMinute(WallTime{Duration{std::numeric_limits<std::int64_t>::min()}}),
              std::numeric_limits<std::int64_t>::min() / 60'000'000 - 1);
}

TEST(Forecast, AManualWallClockMovesWithItsClock) {
    ManualClock clock;
    clock.advance(3s);
    const WallTime at{Duration{1'700'000'000'000'000}};
    const ManualWallClock wall(clock, at);
    // The given time stands for the clock's zero and not for the moment the wall clock was made,
    // so the three seconds that passed before count too.
    EXPECT_EQ(wall.now(), at + 3s);
    clock.advance(90s);
    EXPECT_EQ(wall.now(), at + 93s);
}

} // namespace
