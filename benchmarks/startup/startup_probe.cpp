// Measures whole programs from outside, on the X display in $DISPLAY: the time from starting the
// process to the first frame it puts on the screen, and its resident memory once it has settled.
// Runs the programs interleaved, one run each in turn, and reports medians and their ratios to
// the first program (the floor).
//
//   startup_probe RUNS PROGRAM...
//
// A frame is on the screen when no row of the window's area still shows what the screen showed
// there before the window was mapped; so run it on an Xvfb started with -retro, whose stipple no
// program paints.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_figures.h"
#include "x11_probe.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameMs = 0;
    double mapMs = 0;
    long rssKiB = 0;
    int libraries = 0;
};

int mappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            files.insert(line.substr(slash));
        }
    }
    return static_cast<int>(files.size());
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Run measure(X11Probe& x11, const std::string& program) {
    // The window of every program here opens at (10, 10) with 400 x 720.
    const ScreenRect area{10, 10, 400, 720};
    const std::vector<std::uint32_t> before = x11.pixels(area);
    const std::size_t mapsBefore = x11.maps().size();

    Run run;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(2);
    }
    bool mapped = false;
    while (msSince(start) < 20000) {
        if (!mapped && x11.maps().size() > mapsBefore) {
            mapped = true;
            run.mapMs = msSince(start);
        }
        if (mapped && fullyPainted(x11.pixels(area), before, area.width)) {
            run.firstFrameMs = msSince(start);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Settled: what it holds once the first screen is up and its start-up work is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.rssKiB = residentKiB(pid);
    run.libraries = mappedLibraries(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The screen shows the stipple again before the next run.
    while (x11.pixels(area) != before && msSince(start) < 30000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> programs(argv + 2, argv + argc);
    const char* display = std::getenv("DISPLAY");
    X11Probe x11(display != nullptr ? display : "");

    std::map<std::string, std::vector<Run>> results;
    // One warm-up run each: the first start of a program reads its files from disk.
    for (const std::string& program : programs) {
        measure(x11, program);
    }
    for (int i = 0; i < runs; ++i) {
        for (const std::string& program : programs) {
            results[program].push_back(measure(x11, program));
        }
    }

    std::printf("%-40s %12s %12s %12s %10s\n", "program", "map ms", "frame ms", "RSS MiB",
                "libraries");
    double floorFrame = 0;
    double floorRss = 0;
    for (const std::string& program : programs) {
        std::vector<double> frame, map, rss, libraries;
        for (const Run& run : results[program]) {
            frame.push_back(run.firstFrameMs);
            map.push_back(run.mapMs);
            rss.push_back(static_cast<double>(run.rssKiB) / 1024.0);
            libraries.push_back(run.libraries);
        }
        const double medianFrame = median(frame);
        const double medianRss = median(rss);
        if (floorFrame == 0) {
            floorFrame = medianFrame;
            floorRss = medianRss;
        }
        std::printf("%-40s %12.1f %12.1f %12.1f %10.0f   frame x%.2f, RSS x%.2f\n",
                    program.substr(program.size() > 40 ? program.size() - 40 : 0).c_str(),
                    median(map), medianFrame, medianRss, median(libraries),
                    medianFrame / floorFrame, medianRss / floorRss);
    }
    return 0;
}
