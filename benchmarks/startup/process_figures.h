#pragma once

// What the probes read about a running process from /proc, and how they sum up their runs.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

// The processor time (user plus system) a process has used, in seconds.
inline double cpuSeconds(long long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::atoll(field.c_str());
        } else if (i == 15) {
            stime = std::atoll(field.c_str());
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What the scheduler counted for one thread: the time it ran, in nanoseconds, and how often it
// went to sleep of its own accord (each such sleep ends in a wake-up).
struct ThreadFigures {
    long long runNanoseconds = 0;
    long long sleeps = 0;
};

// The figures of each thread of a process alive now, by thread id, with the thread's name. Finer
// than `cpuSeconds`, which the kernel counts in ticks of 10 ms; a thread that ends in between two
// readings takes its figures with it.
struct NamedThreadFigures {
    std::string name;
    ThreadFigures figures;
};
inline std::map<long long, NamedThreadFigures> threadFigures(long long pid) {
    std::map<long long, NamedThreadFigures> threads;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        NamedThreadFigures thread;
        // The first field of schedstat is the time on a processor in nanoseconds.
        std::ifstream(task.path() / "schedstat") >> thread.figures.runNanoseconds;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0) {
                thread.name = line.substr(std::min(line.find_first_not_of(" \t", 5), line.size()));
            } else if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                thread.figures.sleeps = std::atoll(line.c_str() + 24);
            }
        }
        threads[std::atoll(task.path().filename().c_str())] = thread;
    }
    return threads;
}

// The resident memory of a process (VmRSS) in KiB, or -1 when it cannot be read.
inline long residentKiB(long long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0) {
        return 0;
    }
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
