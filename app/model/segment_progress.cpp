#include "model/segment_progress.h"

#include <chrono>

#include "schedule.h"

namespace {

// The parts of the segment's plan left below which the bar turns yellow, and then red.
constexpr double yellowBelow = 0.1;
constexpr double redBelow = 0.05;

} // namespace

saturating::Wide plannedSeconds(const Timer& segment) {
    return saturating::Wide{segment.minutes()} * 60 + segment.seconds();
}

SegmentProgress segmentProgress(std::int64_t secondsLeft, saturating::Wide planned) {
    // Both sides are whole seconds, as the thresholds compare them.
    SegmentProgress reading;
    reading.fraction = static_cast<double>(secondsLeft) / static_cast<double>(planned);
    reading.overtime = secondsLeft < 0;
    if (reading.overtime || reading.fraction < redBelow) {
        reading.level = ProgressLevel::Red;
    } else if (reading.fraction < yellowBelow) {
        reading.level = ProgressLevel::Yellow;
    }
    return reading;
}

std::optional<SegmentProgress> segmentProgress(const Schedule& schedule, Duration timeLeft) {
    const TimerPtr current = schedule.currentSegment();
    if (!current) {
        return std::nullopt;
    }
    const saturating::Wide planned = plannedSeconds(*current);
    if (planned == 0) {
        return std::nullopt;
    }
    return segmentProgress(std::chrono::duration_cast<std::chrono::seconds>(timeLeft).count(),
                           planned);
}
