#pragma once

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Watches every event of the application for the work a widget tree does to lay itself out and
// draw: layout requests, repaint requests, moves and resizes, queued calls and timers of widgets
// (an item view lays its rows out on a timer and shows or hides its scroll bars in a queued
// call). A tree whose layout feeds back into itself keeps posting them and never goes quiet; if it
// does so within one turn of the loop, which then never returns, the watcher swallows those events
// once a turn has delivered far more of them than any real layout needs, so that the turn ends
// and the test can fail instead of hanging.
class LayoutActivity final : public QObject {
public:
    LayoutActivity() { QCoreApplication::instance()->installEventFilter(this); }
    ~LayoutActivity() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(LayoutActivity)

    // Turns the event loop until `quietTurns` turns in a row deliver none of those events while
    // no widget has a timer running (a layout or repaint put off for a while), and returns how
    // many turns that took; -1 when the loop is still busy after `limit` turns or a turn had to
    // be cut short. While a widget's timer runs, a turn waits for the next event.
    int turnsUntilIdle(int limit = 100, int quietTurns = 3) {
        int quiet = 0;
        for (int turn = 1; turn <= limit; ++turn) {
            _events = 0;
            const bool waiting = widgetTimersRun();
            QCoreApplication::processEvents(waiting ? QEventLoop::WaitForMoreEvents
                                                    : QEventLoop::AllEvents);
            if (_events > eventsInOneTurn) {
                return -1;
            }
            quiet = _events == 0 && !widgetTimersRun() ? quiet + 1 : 0;
            if (quiet == quietTurns) {
                return turn;
            }
        }
        return -1;
    }

    static bool widgetTimersRun() {
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const QWidgetList widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* widget) {
            return !dispatcher->registeredTimers(widget).isEmpty();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::MetaCall:
        case QEvent::Timer:
            // Past the limit the turn is spinning: the events are dropped so that it can end.
            return ++_events > eventsInOneTurn;
        default:
            return false;
        }
    }

private:
    static constexpr int eventsInOneTurn = 100000;

    int _events = 0;
};
