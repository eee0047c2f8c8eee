/*
 * Runs an ordered list of timers as an agenda: an index marks the current segment, and a separate
 * stopwatch measures the whole run. Starting and pausing act on the stopwatch and the current
 * timer together, while advancing hands over from one timer to the next. Apart from `clear`, the
 * editing methods change only the list, so the index stays a position and does not follow a
 * segment that moves. A schedule read from JSON takes its title and planned lengths from there and
 * begins with a fresh stopwatch and timers.
 */
#include "schedule.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/map_members.h"
#include "model/saturating.h"

namespace {

using Json = nlohmann::ordered_json;

} // namespace

Schedule::Schedule(const Clock& clock)
    : _stopwatch(clock) {}

void Schedule::start() {
    _running = true;
    _stopwatch.start();
    // An empty list has no current segment; the schedule then runs with its stopwatch alone.
    if (TimerPtr current = currentSegment()) {
        current->start();
    }
}

void Schedule::pause() {
    _running = false;
    _stopwatch.stop();
    if (TimerPtr current = currentSegment()) {
        current->stop();
    }
}

// Hands over to the next segment and wraps at the end: with three segments, index 2 becomes 3 and
// then 0. An empty list also ends at 0. The stopwatch is not touched, since it measures the whole
// agenda.
void Schedule::advance() {
    if (TimerPtr current = currentSegment()) {
        current->stop();
    }
    ++_currentIndex;
    if (_currentIndex >= static_cast<std::int64_t>(_timers.size())) {
        _currentIndex = 0;
    }
    if (TimerPtr current = currentSegment()) {
        current->start();
    }
}

// "Reset timers" starts the agenda over: every segment's time is zeroed, so the summary starts
// empty too. Reset starts nothing: the segment that was current is stopped unless it is segment 0,
// which keeps its running state and so counts on from zero. On a running schedule that was past
// segment 0 the clock counts from zero while segment 0 stands at zero until the next pause and
// start, the same state as after the current segment was replaced.
void Schedule::reset() {
    // Taken before the index moves, because afterwards it could no longer be told which segment
    // was current.
    TimerPtr previous = currentSegment();
    _currentIndex = 0;
    _stopwatch.reset();
    TimerPtr first = currentSegment();
    if (previous && previous != first) {
        previous->stop();
    }
    for (const TimerPtr& timer : _timers) {
        timer->reset();
    }
}

void Schedule::clear() {
    _timers.clear();
    // Resetting alone would leave a running stopwatch counting from zero, so it is stopped as
    // well. The title is kept.
    _stopwatch.stop();
    _stopwatch.reset();
    _running = false;
    _currentIndex = 0;
}

void Schedule::append(TimerPtr timer) {
    _timers.push_back(std::move(timer));
}

void Schedule::replaceAll(const std::vector<TimerPtr>& timers) {
    // Copies the pointers, not the timers, so the caller and the schedule share the same segments.
    _timers = timers;
}

// Moves one segment instead of exchanging two. `to` is the gap it drops into, counted before the
// removal, so it may equal the size, which means the end.
void Schedule::swap(std::int64_t from, std::int64_t to) {
    const auto size = static_cast<std::int64_t>(_timers.size());
    if (from < 0 || from >= size || to < 0 || to > size) {
        return;
    }
    TimerPtr moved = std::move(_timers[from]);
    _timers.erase(_timers.begin() + from);
    // Removing an earlier segment shifts the gap down by one. In A B C D, moving 0 to 3 leaves B C
    // D and inserts at 2, giving B C A D; moving 3 to 1 inserts at 1, giving A D B C.
    const std::int64_t at = from < to ? to - 1 : to;
    _timers.insert(_timers.begin() + at, std::move(moved));
}

void Schedule::replace(std::int64_t index, TimerPtr timer) {
    if (index < 0 || index >= static_cast<std::int64_t>(_timers.size())) {
        return;
    }
    _timers[index] = std::move(timer);
}

TimerPtr Schedule::remove(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(_timers.size())) {
        return nullptr;
    }
    // Moved out before the erase, which would otherwise drop the list's hold on the timer before
    // it could be returned.
    TimerPtr removed = std::move(_timers[index]);
    _timers.erase(_timers.begin() + index);
    return removed;
}

TimerPtr Schedule::timerAt(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(_timers.size())) {
        return nullptr;
    }
    return _timers[index];
}

Duration Schedule::timeLeftCurrentSegment() const {
    TimerPtr current = currentSegment();
    if (!current) {
        return Duration{0};
    }
    using saturating::Wide;
    // Subtracted in the wide type, so that extreme lengths cannot overflow before the clamp. The
    // result is negative in overtime: 60 seconds planned and 75 elapsed give -15.
    return Duration{
        saturating::clamp(Wide{current->toDuration().count()} - current->elapsed().count())};
}

// The planned time up to the end of the current segment, less the time the agenda has run. With
// segments of 5 and 10 minutes, index 1 and 12 minutes elapsed, 3 minutes remain; below zero the
// agenda is late.
Duration Schedule::timeliness() const {
    // Each planned length is already clamped to 64 bits, so even a list of billions of them sums
    // exactly in 128 bits.
    saturating::Wide planned = 0;
    // The index may lie past the end after an edit, so it is capped at the last segment. The size
    // is made signed before 1 is taken off: an empty list gives -1 and the loop does not run.
    const auto last = std::min<std::int64_t>(_currentIndex, std::int64_t(_timers.size()) - 1);
    for (std::int64_t i = 0; i <= last; ++i) {
        planned += _timers[i]->toDuration().count();
    }
    return Duration{saturating::clamp(planned - _stopwatch.elapsed().count())};
}

nlohmann::ordered_json Schedule::toMap() const {
    nlohmann::ordered_json timers = nlohmann::ordered_json::array();
    for (const TimerPtr& timer : _timers) {
        timers.push_back(timer->toMap());
    }
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["title"] = _title;
    map["timers"] = std::move(timers);
    return map;
}

// Stops at the first member that is missing or of the wrong type and returns that error with its
// path. The schedule is built in a local object, so a failure leaves nothing half read behind.
Result<Schedule> Schedule::fromMap(const nlohmann::ordered_json& map, const ValuePath& where,
                                   const Clock& clock) {
    const MapPath path(where);
    if (!map.is_object()) {
        return mismatch(path, "an object", map);
    }
    Schedule schedule(clock);

    Result<std::string> title = stringMember(map, path, "title");
    if (!title) {
        return title.error();
    }
    schedule._title = std::move(title).value();

    Result<const Json*> timers = member(map, path, "timers");
    if (!timers) {
        return timers.error();
    }
    const MapPath timersPath = path / "timers";
    if (!timers.value()->is_array()) {
        return mismatch(timersPath, "an array", *timers.value());
    }
    const auto& list = timers.value()->get_ref<const Json::array_t&>();
    schedule._timers.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& segment = list[i];
        // The path carries the segment's position, so an error tells which entry of the list is
        // meant.
        const MapPath segmentPath = timersPath[i];
        if (!segment.is_object()) {
            return mismatch(segmentPath, "an object", segment);
        }
        Result<std::string> name = stringMember(segment, segmentPath, "name");
        if (!name) {
            return name.error();
        }
        Result<std::int64_t> minutes = integerMember(segment, segmentPath, "minutes");
        if (!minutes) {
            return minutes.error();
        }
        Result<std::int64_t> seconds = integerMember(segment, segmentPath, "seconds");
        if (!seconds) {
            return seconds.error();
        }
        // The segments get the same clock as the schedule's stopwatch, so that their elapsed times
        // can be compared.
        schedule._timers.push_back(std::make_shared<Timer>(std::move(name).value(), minutes.value(),
                                                           seconds.value(), clock));
    }
    return schedule;
}
