/*
 * Turns a segment's plan fields into a length, a label and a JSON record, none of which reads the
 * stopwatch.
 */
#include "timer.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "model/saturating.h"

Timer::Timer(std::string name, std::int64_t minutes, std::int64_t seconds, const Clock& clock)
    : _name(std::move(name))
    , _minutes(minutes)
    , _seconds(seconds)
    , _stopwatch(clock) {}

Duration Timer::toDuration() const {
    using saturating::Wide;
    // Widened before multiplying, so that clamp sees the true sum: 1 minute 75 seconds gives
    // 135'000'000.
    return Duration{saturating::clamp(Wide{_seconds} * 1'000'000 + Wide{_minutes} * 60'000'000)};
}

std::string Timer::timeString() const {
    std::string seconds = std::to_string(_seconds);
    // Without this test the unsigned subtraction would wrap for "120".
    if (seconds.size() < 2) {
        seconds.insert(0, 2 - seconds.size(), '0');
    }
    return std::to_string(_minutes) + ":" + seconds;
}

nlohmann::ordered_json Timer::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = _name;
    map["minutes"] = _minutes;
    map["seconds"] = _seconds;
    return map;
}
