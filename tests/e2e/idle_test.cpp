// The program at rest: once its window is up it waits for input, uses no processor time and
// answers a key at once.

#include <chrono>
#include <string>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

using namespace std::chrono_literals;

// The processor time the process has used so far, all its threads together.
std::chrono::nanoseconds processorTime(qint64 processId) {
    std::chrono::nanoseconds total{0};
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(processId),
                       QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile schedstat(tasks.next() + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            // The first figure is the time spent on a processor, in nanoseconds.
            total += std::chrono::nanoseconds(schedstat.readAll().split(' ').front().toLongLong());
        }
    }
    return total;
}

// The processor time the process uses over the next `interval`.
std::chrono::nanoseconds processorTimeOver(qint64 processId, std::chrono::milliseconds interval) {
    const std::chrono::nanoseconds before = processorTime(processId);
    QThread::msleep(static_cast<unsigned long>(interval.count()));
    return processorTime(processId) - before;
}

long long milliseconds(std::chrono::nanoseconds time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

QByteArray scheduleOf(int segments) {
    QByteArray timers;
    for (int i = 0; i < segments; ++i) {
        timers += (i == 0 ? "" : ", ") + QByteArray(R"({"name": "Segment )") +
                  QByteArray::number(i + 1) + R"(", "minutes": 5, "seconds": 0})";
    }
    return R"({"default": "Agenda", "schedules": [{"title": "Agenda", "timers": [)" + timers +
           "]}]}";
}

// With no window manager, and under one (twm).
class Idle : public testing::TestWithParam<bool> {};

// Eight segments in the usual 400 x 720 window: the rows fit the list, but not with the room kept
// below them for the add button, which is where the list's layout once fed back into itself.
TEST_P(Idle, WithEightSegmentsTheProgramRestsAndAnswersAKeyAtOnce) {
    TestSession session;
    if (GetParam() && !session.startWindowManager()) {
        GTEST_SKIP() << "no window manager (twm) to run";
    }
    ASSERT_TRUE(session.storeSchedules(scheduleOf(8)));
    X11Probe& x11 = session.x11();

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.standardError().toStdString();
    const ScreenRect place = x11.geometry(window);
    // The pointer rests inside the window, where twm gives the keyboard to the window under it;
    // it is put there before the window is watched, so that the hover it causes is over by then.
    session.xdotool(
        {"mousemove", "--sync", QString::number(place.x + 100), QString::number(place.y + 60)});

    // At rest soon after start, and then for good: over two seconds no more than the bookkeeping
    // of a process that waits (a program laying its page out without end takes all of a core).
    std::chrono::nanoseconds used{0};
    const bool rested = waitUntil([&] {
        used = processorTimeOver(program.processId(), 500ms);
        return used < 5ms;
    });
    ASSERT_TRUE(rested) << "still busy: " << milliseconds(used) << " ms in half a second";
    used = processorTimeOver(program.processId(), 2000ms);
    EXPECT_LT(used, 20ms) << milliseconds(used) << " ms of processor time in two seconds at rest";

    // Control+A opens the segment editor over the page: the window changes within a second.
    const std::vector<std::uint32_t> before = x11.pixels(place);
    session.xdotool({"key", "ctrl+a"});
    EXPECT_TRUE(waitUntil([&] { return x11.pixels(place) != before; }, 1000))
        << "Control+A had no answer within a second";

    x11.requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Idle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("UnderTwm")
                                               : std::string("WithoutWindowManager");
                         });

} // namespace
