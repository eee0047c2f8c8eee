#pragma once

#include "model/forecast.h"
#include "model/stopwatch.h"

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    Duration now() const override { return _now; }
    void advance(Duration by) { _now += by; }

private:
    Duration _now{0};
};

// A time of day that moves with a monotonic clock: `at` when `clock` reads zero. Driven by a
// ManualClock, the time of day and the stopwatches move together, exactly, as they do for real.
class ManualWallClock final : public WallClock {
public:
    ManualWallClock(const Clock& clock, WallTime at)
        : _clock(&clock)
        , _at(at) {}
    WallTime now() const override { return finishAt(_at, _clock->now()); }

private:
    const Clock* _clock;
    WallTime _at;
};
