/*
 * Turns the differences between two looks at the live schedule into one message. A check takes a
 * fresh snapshot, compares it with the stored one, stores the fresh one, rearms a single-shot
 * timer and only then hands the joined text to a tiny widget that accessibility clients see as a
 * notification. The timer leads back into the same check, so overtime is noticed without a
 * command.
 */
#include "ui/widgets/announcer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include "schedule.h"

using namespace std::chrono_literals;

namespace {

QAccessibleInterface* notificationFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("Announcer") && object != nullptr && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    return nullptr;
}

bool isOvertime(const Schedule& schedule) {
    // The moment the countdown shows its minus sign and the bar turns red for good: a whole
    // second past the plan.
    return schedule.currentSegment() && schedule.timeLeftCurrentSegment() <= -1s;
}

} // namespace

Announcer::Announcer(QWidget* parent)
    : QWidget(parent) {
    // Accessibility factories are global to the process, so the static registers this one once,
    // however many announcers are built.
    static const bool installed = [] {
        QAccessible::installFactory(notificationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One pixel in the corner: a screen reader hears only what is shown.
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::announce(const QString& message) {
    setAccessibleName(message);
    // Shown anew for every message, the same message twice in a row as well.
    hide();
    show();
    Q_EMIT announced(message);
}

ScheduleAnnouncer::ScheduleAnnouncer(ScheduleSource schedule, Announcer* announcer)
    : QObject(announcer)
    , _schedule(std::move(schedule))
    , _announcer(announcer) {
    _overtime.setSingleShot(true);
    connect(&_overtime, &QTimer::timeout, this, &ScheduleAnnouncer::check);
    rebase();
}

ScheduleAnnouncer::Seen ScheduleAnnouncer::_look() const {
    const Schedule& schedule = _schedule();
    const TimerPtr current = schedule.currentSegment();
    return Seen{
        .running = schedule.running(),
        .index = schedule.currentIndex(),
        .segment = current.get(),
        .overtime = isOvertime(schedule),
    };
}

void ScheduleAnnouncer::rebase() {
    _seen = _look();
    _armOvertime();
}

void ScheduleAnnouncer::check() {
    const Seen now = _look();
    const Schedule& schedule = _schedule();
    const TimerPtr current = schedule.currentSegment();
    const QString name = current ? QString::fromStdString(current->name()) : QString();
    // Either test alone could miss a change: a segment replaced in place keeps its index, and a
    // moved one may keep its address. The stored pointer is only compared, never dereferenced.
    const bool newSegment = now.index != _seen.index || now.segment != _seen.segment;

    QStringList said;
    if (now.running != _seen.running) {
        said << (now.running ? tr("Started") : tr("Paused"));
    }
    if (newSegment && current) {
        said << tr("Segment %1 of %2: %3")
                    .arg(now.index + 1)
                    .arg(static_cast<qsizetype>(schedule.timers().size()))
                    .arg(name);
    }
    // Going from one overdue segment straight to another is reported again, although the flag
    // stays true throughout.
    if (now.overtime && (!_seen.overtime || newSegment)) {
        said << tr("Overtime: %1").arg(name);
    }
    // Stored before announcing, so a slot that calls back into check() does not report the same
    // change twice; arming reads it too.
    _seen = now;
    _armOvertime();
    if (!said.isEmpty()) {
        _announcer->announce(said.join(QStringLiteral(". ")));
    }
}

void ScheduleAnnouncer::_armOvertime() {
    _overtime.stop();
    if (!_seen.running || _seen.overtime || _seen.segment == nullptr) {
        return;
    }
    // Until a whole second past the plan; a far moment is approached in steps of an hour.
    constexpr std::chrono::milliseconds longestWait = 1h;
    // With 5 s left the wait is 6001 ms: the extra millisecond makes up for the fraction the cast
    // cuts off. A wake that comes before the threshold finds no overtime and arms the timer again.
    const Duration left = _schedule().timeLeftCurrentSegment();
    const std::chrono::milliseconds until =
        left > longestWait
            ? longestWait
            : std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(left + 1s) + 1ms);
    _overtime.start(std::min(until, longestWait));
}
