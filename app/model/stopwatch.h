#pragma once

#include <chrono>
#include <cstdint>

// All durations in the model: signed 64-bit counts of microseconds.
using Duration = std::chrono::microseconds;

// A monotonic clock. The program reads std::chrono::steady_clock; tests drive a manual clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Duration now() const = 0;
};

// The monotonic clock of the platform, shared by the whole process.
const Clock& steadyClock();

// Adds up running time. Starting a running stopwatch or stopping a stopped one does nothing;
// reset sets the reading to zero and keeps the running state, so a running stopwatch goes on
// counting from zero.
class Stopwatch final {
public:
    explicit Stopwatch(const Clock& clock = steadyClock())
        : _clock(&clock) {}

    void start();
    void stop();
    void reset();
    bool isRunning() const { return _running; }
    Duration elapsed() const;

private:
    const Clock* _clock;
    bool _running = false;
    Duration _accumulated{0};
    Duration _startedAt{0};
};
