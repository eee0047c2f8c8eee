#pragma once

#include <chrono>
#include <optional>

#include <QObject>
#include <QTimer>

#include "actions.h"
#include "platform/desktop_services.h"

// Tells the desktop how the live schedule runs: keeps the display awake from a start to the next
// pause (or the end, or the page going away), and shows the current segment's bar on the taskbar
// button or the dock while it runs. It looks at the schedule when told to (`update`: after each
// command and at each refresh of a timer view) and sends only what changed. While the schedule
// runs and no timer view refreshes (another tab is shown, the window is minimised), it looks by
// itself at the moment the taskbar is due to change, so that the taskbar keeps counting where
// the presenter looks without waking the program in between.
class DesktopStatus final : public QObject {
    Q_OBJECT
public:
    // Either service may be missing. What this object asked of them it takes back when it goes
    // away.
    DesktopStatus(ScheduleSource schedule, DesktopServices services, QObject* parent);
    ~DesktopStatus() override;
    Q_DISABLE_COPY_MOVE(DesktopStatus)

    void update();

    // The own look comes no sooner than this after the last look: later than a timer view's next
    // refresh, which puts it off again, so that it never comes while a view refreshes.
    static constexpr std::chrono::milliseconds shortestOwnLook{1000};
    // And no later than this: a segment edited on the Schedule tab, which tells nobody, shows on
    // the taskbar after this at the latest.
    static constexpr std::chrono::milliseconds longestOwnLook{10000};

private:
    ScheduleSource _schedule;
    DesktopServices _services;
    bool _inhibiting = false;
    TaskbarProgress _shown;
    // The bar's last reading: a segment planned at zero length keeps it, as the bar does.
    std::optional<SegmentProgress> _lastReading;
    QTimer _ownLook;
};
