#pragma once

#include <cstdint>

#include <QString>
#include <QTimer>
#include <QWidget>

#include "actions.h"

// A notification for a screen reader: each message is shown anew as an object of the
// notification role whose name is the message, which a screen reader speaks wherever the keyboard
// focus is. It draws nothing and takes neither the mouse nor the keyboard.
class Announcer final : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& message);

Q_SIGNALS:
    void announced(const QString& message);
};

// Tells a screen reader of the changes of the live schedule that matter while it runs: a start, a
// pause, a new current segment and the moment the current segment runs into overtime. It is told
// to look (`check`) after every command that may change the schedule, and looks by itself at the
// moment the running segment will run out; it never polls, so a running countdown says nothing
// between those changes.
class ScheduleAnnouncer final : public QObject {
    Q_OBJECT
public:
    ScheduleAnnouncer(ScheduleSource schedule, Announcer* announcer);

    // Compares the schedule with what it was at the last look and announces what changed.
    void check();
    // Takes the schedule as it is now, announcing nothing: for a schedule that has just become
    // the live one.
    void rebase();

private:
    struct Seen {
        bool running = false;
        std::int64_t index = 0;
        const void* segment = nullptr;
        bool overtime = false;
    };

    Seen _look() const;
    void _armOvertime();

    ScheduleSource _schedule;
    Announcer* _announcer;
    Seen _seen;
    QTimer _overtime;
};
