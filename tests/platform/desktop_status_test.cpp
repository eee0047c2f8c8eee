/*
 * Runs a DesktopStatus against a schedule on a hand-driven clock and checks what it asks of the
 * display and the taskbar. A test changes the schedule or the clock, calls update() and reads the
 * lists kept by the recording services, where a repeated reading must add no entry. Other tests
 * leave update() out, or read the interval of the status's own QTimer, to check that it looks
 * again by itself in time. The schedule is reached through a function, so the status sees its
 * state as of each look.
 */
#include "platform/desktop_status.h"

#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "recording_desktop_services.h"
#include "schedule.h"

using namespace std::chrono_literals;

namespace {

TaskbarProgress shown(int left, ProgressLevel level, bool overtime = false) {
    return TaskbarProgress{.shown = true, .left = left, .level = level, .overtime = overtime};
}

// The fixture keeps its own share of both recording services, so their lists can still be read
// after a status has been destroyed.
class DesktopStatusTest : public testing::Test {
protected:
    // Segments run in the order they are added, and each timer reads the fixture's clock, so time
    // passes only when a test advances it.
    void add(const std::string& name, std::int64_t minutes, std::int64_t seconds = 0) {
        schedule.append(std::make_shared<Timer>(name, minutes, seconds, clock));
    }
    std::unique_ptr<DesktopStatus> makeStatus() {
        return std::make_unique<DesktopStatus>(
            [this]() -> Schedule& { return schedule; },
            DesktopServices{.idleInhibit = idle, .taskbar = taskbar}, nullptr);
    }

    // Declared before the schedule, which is built with it; members are constructed in the order
    // of their declaration.
    ManualClock clock;
    Schedule schedule{clock};
    std::shared_ptr<RecordingIdleInhibit> idle = std::make_shared<RecordingIdleInhibit>();
    std::shared_ptr<RecordingTaskbar> taskbar = std::make_shared<RecordingTaskbar>();
};

TEST_F(DesktopStatusTest, FollowsTheRunFromStartToPauseAndSendsOnlyChanges) {
    add("Talk", 5);
    const auto status = makeStatus();
    status->update();
    EXPECT_TRUE(idle->calls.empty()) << "a stopped schedule asks nothing";
    EXPECT_TRUE(taskbar->shown.empty());

    schedule.start();
    status->update();
    status->update();
    EXPECT_EQ(idle->calls, std::vector<bool>{true});
    EXPECT_EQ(taskbar->shown, std::vector<TaskbarProgress>{shown(100, ProgressLevel::Green)});

    // The bar's thresholds, in hundredths of the plan left.
    const struct {
        Duration at;
        TaskbarProgress expected;
    } steps[] = {
        {270s, shown(10, ProgressLevel::Green)},    {271s, shown(10, ProgressLevel::Yellow)},
        {286s, shown(5, ProgressLevel::Red)},       {300s + 999ms, shown(0, ProgressLevel::Red)},
        {301s, shown(0, ProgressLevel::Red, true)}, {400s, shown(0, ProgressLevel::Red, true)},
    };
    Duration now{0};
    for (const auto& step : steps) {
        // The steps give times since the start while the clock takes differences: from 270 s to
        // 271 s it moves by 1 s. With 29 of 300 s left the fraction is 9.67 hundredths, shown as
        // 10 but already yellow.
        clock.advance(step.at - now);
        now = step.at;
        status->update();
        EXPECT_EQ(taskbar->last(), step.expected) << "at " << step.at.count() << " us";
    }
    // The full bar sent before the loop is one entry, and the six steps add five, as 400 s reads
    // the same as 301 s: six in all.
    EXPECT_EQ(taskbar->shown.size(), std::size(steps)) << "the same reading is not sent again";

    schedule.pause();
    status->update();
    status->update();
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma between the braces.
    EXPECT_EQ(idle->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(taskbar->last(), TaskbarProgress{}) << "a paused schedule shows no progress";
    EXPECT_EQ(taskbar->shown.size(), std::size(steps) + 1);
}

TEST_F(DesktopStatusTest, AZeroLengthSegmentKeepsTheBarOfTheOneBefore) {
    add("Talk", 5);
    add("Break", 0);
    const auto status = makeStatus();
    schedule.start();
    clock.advance(150s);
    status->update();
    const TaskbarProgress half = shown(50, ProgressLevel::Green);
    EXPECT_EQ(taskbar->last(), half);
    // Moves on to the segment of zero length, which has no fraction of its own to show. The 50
    // from 150 of 300 s stays, and it is not sent a second time either.
    schedule.advance();
    clock.advance(10s);
    status->update();
    EXPECT_EQ(taskbar->last(), half);
    EXPECT_EQ(taskbar->shown.size(), 1u);
}

TEST_F(DesktopStatusTest, ARunningEmptyScheduleKeepsTheDisplayAwakeButShowsNoProgress) {
    const auto status = makeStatus();
    schedule.start();
    status->update();
    // Holding the display follows from the run alone; progress also needs a segment to measure.
    EXPECT_EQ(idle->calls, std::vector<bool>{true});
    EXPECT_TRUE(taskbar->shown.empty());
}

TEST_F(DesktopStatusTest, ClearingARunningScheduleLetsGo) {
    add("Talk", 5);
    const auto status = makeStatus();
    schedule.start();
    status->update();
    // No pause comes first: emptying the schedule must by itself end both requests at the next
    // look.
    schedule.clear();
    status->update();
    EXPECT_EQ(idle->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(taskbar->last(), TaskbarProgress{});
}

TEST_F(DesktopStatusTest, LooksByItselfWhileNothingElseTellsItTo) {
    add("Talk", 5);
    const auto status = makeStatus();
    schedule.start();
    status->update();
    // Only the manual clock jumps; the status's QTimer runs in real time. The wait below therefore
    // runs the event loop until that timer fires, with no update() from the test.
    clock.advance(150s);
    // No timer view refreshes (the Summary tab is shown, or the window is minimised).
    EXPECT_TRUE(QTest::qWaitFor([&] { return taskbar->last().left == 50; }, 10000));

    // A stopped schedule changes only through a command, after which it is looked at: nothing
    // wakes the program for it.
    const auto* ownLook = status->findChild<QTimer*>(QStringLiteral("ownLook"));
    ASSERT_NE(ownLook, nullptr);
    EXPECT_TRUE(ownLook->isActive());
    schedule.pause();
    status->update();
    EXPECT_FALSE(ownLook->isActive());
}

TEST_F(DesktopStatusTest, GoingAwayTakesBackWhatItAsked) {
    add("Talk", 5);
    auto status = makeStatus();
    schedule.start();
    status->update();
    // The schedule is still running here, so both withdrawals come from the destructor.
    status.reset();
    EXPECT_EQ(idle->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(taskbar->last(), TaskbarProgress{});
}

TEST_F(DesktopStatusTest, WithoutServicesNothingIsAsked) {
    add("Talk", 5);
    // Both services are null. The test has no expectation of its own; it passes when the updates
    // get through without using them.
    DesktopStatus status([this]() -> Schedule& { return schedule; }, DesktopServices{}, nullptr);
    schedule.start();
    status.update();
    schedule.pause();
    status.update();
}

TEST_F(DesktopStatusTest, LooksByItselfAtTheMomentTheTaskbarIsDueToChange) {
    add("Talk", 5);  // a hundredth is 3 seconds
    add("Long", 50); // a hundredth is 30 seconds
    add("Break", 0);
    const auto status = makeStatus();
    const auto* ownLook = status->findChild<QTimer*>(QStringLiteral("ownLook"));
    ASSERT_NE(ownLook, nullptr);
    schedule.start();

    // The segment is the number of steps on from the first, the wait is in milliseconds. Time left
    // counts in whole seconds, cut towards zero: 2.001 s after 2 s of run, 295.999 s left count as
    // 295, or 98.33 hundredths, shown as 98. Waits are held between 1000 and 10000: the 500 ms to
    // overtime become 1000, and the first change of the long segment, about 15 s off, is cut to
    // 10000.
    const struct {
        const char* when;
        std::int64_t segment;
        Duration run;
        int wait;
    } cases[] = {
        // 298 s left show 99 hundredths, as do 297 and 296; 295 show 98.
        {"the next hundredth", 0, 2s, 2001},
        // 302, 301 and 300 s left are green, 299 yellow, all at 10 hundredths.
        {"turning yellow", 1, 2698s, 2001},
        {"turning red", 1, 2848s, 2001},
        {"running into overtime", 1, 2998s, 3000},
        {"in overtime nothing changes any more", 1, 3005s, 10000},
        {"a change far off is looked for at the latest after ten seconds", 1, 0s, 10000},
        {"a change due at once waits for a second", 1, 3000s + 500ms, 1000},
        {"a plan of zero seconds never changes by itself", 2, 0s, 10000},
    };
    for (const auto& c : cases) {
        // The segment anew, run for the time given.
        schedule.reset();
        for (std::int64_t i = 0; i < c.segment; ++i) {
            schedule.advance();
        }
        clock.advance(c.run);
        status->update();
        EXPECT_TRUE(ownLook->isActive()) << c.when;
        // The interval is set anew by each update, so it belongs to this case and not to the one
        // before.
        EXPECT_EQ(ownLook->interval(), c.wait) << c.when;
    }
}

// The fraction is held between 0 and 1 and then rounded to the nearest hundredth: 1.5 gives 100,
// -0.2 gives 0, and 0.0996 gives 10, not 9.
TEST(TaskbarProgressOf, ShowsWhatTheBarShows) {
    EXPECT_EQ(TaskbarProgress::of({1.5, ProgressLevel::Green, false}).left, 100)
        << "a negative plan's fraction is above one: full";
    EXPECT_EQ(TaskbarProgress::of({-0.2, ProgressLevel::Red, true}),
              shown(0, ProgressLevel::Red, true));
    EXPECT_EQ(TaskbarProgress::of({0.0996, ProgressLevel::Yellow, false}),
              shown(10, ProgressLevel::Yellow));
}

} // namespace
