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

TEST(Stopwatch, SteadyClockReadsForward) {
    Stopwatch watch;
    watch.start();
    const Duration first = watch.elapsed();
    EXPECT_GE(watch.elapsed(), first);
}
