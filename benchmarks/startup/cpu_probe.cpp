// Measures the processor time the installed program takes while a schedule runs on its Timer
// tab, from outside, over a stretch of wall time: the time each thread ran as the scheduler counts
// it in nanoseconds (user plus system time in ticks of 10 ms, the coarse figure, beside it), and
// how often each thread woke.
//
//   cpu_probe SECONDS PROGRAM [--session-bus] [--minimised]
//
// --session-bus runs the measured program on a session bus of its own (without an accessibility
// bus), with a listener for the launcher-entry signals that a dock would be: the program then
// tells it the segment's progress. --minimised runs it under twm and minimises the window once
// the schedule runs.
//
// The controls are found once, in a first run with the accessibility bus, by their accessible
// names; the measured run has no accessibility bus (its events would cost time of their own) and
// replays the same clicks and keys at the same places. The process measured is named on standard
// error when the stretch starts, so that a tracer can be attached to it for the stretch.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QThread>

#include <unistd.h>

#include "e2e_support.h"
#include "process_figures.h"

namespace {

struct Step {
    QRect click;      // empty: no click
    QStringList keys; // xdotool arguments after the click
};

std::vector<Step> discoverSteps(const QString& program) {
    TestSession session(/*withSessionBus=*/true);
    Program running(session, program);
    if (running.waitForWindow() == 0) {
        throw std::runtime_error("no window");
    }
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    const auto at = [&](const QString& name, const QString& role = {}) {
        const auto node = a11y.waitFor(name, role);
        if (!node) {
            throw std::runtime_error(name.toStdString() + " not found");
        }
        return a11y.settledExtents(*node);
    };
    std::vector<Step> steps;
    const auto perform = [&](const Step& step) {
        if (!step.click.isEmpty()) {
            click(session, step.click);
        }
        if (!step.keys.isEmpty()) {
            session.xdotool(step.keys);
        }
        steps.push_back(step);
    };
    perform({{}, {"key", "ctrl+a"}});
    perform({at("Timer name", "text"), {"type", "Talk"}});
    perform({at("Minutes", "text"), {"type", "10"}});
    perform({at("Seconds", "text"), {"type", "0"}});
    perform({at("Add", "push button"), {}});
    waitUntil([&] { return !a11y.find(QStringLiteral("Timer name"), QStringLiteral("text")); });
    perform({at("Timer", "page tab"), {}});
    perform({at("Compact mode", "push button"), {}}); // waits for the Timer tab to settle
    return steps;
}

// Counts the launcher-entry signals on a bus, as a dock hears them.
class Dock final : public QObject {
    Q_OBJECT
public:
    explicit Dock(QDBusConnection bus) {
        bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                    QStringLiteral("Update"), this, SLOT(_take(QDBusMessage)));
    }
    int updates = 0;

private Q_SLOTS:
    void _take(const QDBusMessage&) { ++updates; }
};

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList options = QCoreApplication::arguments().mid(3);
    if (argc < 3 || !QSet<QString>{"--session-bus", "--minimised"}.contains(
                        QSet<QString>(options.begin(), options.end()))) {
        std::fprintf(stderr, "usage: %s SECONDS PROGRAM [--session-bus] [--minimised]\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    const QString program = QString::fromLocal8Bit(argv[2]);
    const bool withBus = options.contains(QStringLiteral("--session-bus"));
    const bool minimised = options.contains(QStringLiteral("--minimised"));

    std::vector<Step> steps = discoverSteps(program);
    steps.pop_back(); // the compact switch was only a landmark

    TestSession session;
    if (minimised && !session.startWindowManager()) {
        std::fprintf(stderr, "no window manager (twm) to run\n");
        return 1;
    }
    QProcess bus;
    QProcessEnvironment busEnvironment;
    std::unique_ptr<Dock> dock;
    if (withBus) {
        bus.setStandardErrorFile(QProcess::nullDevice());
        bus.start(QStringLiteral("dbus-daemon"),
                  {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!bus.waitForReadyRead(10000)) {
            std::fprintf(stderr, "no session bus\n");
            return 1;
        }
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        busEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        dock = std::make_unique<Dock>(QDBusConnection::connectToBus(address, "dock"));
    }
    Program running(session, program, {}, busEnvironment);
    const std::uint32_t window = running.waitForWindow();
    if (window == 0) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    QThread::msleep(500);
    for (const Step& step : steps) {
        if (!step.click.isEmpty()) {
            click(session, step.click);
        }
        if (!step.keys.isEmpty()) {
            session.xdotool(step.keys);
        }
        QThread::msleep(700); // sheets and tabs slide
    }
    session.xdotool({"key", "Return"}); // starts the schedule
    QThread::msleep(2000);
    if (minimised) {
        session.xdotool({"windowminimize", QString::number(window)});
        QThread::msleep(1000);
    }

    const ScreenRect area = session.x11().geometry(window);
    const std::vector<std::uint32_t> before = session.x11().pixels(area);
    QCoreApplication::processEvents();
    const int updatesBefore = dock ? dock->updates : 0;
    const long long pid = running.processId();
    std::fprintf(stderr, "measuring process %lld for %d s\n", pid, seconds);
    const double start = cpuSeconds(pid);
    const auto threadsBefore = threadFigures(pid);
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(static_cast<unsigned long>(seconds));
    const auto threadsAfter = threadFigures(pid);
    const double used = cpuSeconds(pid) - start;
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const std::vector<std::uint32_t> after = session.x11().pixels(area);
    // A minimised window shows nothing: what counts is that the program kept running.
    const bool counting = minimised || after != before;
    if (const char* snapshot = std::getenv("CPU_PROBE_SNAPSHOT")) {
        // The window at the end, as a PPM picture, to see what was measured.
        std::ofstream out(snapshot, std::ios::binary);
        out << "P6\n" << area.width << " " << area.height << "\n255\n";
        for (const std::uint32_t pixel : after) {
            out.put(static_cast<char>(pixel >> 16))
                .put(static_cast<char>(pixel >> 8))
                .put(static_cast<char>(pixel));
        }
    }

    // By thread name: the threads of one kind (a pool's workers) add up.
    std::map<std::string, ThreadFigures> byName;
    ThreadFigures total;
    for (const auto& [id, thread] : threadsAfter) {
        ThreadFigures spent = thread.figures;
        if (const auto found = threadsBefore.find(id); found != threadsBefore.end()) {
            spent.runNanoseconds -= found->second.figures.runNanoseconds;
            spent.sleeps -= found->second.figures.sleeps;
        }
        byName[thread.name].runNanoseconds += spent.runNanoseconds;
        byName[thread.name].sleeps += spent.sleeps;
        total.runNanoseconds += spent.runNanoseconds;
        total.sleeps += spent.sleeps;
    }
    const double runSeconds = static_cast<double>(total.runNanoseconds) / 1e9;
    std::printf("cpu while a schedule runs: %.4f s of processor time in %.1f s = %.3f %% of one "
                "core, %.2f wake-ups a second (ticks: %.2f s = %.3f %%)%s\n",
                runSeconds, elapsed, 100.0 * runSeconds / elapsed,
                static_cast<double>(total.sleeps) / elapsed, used, 100.0 * used / elapsed,
                counting ? "" : "  (WARNING: the window did not change: is the schedule running?)");
    if (dock) {
        QCoreApplication::processEvents();
        const int updates = dock->updates - updatesBefore;
        std::printf("  launcher-entry updates on the bus: %d (%.2f a second)\n", updates,
                    updates / elapsed);
    }
    for (const auto& [name, figures] : byName) {
        if (figures.runNanoseconds == 0 && figures.sleeps == 0) {
            continue;
        }
        std::printf("  thread %-16s %8.2f ms, %6.2f wake-ups a second\n", name.c_str(),
                    static_cast<double>(figures.runNanoseconds) / 1e6,
                    static_cast<double>(figures.sleeps) / elapsed);
    }
    return counting ? 0 : 1;
}

} // namespace

#include "cpu_probe.moc"

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
