// Measures the installed program from outside with default schedules of growing length: the time
// to its first frame and until its start-up work is done, the processor time and resident memory
// that start-up takes, and the processor time of a switch to the Timer tab and back.
//
//   scale_probe RUNS PROGRAM SEGMENTS...
//
// Each run starts the program once for every length, in turn, on one Xvfb screen started with
// -retro; medians over the runs. The tabs are found once, in a first start with the accessibility
// bus, by their accessible names; the measured starts have no accessibility bus and click the same
// places.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QThread>

#include <unistd.h>

#include "e2e_support.h"
#include "process_figures.h"

namespace {

// A schedules file whose default schedule has `count` segments, in the program's own layout.
std::string schedulesText(long count) {
    std::string text = "{\n    \"default\": \"Long\",\n    \"schedules\": [\n        {\n"
                       "            \"title\": \"Long\",\n            \"timers\": [";
    for (long i = 0; i < count; ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += "                {\n                    \"name\": \"Segment " + std::to_string(i) +
                "\",\n                    \"minutes\": " + std::to_string(i % 60) +
                ",\n                    \"seconds\": 30\n                }";
    }
    text += count == 0 ? "]\n" : "\n            ]\n";
    text += "        }\n    ]\n}";
    return text;
}

// Waits until the process has used no processor time for `quietMs`; gives the milliseconds
// since `since` at which it last used some, and leaves `cpu` at its total then.
double waitUntilIdle(qint64 pid, const QElapsedTimer& since, double& cpu, int quietMs = 500) {
    cpu = cpuSeconds(pid);
    double lastBusy = static_cast<double>(since.elapsed());
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs && since.elapsed() < 600'000) {
        QThread::msleep(10);
        const double now = cpuSeconds(pid);
        if (now != cpu) {
            cpu = now;
            lastBusy = static_cast<double>(since.elapsed());
            quiet.restart();
        }
    }
    return lastBusy;
}

struct Run {
    double firstFrameMs = 0;
    double settledMs = 0;
    double startCpuMs = 0;
    double rssMiB = 0;
    double toTimerCpuMs = 0;
    double toScheduleCpuMs = 0;
};

void writeFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM SEGMENTS...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const QString program = QString::fromLocal8Bit(argv[2]);
    std::vector<long> counts;
    for (int i = 3; i < argc; ++i) {
        counts.push_back(std::atol(argv[i]));
    }

    QRect timerTab;
    QRect scheduleTab;
    {
        TestSession session(/*withSessionBus=*/true);
        Program running(session, program);
        if (running.waitForWindow() == 0) {
            std::fprintf(stderr, "no window\n");
            return 1;
        }
        Accessibility a11y(session, QStringLiteral("Vantrel"));
        const auto timer = a11y.waitFor(QStringLiteral("Timer"), QStringLiteral("page tab"));
        const auto schedule = a11y.waitFor(QStringLiteral("Schedule"), QStringLiteral("page tab"));
        if (!timer || !schedule) {
            std::fprintf(stderr, "the tabs were not found\n");
            return 1;
        }
        timerTab = a11y.settledExtents(*timer);
        scheduleTab = a11y.settledExtents(*schedule);
    }

    std::map<long, std::string> texts;
    for (const long count : counts) {
        texts[count] = schedulesText(count);
    }

    TestSession session;
    std::map<long, std::vector<Run>> results;
    const ScreenRect area{10, 10, 400, 720};
    for (int r = 0; r < runs; ++r) {
        for (const long count : counts) {
            writeFile(session.schedulesFile(), texts[count]);
            const std::vector<std::uint32_t> before = session.x11().pixels(area);
            QElapsedTimer since;
            since.start();
            Program running(session, program);
            const qint64 pid = running.processId();
            Run run;
            while (since.elapsed() < 600'000) {
                if (fullyPainted(session.x11().pixels(area), before, area.width)) {
                    run.firstFrameMs = static_cast<double>(since.nsecsElapsed()) / 1e6;
                    break;
                }
                QThread::usleep(500);
            }
            double cpu = 0;
            run.settledMs = waitUntilIdle(pid, since, cpu);
            run.startCpuMs = cpu * 1000;
            run.rssMiB = static_cast<double>(residentKiB(pid)) / 1024;

            click(session, timerTab);
            double mark = cpu;
            waitUntilIdle(pid, since, cpu);
            run.toTimerCpuMs = (cpu - mark) * 1000;
            click(session, scheduleTab);
            mark = cpu;
            waitUntilIdle(pid, since, cpu);
            run.toScheduleCpuMs = (cpu - mark) * 1000;
            results[count].push_back(run);

            const std::uint32_t window = running.waitForWindow();
            session.x11().requestClose(window);
            running.waitForExit(60'000);
            // The screen shows the stipple again before the next start.
            waitUntil([&] { return session.x11().pixels(area) == before; }, 10'000);
        }
    }

    std::printf("%12s %10s %12s %12s %12s %10s %12s %14s\n", "segments", "file MB", "frame ms",
                "settled ms", "start CPU ms", "RSS MiB", "to Timer ms", "to Schedule ms");
    for (const long count : counts) {
        std::vector<double> frame, settled, startCpu, rss, toTimer, toSchedule;
        for (const Run& run : results[count]) {
            frame.push_back(run.firstFrameMs);
            settled.push_back(run.settledMs);
            startCpu.push_back(run.startCpuMs);
            rss.push_back(run.rssMiB);
            toTimer.push_back(run.toTimerCpuMs);
            toSchedule.push_back(run.toScheduleCpuMs);
        }
        std::printf("%12ld %10.1f %12.0f %12.0f %12.0f %10.1f %12.0f %14.0f\n", count,
                    static_cast<double>(texts[count].size()) / 1e6, median(frame), median(settled),
                    median(startCpu), median(rss), median(toTimer), median(toSchedule));
    }
    return 0;
}
