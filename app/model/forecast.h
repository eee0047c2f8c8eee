#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "model/stopwatch.h"

class Schedule;

// A moment of the day as the system's clock tells it, in microseconds since 1970 (UTC). Unlike
// the monotonic Clock that the stopwatches count on, it may be set or jump; it is used only to
// say when something will happen, never to measure how long something took.
using WallTime = std::chrono::sys_time<Duration>;

// The time of day. The program reads the system's clock; tests and the gallery a fixed one.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual WallTime now() const = 0;
};

// The system's clock, shared by the whole process.
const WallClock& systemWallClock();

// When a schedule will end by its plan, counted from now.
struct Forecast {
    // Whether it has run at all since it was made, cleared or reset while stopped; until it has,
    // the whole plan lies ahead.
    bool started = false;
    // What is left: of the current segment (nothing once it has run over its plan), and the
    // planned lengths of the segments after it; of a schedule that has not started, the whole
    // plan. A segment planned at less than nothing counts as nothing.
    Duration left{0};
};

// The forecast of `schedule`, given what is left of its current segment as read at the same
// moment (Schedule::timeLeftCurrentSegment); none for a schedule without segments.
std::optional<Forecast> forecast(const Schedule& schedule, Duration timeLeftCurrent);

// `now` + `left`, held at the ends of the range where the sum would leave it.
WallTime finishAt(WallTime now, Duration left);

// The minute, counted from 1970, that "about" names for `finish`: the nearest one. The minute
// `shown` before stays while `finish` lies within a second of its bounds, so that a finish that
// stands in the middle between two minutes does not make the line flicker between them as the
// readings of the two clocks jitter.
std::int64_t aboutMinute(WallTime finish, std::optional<std::int64_t> shown = std::nullopt);
