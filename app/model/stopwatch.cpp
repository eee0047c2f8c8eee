/*
 * Measures running time against a monotonic clock: finished runs are kept as a sum, and the run in
 * progress is added only when the reading is asked for.
 */
#include "model/stopwatch.h"

const Clock& steadyClock() {
    class Steady final : public Clock {
    public:
        Duration now() const override {
            return std::chrono::duration_cast<Duration>(
                std::chrono::steady_clock::now().time_since_epoch());
        }
    };
    static const Steady clock;
    return clock;
}

void Stopwatch::start() {
    if (_running) {
        return;
    }
    _startedAt = _clock->now();
    _running = true;
}

void Stopwatch::stop() {
    if (!_running) {
        return;
    }
    _accumulated += _clock->now() - _startedAt;
    _running = false;
}

void Stopwatch::reset() {
    _accumulated = Duration{0};
    // Without this a running stopwatch would still count the time before the reset.
    _startedAt = _clock->now();
}

Duration Stopwatch::elapsed() const {
    return _running ? _accumulated + (_clock->now() - _startedAt) : _accumulated;
}
