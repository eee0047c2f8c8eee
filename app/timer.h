#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/stopwatch.h"

// One segment of a schedule: a named span of planned time and a stopwatch that adds up the real
// time spent in it. The plan fields never change after construction; editing a segment makes a
// new Timer. Nothing is checked or normalised: seconds of 75 stay 75, negative values stay.
class Timer final {
public:
    Timer(std::string name, std::int64_t minutes, std::int64_t seconds,
          const Clock& clock = steadyClock());
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return _name; }
    std::int64_t minutes() const { return _minutes; }
    std::int64_t seconds() const { return _seconds; }

    void start() { _stopwatch.start(); }
    void stop() { _stopwatch.stop(); }
    void reset() { _stopwatch.reset(); }
    bool isRunning() const { return _stopwatch.isRunning(); }
    Duration elapsed() const { return _stopwatch.elapsed(); }

    // The planned length, clamped to the 64-bit limits where it would leave them.
    Duration toDuration() const;
    // "5:07", "12:30", "90:00", "1:75", "0:-5": minutes unfilled, seconds filled to two.
    std::string timeString() const;
    // The plan fields as written to the schedules file; the stopwatch is left out.
    nlohmann::ordered_json toMap() const;

private:
    std::string _name;
    std::int64_t _minutes;
    std::int64_t _seconds;
    Stopwatch _stopwatch;
};
