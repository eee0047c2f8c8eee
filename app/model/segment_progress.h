#pragma once

#include <cstdint>
#include <optional>

#include "model/saturating.h"
#include "model/stopwatch.h"

class Schedule;
class Timer;

// How the current segment's bar stands: green while there is enough time, yellow when it runs
// out, red near its end and in overtime.
enum class ProgressLevel { Red, Yellow, Green };

// What the bar shows of the current segment: the part of its plan still left, counted in whole
// seconds, and its colour. The timer view's bar and the taskbar button show the same reading.
struct SegmentProgress {
    // Seconds left over planned seconds: below 0 in overtime, above 1 when the plan is negative.
    double fraction = 0.0;
    ProgressLevel level = ProgressLevel::Green;
    // Less than a whole second is left: the segment has run past its plan.
    bool overtime = false;

    bool operator==(const SegmentProgress&) const = default;
};

// The segment's planned length in whole seconds. The plan fields are the user's 64-bit numbers,
// so it is formed in 128 bits.
saturating::Wide plannedSeconds(const Timer& segment);

// The reading for `secondsLeft` whole seconds left (truncated toward zero) of a plan of
// `planned` seconds, which is not 0.
SegmentProgress segmentProgress(std::int64_t secondsLeft, saturating::Wide planned);

// The reading of the bar for the schedule's current segment, of which `timeLeft` is left (read
// once by the caller, which shows the countdown from the same reading); nothing when there is no
// current segment or its plan is zero seconds long, for which the bar keeps what it showed.
std::optional<SegmentProgress> segmentProgress(const Schedule& schedule, Duration timeLeft);
