#pragma once

#include <memory>

#include "model/segment_progress.h"

class QWidget;

// Keeps the display from dimming, blanking or locking for want of input while a schedule runs,
// so that a presenter's screen stays on in the middle of a segment. Asking twice is asking once;
// a request the system refuses or cannot take is dropped without a word: the timer never
// depends on it.
class IdleInhibitService {
public:
    virtual ~IdleInhibitService() = default;

    virtual void startInhibit() = 0;
    virtual void stopInhibit() = 0;
};

// What the taskbar button (Windows) or the dock's launcher entry (Linux) shows of the running
// segment: nothing while the schedule is stopped, otherwise the bar's fraction and colour.
struct TaskbarProgress {
    // The fraction of the segment's plan left, in hundredths from 0 to 100: a hundredth is
    // about a pixel of a taskbar button's or a dock icon's bar, so nothing finer is worth
    // sending (each change costs a message to another process, and its wake-up).
    static constexpr int scale = 100;

    bool shown = false;
    int left = 0;
    ProgressLevel level = ProgressLevel::Green;
    bool overtime = false;

    bool operator==(const TaskbarProgress&) const = default;

    // The progress for a reading of the bar; a fraction outside 0 to 1 shows as empty or full,
    // as on the bar.
    static TaskbarProgress of(const SegmentProgress& reading);
};

class TaskbarService {
public:
    virtual ~TaskbarService() = default;

    virtual void showProgress(const TaskbarProgress& progress) = 0;
};

// The desktop's services for the home page; either may be missing, and then nothing is asked
// of it.
struct DesktopServices {
    std::shared_ptr<IdleInhibitService> idleInhibit;
    std::shared_ptr<TaskbarService> taskbar;
};

// The services of the system the program runs on, for the top-level window that holds `view`:
// the desktop portal or the screen saver and the launcher entry on the session bus on Linux, the
// thread's execution state and the shell's taskbar list on Windows.
DesktopServices systemDesktopServices(QWidget* view);
