#pragma once

#include <functional>

#include <QObject>

#include "actions.h"

class Announcer;
class Clock;
class QWidget;

// The clipboard's commands on the live schedule: Paste segments reads an agenda from the
// clipboard (spreadsheet rows or typed lines) and adds its segments after a question, Copy
// schedule puts the agenda on the clipboard and Copy summary the summary, as text and as a table.
// Each tells a screen reader what it did; what cannot be pasted is told in a dialog over `page`,
// whose child it is.
class ClipboardCommands final : public QObject {
    Q_OBJECT
public:
    // `clock` drives the stopwatches of pasted segments and must outlive them.
    ClipboardCommands(ScheduleSource live, const Clock& clock, Announcer& announcer, QWidget* page);
    Q_DISABLE_COPY_MOVE(ClipboardCommands)

    // After "Yes", appends the clipboard's segments to the live schedule and runs `added` with
    // the row of the first of them, before the addition is announced.
    void pasteSegments(std::function<void(int first)> added);
    void copySchedule();
    void copySummary();

private:
    ScheduleSource _live;
    const Clock& _clock;
    Announcer& _announcer;
    QWidget* _page;
};
