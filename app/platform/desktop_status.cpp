#include "platform/desktop_status.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/saturating.h"
#include "schedule.h"

namespace {

// How long until the taskbar is to show something else for the current segment as its time runs
// out: the next whole second left at which the hundredths, the level or overtime differ from
// those of now. Nothing when nothing will change by itself: no running segment, a plan of zero
// seconds, or overtime, from which on it all stays.
std::optional<Duration> untilTheTaskbarChanges(const Schedule& schedule, Duration left) {
    const TimerPtr current = schedule.currentSegment();
    if (!current || !current->isRunning()) {
        return std::nullopt;
    }
    const saturating::Wide planned = plannedSeconds(*current);
    if (planned == 0) {
        return std::nullopt;
    }
    const std::int64_t secondsLeft = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    const auto shownAt = [planned](std::int64_t seconds) {
        return TaskbarProgress::of(segmentProgress(seconds, planned));
    };
    const TaskbarProgress now = shownAt(secondsLeft);
    if (secondsLeft < 0 || shownAt(-1) == now) {
        return std::nullopt;
    }
    // What is shown only goes down as the seconds run down, so the seconds that show the same as
    // now are one stretch up to now, and halving finds where it ends.
    std::int64_t differs = -1;
    std::int64_t same = secondsLeft;
    while (same - differs > 1) {
        const std::int64_t middle = differs + (same - differs) / 2;
        (shownAt(middle) == now ? same : differs) = middle;
    }
    // The whole seconds left fall to `differs` once less than differs + 1 seconds are left; to
    // -1 at a whole second past the plan.
    using saturating::Wide;
    const Wide until = differs >= 0 ? Wide{left.count()} - (Wide{differs} + 1) * 1'000'000 + 1
                                    : Wide{left.count()} + 1'000'000;
    return Duration{saturating::clamp(until)};
}

} // namespace

TaskbarProgress TaskbarProgress::of(const SegmentProgress& reading) {
    return TaskbarProgress{
        .shown = true,
        .left = static_cast<int>(std::lround(std::clamp(reading.fraction, 0.0, 1.0) * scale)),
        .level = reading.level,
        .overtime = reading.overtime,
    };
}

DesktopStatus::DesktopStatus(ScheduleSource schedule, DesktopServices services, QObject* parent)
    : QObject(parent)
    , _schedule(std::move(schedule))
    , _services(std::move(services))
    , _ownLook(this) {
    _ownLook.setObjectName(QStringLiteral("ownLook"));
    _ownLook.setSingleShot(true);
    connect(&_ownLook, &QTimer::timeout, this, &DesktopStatus::update);
}

DesktopStatus::~DesktopStatus() {
    if (_inhibiting && _services.idleInhibit) {
        _services.idleInhibit->stopInhibit();
    }
    if (_shown.shown && _services.taskbar) {
        _services.taskbar->showProgress(TaskbarProgress{});
    }
}

void DesktopStatus::update() {
    const Schedule& schedule = _schedule();
    const bool running = schedule.running();
    if (running != _inhibiting) {
        _inhibiting = running;
        if (_services.idleInhibit && running) {
            _services.idleInhibit->startInhibit();
        } else if (_services.idleInhibit) {
            _services.idleInhibit->stopInhibit();
        }
    }

    // One reading of the time left for the bar and for when to look again.
    const Duration left = schedule.timeLeftCurrentSegment();
    if (const std::optional<SegmentProgress> reading = segmentProgress(schedule, left)) {
        _lastReading = reading;
    }
    TaskbarProgress progress;
    if (running && schedule.currentSegment() && _lastReading) {
        progress = TaskbarProgress::of(*_lastReading);
    }
    if (progress != _shown) {
        _shown = progress;
        if (_services.taskbar) {
            _services.taskbar->showProgress(progress);
        }
    }

    // Each look puts the next own look off: while a timer view refreshes, it never comes. A
    // stopped schedule changes only by a command, which is followed by a look.
    if (!running) {
        _ownLook.stop();
        return;
    }
    std::chrono::milliseconds wait = longestOwnLook;
    if (const std::optional<Duration> until = untilTheTaskbarChanges(schedule, left)) {
        wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*until), shortestOwnLook,
                          longestOwnLook);
    }
    _ownLook.start(wait);
}
