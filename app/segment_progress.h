#pragma once

#include <optional>

class Schedule;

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

// The reading of the bar for the schedule's current segment; nothing when there is no current
// segment or its plan is zero seconds long, for which the bar keeps what it showed before.
std::optional<SegmentProgress> segmentProgress(const Schedule& schedule);
