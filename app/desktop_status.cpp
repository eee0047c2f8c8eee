/*
 * Mirrors the live schedule to the desktop, keeping an idle inhibition while it runs and showing
 * the current segment's progress on the taskbar. Each update reads the schedule afresh and calls a
 * service only when the outcome differs from the last one.
 */
#include "desktop_status.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "schedule.h"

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
    _ownLook.setInterval(ownLookMilliseconds);
    // The timeout calls update, which starts the timer again only while the schedule runs.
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
    // Acting only on a change keeps starts and stops paired, however often update is called.
    if (running != _inhibiting) {
        _inhibiting = running;
        if (_services.idleInhibit && running) {
            _services.idleInhibit->startInhibit();
        } else if (_services.idleInhibit) {
            _services.idleInhibit->stopInhibit();
        }
    }

    // Without a new reading the last one stands, so the bar of a running segment holds its place.
    if (const std::optional<SegmentProgress> reading = segmentProgress(schedule)) {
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

    // Each look puts the next own look off: while a timer view refreshes, it never comes.
    if (running) {
        _ownLook.start();
    } else {
        _ownLook.stop();
    }
}
