// Measures a program from outside until its first frame that shows the schedule, beside two
// floors: a bare Qt window, and the same window showing one line of text (text_window: what any
// window that shows text pays for fonts). Three cases: no schedules file, a default schedule of
// 20 segments, and a file of 1,000 schedules of 20 segments (about 3 MB) whose last one is the
// default. For each case and program:
//
// - instructions: run once under callgrind; counted from exec to the frame, by asking callgrind
//   for a dump as soon as the window shows it (the program is idle then, so the few moments the
//   probe takes to notice add nothing);
// - frame ms: wall time from the start of the process to that frame, RUNS runs interleaved with
//   the floor, medians;
// - RSS: VmRSS 3 s after the start, medians;
// - other first: in how many of the runs the first complete frame seen was another picture
//   (such as the spinner) before the schedule.
//
// "The frame that shows the schedule" is the window's settled picture: a first run of each
// program and case waits until the process is idle and keeps what its window shows; a frame
// counts once the window shows exactly that. A spinner or a half-drawn window does not.
//
//   schedule_frame_probe RUNS FLOOR TEXT_FLOOR PROGRAM

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "e2e_support.h"
#include "process_figures.h"

namespace {

const ScreenRect area{10, 10, 400, 720};

std::string segmentsText(int schedule, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += "                {\n                    \"name\": \"Segment " +
                std::to_string(schedule) + "." + std::to_string(i) +
                " of the agenda\",\n                    \"minutes\": " + std::to_string(i % 60) +
                ",\n                    \"seconds\": 30\n                }";
    }
    return text;
}

// A schedules file of `schedules` schedules of `segments` segments each, in the program's own
// layout; the last one is the default.
std::string schedulesText(int schedules, int segments) {
    std::string text = "{\n    \"default\": \"Agenda " + std::to_string(schedules - 1) +
                       "\",\n    \"schedules\": [";
    for (int s = 0; s < schedules; ++s) {
        text += s == 0 ? "\n" : ",\n";
        text += "        {\n            \"title\": \"Agenda " + std::to_string(s) +
                "\",\n            \"timers\": [" + segmentsText(s, segments) +
                "\n            ]\n        }";
    }
    text += "\n    ]\n}";
    return text;
}

struct Case {
    const char* name;
    std::string file; // empty: no schedules file
};

void writeFile(const QString& path, const std::string& text) {
    QFile::remove(path);
    if (text.empty()) {
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

// Waits until the process has used no processor time for `quietMs`.
void waitUntilIdle(qint64 pid, int quietMs = 700) {
    double cpu = cpuSeconds(pid);
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer limit;
    limit.start();
    while (quiet.elapsed() < quietMs && limit.elapsed() < 120'000) {
        QThread::msleep(10);
        const double now = cpuSeconds(pid);
        if (now != cpu) {
            cpu = now;
            quiet.restart();
        }
    }
}

// Ends the program (a Program ends its process when it goes) and waits until the screen shows
// the stipple again.
void endAndWait(TestSession& session, std::unique_ptr<Program> running,
                const std::vector<std::uint32_t>& before) {
    running.reset();
    waitUntil([&] { return session.x11().pixels(area) == before; }, 30'000);
}

// What the program's window shows once it has settled.
std::vector<std::uint32_t> settledPicture(TestSession& session, const QString& program) {
    const std::vector<std::uint32_t> before = session.x11().pixels(area);
    auto running = std::make_unique<Program>(session, program);
    waitUntil([&] { return fullyPainted(session.x11().pixels(area), before, area.width); }, 60'000);
    waitUntilIdle(running->processId());
    std::vector<std::uint32_t> picture = session.x11().pixels(area);
    endAndWait(session, std::move(running), before);
    return picture;
}

// Instructions from exec to the frame that shows `picture`, counted by callgrind.
double instructionsToFrame(TestSession& session, const QString& program,
                           const std::vector<std::uint32_t>& picture) {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("callgrind.out"));
    const std::vector<std::uint32_t> before = session.x11().pixels(area);
    auto running = std::make_unique<Program>(
        session, QStringLiteral("valgrind"),
        QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--dump-line=no"),
                    QStringLiteral("--callgrind-out-file=") + file, program});
    if (!waitUntil([&] { return session.x11().pixels(area) == picture; }, 600'000)) {
        std::fprintf(stderr, "%s never showed its settled picture under callgrind\n",
                     qPrintable(program));
        return 0;
    }
    QProcess control;
    control.start(QStringLiteral("callgrind_control"),
                  {QStringLiteral("--dump=frame"), QString::number(running->processId())});
    control.waitForFinished(60'000);
    const QString dump = file + QStringLiteral(".1");
    waitUntil([&] { return QFileInfo::exists(dump); }, 60'000);
    double total = 0;
    waitUntil(
        [&] {
            QFile text(dump);
            if (!text.open(QIODevice::ReadOnly)) {
                return false;
            }
            for (const QByteArray& line : text.readAll().split('\n')) {
                if (line.startsWith("summary:") || line.startsWith("totals:")) {
                    total = line.mid(line.indexOf(':') + 1).trimmed().toDouble();
                    return true;
                }
            }
            return false;
        },
        60'000);
    endAndWait(session, std::move(running), before);
    return total;
}

struct Run {
    double frameMs = 0;
    double rssMiB = 0;
    // The first complete frame seen was another picture (the spinner, for one).
    bool otherFrameFirst = false;
};

Run timedRun(TestSession& session, const QString& program,
             const std::vector<std::uint32_t>& picture) {
    const std::vector<std::uint32_t> before = session.x11().pixels(area);
    QElapsedTimer since;
    since.start();
    auto running = std::make_unique<Program>(session, program);
    Run run;
    bool painted = false;
    while (since.elapsed() < 60'000) {
        const std::vector<std::uint32_t> now = session.x11().pixels(area);
        if (now == picture) {
            run.frameMs = static_cast<double>(since.nsecsElapsed()) / 1e6;
            break;
        }
        if (!painted && fullyPainted(now, before, area.width)) {
            painted = true;
            run.otherFrameFirst = true;
        }
        QThread::usleep(500);
    }
    while (since.elapsed() < 3000) {
        QThread::msleep(10);
    }
    run.rssMiB = static_cast<double>(residentKiB(running->processId())) / 1024;
    endAndWait(session, std::move(running), before);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RUNS FLOOR TEXT_FLOOR PROGRAM\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<QString> programs = {QString::fromLocal8Bit(argv[2]),
                                           QString::fromLocal8Bit(argv[3]),
                                           QString::fromLocal8Bit(argv[4])};
    const char* const names[] = {"floor (bare window)", "text floor", "program"};
    const std::vector<Case> cases = {
        {"no schedules file", {}},
        {"default of 20 segments", schedulesText(1, 20)},
        {"1,000 x 20 segments", schedulesText(1000, 20)},
    };

    TestSession session;
    std::printf("%-24s %-20s %10s %7s %7s %9s %7s %7s %8s %7s %7s %12s\n", "case", "program", "Ir",
                "/floor", "/text", "frame ms", "/floor", "/text", "RSS MiB", "/floor", "/text",
                "other first");
    for (const Case& c : cases) {
        writeFile(session.schedulesFile(), c.file);
        std::vector<std::vector<std::uint32_t>> pictures;
        std::vector<double> ir;
        pictures.reserve(programs.size());
        ir.reserve(programs.size());
        for (const QString& program : programs) {
            pictures.push_back(settledPicture(session, program));
        }
        for (std::size_t p = 0; p < programs.size(); ++p) {
            ir.push_back(instructionsToFrame(session, programs[p], pictures[p]));
        }
        std::vector<std::vector<double>> ms(programs.size()), rss(programs.size());
        std::vector<int> otherFirst(programs.size());
        for (int r = 0; r < runs; ++r) {
            for (std::size_t p = 0; p < programs.size(); ++p) {
                const Run run = timedRun(session, programs[p], pictures[p]);
                ms[p].push_back(run.frameMs);
                rss[p].push_back(run.rssMiB);
                otherFirst[p] += run.otherFrameFirst ? 1 : 0;
            }
        }
        const auto ratio = [](double value, double floor) {
            return floor > 0 ? value / floor : 0;
        };
        for (std::size_t p = 0; p < programs.size(); ++p) {
            std::printf("%-24s %-20s %9.1fM %6.2fx %6.2fx %9.0f %6.2fx %6.2fx %8.1f %6.2fx %6.2fx "
                        "%9d/%d\n",
                        p == 0 ? c.name : "", names[p], ir[p] / 1e6, ratio(ir[p], ir[0]),
                        ratio(ir[p], ir[1]), median(ms[p]), ratio(median(ms[p]), median(ms[0])),
                        ratio(median(ms[p]), median(ms[1])), median(rss[p]),
                        ratio(median(rss[p]), median(rss[0])),
                        ratio(median(rss[p]), median(rss[1])), otherFirst[p], runs);
        }
        std::printf("%-24s %.1f MB\n", "", static_cast<double>(c.file.size()) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
