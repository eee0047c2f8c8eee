#include "segment_progress.h"

#include <chrono>
#include <cstdint>

#include "saturating.h"
#include "schedule.h"

namespace {

// The parts of the segment's plan left below which the bar turns yellow, and then red.
constexpr double yellowBelow = 0.1;
constexpr double redBelow = 0.05;

} // namespace

std::optional<SegmentProgress> segmentProgress(const Schedule& schedule) {
    const TimerPtr current = schedule.currentSegment();
    if (!current) {
        return std::nullopt;
    }
    // The plan fields are the user's 64-bit numbers, so the planned seconds are formed in 128
    // bits; both sides are whole seconds, as the thresholds compare them.
    const saturating::Wide plannedSeconds =
        saturating::Wide{current->minutes()} * 60 + current->seconds();
    if (plannedSeconds == 0) {
        return std::nullopt;
    }
    const std::int64_t secondsLeft =
        std::chrono::duration_cast<std::chrono::seconds>(schedule.timeLeftCurrentSegment()).count();
    SegmentProgress reading;
    reading.fraction = static_cast<double>(secondsLeft) / static_cast<double>(plannedSeconds);
    reading.overtime = secondsLeft < 0;
    if (reading.overtime || reading.fraction < redBelow) {
        reading.level = ProgressLevel::Red;
    } else if (reading.fraction < yellowBelow) {
        reading.level = ProgressLevel::Yellow;
    }
    return reading;
}
