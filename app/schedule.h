#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/result.h"
#include "model/stopwatch.h"
#include "timer.h"

// Segments are shared: a load hands the segments of a schedule read from the file to the live
// schedule, and a save lends the live segments to a schedule read from the file for one write.
using TimerPtr = std::shared_ptr<Timer>;

// An ordered list of segments with a title and a run state: whether it runs, which segment is
// current, and the schedule clock that measures how long the whole schedule has run.
class Schedule final {
public:
    explicit Schedule(const Clock& clock = steadyClock());
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;
    Schedule(Schedule&&) = default;
    Schedule& operator=(Schedule&&) = default;

    const std::vector<TimerPtr>& timers() const { return _timers; }
    const Stopwatch& stopwatch() const { return _stopwatch; }
    bool running() const { return _running; }
    // Never negative; may point past the end after removals, and then there is no current segment.
    std::int64_t currentIndex() const { return _currentIndex; }
    const std::string& title() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    void start();
    void pause();
    void advance();
    void reset();
    void clear();
    // Adds `timer` after the last segment.
    void append(TimerPtr timer);
    void replaceAll(const std::vector<TimerPtr>& timers);
    void swap(std::int64_t from, std::int64_t to);
    void replace(std::int64_t index, TimerPtr timer);
    TimerPtr remove(std::int64_t index);

    // The segment at index, or null at or past the end.
    TimerPtr timerAt(std::int64_t index) const;
    TimerPtr currentSegment() const { return timerAt(_currentIndex); }
    // Zero without a current segment; negative once the segment has overrun its plan.
    Duration timeLeftCurrentSegment() const;
    // Positive: time in hand; negative: behind the plan.
    Duration timeliness() const;

    // The title and the segments' plan fields as written to the schedules file.
    nlohmann::ordered_json toMap() const;
    // Reads one schedule object of the schedules file: a stopped schedule at index 0 whose
    // segments all have fresh stopwatches. `where` is the object's path in the file, which the
    // errors give for the values they are about.
    static Result<Schedule> fromMap(const nlohmann::ordered_json& map, const ValuePath& where,
                                    const Clock& clock = steadyClock());

private:
    std::vector<TimerPtr> _timers;
    Stopwatch _stopwatch;
    bool _running = false;
    std::int64_t _currentIndex = 0;
    std::string _title;
};
