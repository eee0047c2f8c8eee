/*
 * Checks a Timer's plan and its running time apart from any schedule. A table turns minutes and
 * seconds into display text and a length in microseconds, including lengths that do not fit. The
 * other tests run a timer on a manual clock and write its plan as JSON.
 */
#include "timer.h"

#include <limits>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "manual_clock.h"

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t maxI64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minI64 = std::numeric_limits<std::int64_t>::min();

struct PlanCase {
    const char* label;
    std::int64_t minutes;
    std::int64_t seconds;
    // Null where a row is only about the length, in which case the text is not compared.
    const char* text;
    std::int64_t micros;
};

class TimerPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(TimerPlan, TextAndDuration) {
    const PlanCase& c = GetParam();
    Timer timer("x", c.minutes, c.seconds);
    if (c.text != nullptr) {
        EXPECT_EQ(timer.timeString(), c.text);
    }
    EXPECT_EQ(timer.toDuration().count(), c.micros);
}

// Only the final sum is clamped. 153'722'867'281 minutes alone are too many microseconds, but
// taking off 59 s brings the length back into range, so the exact value is expected. Text keeps
// the two fields as given, so 1 and 75 show as 1:75, not 2:15.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerPlan,
    testing::Values(PlanCase{"FiveSeven", 5, 7, "5:07", 307'000'000},
                    PlanCase{"TwelveThirty", 12, 30, "12:30", 750'000'000},
                    PlanCase{"Zero", 0, 0, "0:00", 0},
                    PlanCase{"NinetyMinutesNoHours", 90, 0, "90:00", 5'400'000'000},
                    PlanCase{"SecondsAboveFiftyNineStay", 1, 75, "1:75", 135'000'000},
                    PlanCase{"NegativeSecondsKeepTheirSign", 0, -5, "0:-5", -5'000'000},
                    PlanCase{"NegativeMinutes", -3, 7, "-3:07", -173'000'000},
                    // Lengths beyond what microseconds can count saturate instead of wrapping.
                    PlanCase{"HugeMinutesSaturate", maxI64, 0, "9223372036854775807:00", maxI64},
                    PlanCase{"HugeNegativeSaturates", minI64, 0, "-9223372036854775808:00", minI64},
                    PlanCase{"SumOverflowSaturates", 153'722'867'280, 1'000'000, nullptr, maxI64},
                    PlanCase{"IntermediateOverflowUndone", 153'722'867'281, -59, nullptr,
                             9'223'372'036'801'000'000}),
    [](const auto& info) { return info.param.label; });

// The 5 s between stop and start are not counted: 2 s + 3 s = 5 s. The reset comes while the timer
// runs, and it counts on from zero.
TEST(Timer, ElapsedAddsUpRunningSpans) {
    ManualClock clock;
    Timer timer("Opening", 5, 0, clock);
    EXPECT_EQ(timer.elapsed(), 0us);
    timer.start();
    clock.advance(2s);
    timer.stop();
    clock.advance(5s);
    timer.start();
    clock.advance(3s);
    EXPECT_EQ(timer.elapsed(), 5s);

    timer.reset();
    clock.advance(1us);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.elapsed(), 1us);
}

// Comparing the dumped string, not the parsed value, fixes the order of the keys too.
TEST(Timer, ToMapHoldsThePlanFieldsInOrder) {
    Timer timer("Updates", 12, 30);
    EXPECT_EQ(timer.toMap().dump(), R"({"name":"Updates","minutes":12,"seconds":30})");
}

} // namespace
