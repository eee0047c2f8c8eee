#include "model/stopwatch.h"

#include <gtest/gtest.h>

#include "manual_clock.h"

using namespace std::chrono_literals;

TEST(Stopwatch, FollowsStartStopResetRules) {
    ManualClock clock;
    Stopwatch watch(clock);
    EXPECT_FALSE(watch.isRunning());
    EXPECT_EQ(watch.elapsed(), 0us);

    watch.start();
    clock.advance(3s);
    watch.start(); // already running: nothing
    clock.advance(2s);
    EXPECT_EQ(watch.elapsed(), 5s);

    watch.stop();
    // These ten seconds pass while stopped and must not count: 3 s + 2 s before them and 1 s after
    // make 6 s.
    clock.advance(10s);
    watch.stop(); // already stopped: nothing
    EXPECT_EQ(watch.elapsed(), 5s);

    watch.start();
    clock.advance(1s);
    EXPECT_EQ(watch.elapsed(), 6s) << "resumes from its reading";
}

TEST(Stopwatch, ResetKeepsTheRunningState) {
    ManualClock clock;
    Stopwatch running(clock);
    running.start();
    clock.advance(7s);
    running.reset();
    EXPECT_TRUE(running.isRunning());
    EXPECT_EQ(running.elapsed(), 0us);
    clock.advance(1us);
    EXPECT_EQ(running.elapsed(), 1us) << "a running stopwatch goes on counting from zero";

    Stopwatch stopped(clock);
    stopped.start();
    clock.advance(4s);
    stopped.stop();
    stopped.reset();
    clock.advance(4s);
    EXPECT_FALSE(stopped.isRunning());
    EXPECT_EQ(stopped.elapsed(), 0us);
}

// The program's clock is the platform's monotonic clock in microseconds: read between two
// readings of std::chrono::steady_clock, it moves as far as that clock does. A clock that stands
// still, runs at another rate or counts in other units fails one of the bounds.
TEST(Stopwatch, SteadyClockKeepsThePlatformsPace) {
    using std::chrono::steady_clock;
    constexpr Duration span = 2ms;
    const steady_clock::time_point outerStart = steady_clock::now();
    const Duration before = steadyClock().now();
    Stopwatch watch;
    watch.start();
    const steady_clock::time_point innerStart = steady_clock::now();
    // A busy wait on the platform's clock itself, whose condition is the time that has passed.
    while (steady_clock::now() - innerStart < span) {
    }
    const Duration timed = watch.elapsed();
    const Duration after = steadyClock().now();
    const auto outerSpan = std::chrono::duration_cast<Duration>(steady_clock::now() - outerStart);

    // Each reading is truncated to whole microseconds, so a difference may be one off.
    EXPECT_GE(after - before, span - 1us);
    EXPECT_LE(after - before, outerSpan + 1us);
    EXPECT_GE(timed, span - 1us) << "a stopwatch on the program's clock counts the time passed";
    EXPECT_LE(timed, after - before);
}
