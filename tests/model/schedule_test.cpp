/*
 * Drives a Schedule with a hand-moved clock and checks its run state, current index, segment
 * readings and planned-time figures. Time stands still between calls to clock.advance, so exact
 * durations can be compared. The usual path is to append segments, start, move the clock, then
 * advance, pause, reset or edit the list and read the result. The schedule's own stopwatch and the
 * current segment's timer normally count side by side, and several cases pin down which edits
 * leave them out of step. Swaps run from a table, and the last test takes the error path of
 * reading a schedule from JSON.
 */
#include "schedule.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "manual_clock.h"

using namespace std::chrono_literals;

namespace {

class ScheduleTest : public testing::Test {
protected:
    // Segments get the fixture's clock, so one clock.advance moves the schedule's stopwatch and
    // the running timers by the same amount.
    TimerPtr segment(const std::string& name, std::int64_t minutes, std::int64_t seconds = 0) {
        return std::make_shared<Timer>(name, minutes, seconds, clock);
    }
    void add(const std::string& name, std::int64_t minutes, std::int64_t seconds = 0) {
        schedule.append(segment(name, minutes, seconds));
    }
    // Joins the names without a separator, so with one-letter names the list order reads as a
    // single word such as "BCAD".
    std::string names() const {
        std::string out;
        for (const TimerPtr& timer : schedule.timers()) {
            out += timer->name();
        }
        return out;
    }

    // Must stay above schedule: members are built in the order of declaration, and schedule is
    // built from this clock.
    ManualClock clock;
    Schedule schedule{clock};
};

TEST_F(ScheduleTest, StartsStoppedAndEmpty) {
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.currentIndex(), 0);
    EXPECT_EQ(schedule.title(), "");
    EXPECT_TRUE(schedule.timers().empty());
    EXPECT_EQ(schedule.stopwatch().elapsed(), 0us);
}

// The schedule's stopwatch runs on through advance, 10 s + 4 s = 14 s, while the two segments
// split that time into 10 s and 4 s. The 60 s after the pause reach neither.
TEST_F(ScheduleTest, StartPauseAndAdvanceKeepOnlyTheCurrentSegmentCounting) {
    add("A", 5);
    add("B", 3);
    schedule.start();
    clock.advance(10s);
    EXPECT_TRUE(schedule.running());
    EXPECT_EQ(schedule.stopwatch().elapsed(), 10s);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 10s);

    schedule.advance();
    clock.advance(4s);
    EXPECT_EQ(schedule.currentIndex(), 1);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 10s) << "the previous segment is frozen";
    EXPECT_EQ(schedule.timerAt(1)->elapsed(), 4s);

    schedule.pause();
    clock.advance(60s);
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.stopwatch().elapsed(), 14s);
    EXPECT_EQ(schedule.timerAt(1)->elapsed(), 4s);
}

// A runs 5 s, B 2 s, then A again for 1 s. The second advance goes from index 1 back to 0 and
// starts A without a reset, so A reads 5 + 1 = 6 s.
TEST_F(ScheduleTest, AdvanceFromTheLastSegmentWrapsAndResumesSegmentZero) {
    add("A", 1);
    add("B", 1);
    schedule.start();
    clock.advance(5s);
    schedule.advance();
    clock.advance(2s);
    schedule.advance();
    clock.advance(1s);
    EXPECT_EQ(schedule.currentIndex(), 0);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 6s) << "resumed from its earlier reading";
    EXPECT_FALSE(schedule.timerAt(1)->isRunning());
}

// With no segments the planned time is zero, so timeliness is 0 - 3 s = -3 s. Advancing must not
// move the index off 0, as there is nothing to move to.
TEST_F(ScheduleTest, EmptyScheduleRunsItsClockOnly) {
    schedule.start();
    clock.advance(3s);
    EXPECT_TRUE(schedule.running());
    EXPECT_EQ(schedule.currentSegment(), nullptr);
    EXPECT_EQ(schedule.timeLeftCurrentSegment(), 0us);
    EXPECT_EQ(schedule.timeliness(), -3s);
    schedule.advance();
    EXPECT_EQ(schedule.currentIndex(), 0);
}

// The planned time includes the current segment but not those after it: A and B give 5 + 3 = 8
// minutes, and C's 2 are left out. A is left before the clock moves, so B takes the full 9 minutes
// and has 3 - 9 = -6 left.
TEST_F(ScheduleTest, TimelinessCountsPlannedTimeUpToTheCurrentSegment) {
    add("A", 5);
    add("B", 3);
    add("C", 2);
    schedule.start();
    schedule.advance();
    clock.advance(9min);
    EXPECT_EQ(schedule.timeliness(), -1min) << "8 minutes planned, 9 run";
    EXPECT_EQ(schedule.timeLeftCurrentSegment(), 3min - 9min);
}

TEST_F(ScheduleTest, IndexPastTheEndAfterRemovals) {
    add("A", 5);
    add("B", 3);
    schedule.start();
    schedule.advance();
    clock.advance(1min);
    // The index stays at 1 although only A remains, so there is no current segment. Timeliness
    // then sums what is left in the list, 5 min - 1 min run = 4 min, and the next advance brings
    // the index back to 0.
    schedule.remove(1);
    EXPECT_EQ(schedule.currentSegment(), nullptr);
    EXPECT_EQ(schedule.timeLeftCurrentSegment(), 0us);
    EXPECT_EQ(schedule.timeliness(), 4min) << "all planned lengths minus the clock";
    schedule.advance();
    EXPECT_EQ(schedule.currentIndex(), 0);
}

// The index stays at 1 while the list shrinks from A, B, C to B, C. C thus becomes current without
// being started, and B, now at index 0, goes on counting.
TEST_F(ScheduleTest, RemovingBeforeTheCurrentSegmentMovesCurrencyWithoutTouchingStopwatches) {
    add("A", 1);
    add("B", 1);
    add("C", 1);
    schedule.start();
    schedule.advance();
    const TimerPtr removed = schedule.remove(0);
    EXPECT_EQ(removed->name(), "A");
    EXPECT_EQ(schedule.currentSegment()->name(), "C");
    EXPECT_FALSE(schedule.currentSegment()->isRunning());
    EXPECT_TRUE(schedule.timerAt(0)->isRunning()) << "B still counts: nothing was stopped";
}

TEST_F(ScheduleTest, ResetZeroesEverySegmentKeepsTheRunStateAndStartsNothing) {
    add("A", 1);
    add("B", 1);
    add("C", 1);
    schedule.start();
    clock.advance(5s);
    schedule.advance();
    clock.advance(7s);
    schedule.advance();
    clock.advance(2s);

    // Before this the readings are A 5 s, B 7 s and C 2 s, with C running at index 2. The reset
    // moves the index to 0 and stops C, but leaves A as it was, which is stopped since the first
    // advance.
    schedule.reset();
    clock.advance(1s);
    EXPECT_TRUE(schedule.running());
    EXPECT_EQ(schedule.currentIndex(), 0);
    EXPECT_EQ(schedule.stopwatch().elapsed(), 1s) << "the clock counts on from zero";
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 0us) << "segment 0 is not started";
    EXPECT_FALSE(schedule.timerAt(0)->isRunning());
    EXPECT_EQ(schedule.timerAt(1)->elapsed(), 0us);
    EXPECT_EQ(schedule.timerAt(2)->elapsed(), 0us);
    EXPECT_FALSE(schedule.timerAt(2)->isRunning()) << "the previous current segment stops";

    // The next pause and start set segment 0 counting, as after the current segment is replaced.
    schedule.pause();
    schedule.start();
    clock.advance(3s);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 3s);
}

// Here the current segment is already segment 0, so the reset has no other segment to stop and A
// keeps running. Compare the reset from a later segment, after which segment 0 stands still.
TEST_F(ScheduleTest, ResetOnSegmentZeroKeepsItCountingFromZero) {
    add("A", 1);
    add("B", 1);
    schedule.start();
    clock.advance(5s);

    schedule.reset();
    clock.advance(2s);
    EXPECT_TRUE(schedule.running());
    EXPECT_EQ(schedule.stopwatch().elapsed(), 2s);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 2s) << "a stopwatch reset keeps its running state";
}

TEST_F(ScheduleTest, ResetOnAStoppedScheduleLeavesEverythingStoppedAtZero) {
    add("A", 1);
    add("B", 1);
    schedule.start();
    schedule.advance();
    clock.advance(5s);
    schedule.pause();
    schedule.reset();
    clock.advance(5s);
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.currentIndex(), 0);
    EXPECT_EQ(schedule.stopwatch().elapsed(), 0us);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 0us);
    EXPECT_EQ(schedule.timerAt(1)->elapsed(), 0us);
}

// Advancing with one segment lands on index 0 again, so the schedule is still running when it is
// cleared. The 5 s after clear show that its stopwatch was stopped as well as zeroed.
TEST_F(ScheduleTest, ClearStopsAndEmptiesButKeepsTheTitle) {
    schedule.setTitle("Weekly");
    add("A", 1);
    schedule.start();
    schedule.advance();
    clock.advance(5s);
    schedule.clear();
    clock.advance(5s);
    EXPECT_FALSE(schedule.running());
    EXPECT_TRUE(schedule.timers().empty());
    EXPECT_EQ(schedule.currentIndex(), 0);
    EXPECT_EQ(schedule.stopwatch().elapsed(), 0us);
    EXPECT_EQ(schedule.title(), "Weekly");
}

// The list holds the very pointers it is given: timerAt(0) is the same object as a, and its 3 s
// reading from before the call is kept.
TEST_F(ScheduleTest, ReplaceAllSharesTheSegmentsWithTheirStopwatches) {
    const TimerPtr a = segment("A", 1);
    a->start();
    clock.advance(3s);
    a->stop();
    schedule.clear();
    schedule.replaceAll({a, segment("B", 2)});
    EXPECT_EQ(schedule.timerAt(0), a);
    EXPECT_EQ(schedule.timerAt(0)->elapsed(), 3s);
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.currentIndex(), 0);
}

TEST_F(ScheduleTest, ReplacingTheCurrentSegmentGivesAStoppedFreshOne) {
    add("A", 1);
    schedule.start();
    clock.advance(5s);
    // The schedule is still running, but the new segment does not start by itself and stays at 0
    // through the next 5 s. Only the pause and start that follow set it counting.
    schedule.replace(0, segment("New", 2));
    clock.advance(5s);
    EXPECT_EQ(names(), "New");
    EXPECT_FALSE(schedule.currentSegment()->isRunning());
    EXPECT_EQ(schedule.currentSegment()->elapsed(), 0us);
    schedule.pause();
    schedule.start();
    clock.advance(1s);
    EXPECT_EQ(schedule.currentSegment()->elapsed(), 1s);
}

TEST_F(ScheduleTest, OverrunGivesNegativeTimeLeft) {
    add("A", 0, 10);
    schedule.start();
    clock.advance(15s);
    EXPECT_EQ(schedule.timeLeftCurrentSegment(), -5s);
}

TEST_F(ScheduleTest, TimesSaturateInsteadOfOverflowing) {
    constexpr std::int64_t maxI64 = std::numeric_limits<std::int64_t>::max();
    add("Huge", maxI64);
    add("Huger", maxI64);
    schedule.start();
    schedule.advance();
    clock.advance(1s);
    // Both lengths are clamped to maxI64 microseconds, yet the second of running time does not
    // show here. Clamping the planned sum before taking off the clock would give maxI64 -
    // 1'000'000, which is what the single segment has left.
    EXPECT_EQ(schedule.timeliness().count(), maxI64);
    EXPECT_EQ(schedule.timeLeftCurrentSegment().count(), maxI64 - 1'000'000);

    // The same at the lower end: the plan is already the smallest value, and taking off one more
    // second must not wrap round to a positive one.
    Schedule behind(clock);
    behind.append(segment("Negative", std::numeric_limits<std::int64_t>::min()));
    behind.start();
    clock.advance(1s);
    EXPECT_EQ(behind.timeliness().count(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(behind.timeLeftCurrentSegment().count(), std::numeric_limits<std::int64_t>::min());
}

// `from` is a position in the list, while `to` is a gap between positions, counted before the
// move. Four segments have positions 0 to 3 but gaps 0 to 4, gap 4 being the end.
struct SwapCase {
    const char* label;
    std::int64_t from;
    std::int64_t to;
    const char* order;
};

class ScheduleSwap : public ScheduleTest, public testing::WithParamInterface<SwapCase> {};

// Moving A into gap 3 puts it between C and D, giving BCAD. Index 1, which was B, then names C.
TEST_P(ScheduleSwap, MovesIntoTheGap) {
    for (const char* name : {"A", "B", "C", "D"}) {
        add(name, 1);
    }
    schedule.start();
    schedule.advance();
    schedule.swap(GetParam().from, GetParam().to);
    EXPECT_EQ(names(), GetParam().order);
    EXPECT_EQ(schedule.currentIndex(), 1) << "the index stays, whatever it now names";
}

// Gaps 1 and 2 lie on either side of segment 1, so both leave the order alone. Position 4 and gap
// 5 are the first values out of range.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleSwap,
                         testing::Values(SwapCase{"FirstIntoGapThree", 0, 3, "BCAD"},
                                         SwapCase{"FirstToTheEnd", 0, 4, "BCDA"},
                                         SwapCase{"LastToTheFront", 3, 0, "DABC"},
                                         SwapCase{"GapBeforeItself", 1, 1, "ABCD"},
                                         SwapCase{"GapAfterItself", 1, 2, "ABCD"},
                                         SwapCase{"OutOfRangeIgnored", 4, 0, "ABCD"},
                                         SwapCase{"GapPastTheEndIgnored", 0, 5, "ABCD"}),
                         [](const auto& info) { return info.param.label; });

TEST_F(ScheduleTest, TimerAtAndRemoveOutsideTheListGiveNothing) {
    add("A", 1);
    EXPECT_EQ(schedule.timerAt(1), nullptr);
    EXPECT_EQ(schedule.remove(1), nullptr);
    EXPECT_EQ(schedule.timers().size(), 1U);
}

// Errors name a value by its path from where the schedule lies, in words and as data.
TEST(ScheduleFromMapTest, NamesTheValueFromWhereTheScheduleLies) {
    // The name is an array where a string is due. The caller's path, entries then 7, must come
    // before the schedule's own path to the value.
    Result<Schedule> schedule = Schedule::fromMap(
        nlohmann::ordered_json::parse(R"({"title": "A", "timers": [{"name": []}]})"),
        ValuePath{"entries", 7u});
    ASSERT_FALSE(schedule.ok());
    EXPECT_EQ(schedule.error().message,
              "at entries[7].timers[0].name: expected a string, found an array");
    EXPECT_EQ(schedule.error().path, (ValuePath{"entries", 7u, "timers", 0u, "name"}));
}

} // namespace
