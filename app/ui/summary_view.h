#pragma once

#include <QString>
#include <QWidget>

class QListView;
class Schedule;

// The Summary tab: the time each segment of the live schedule has actually run, as a scrolling
// list of two-line rows (name, elapsed time). It is read-only, holds no copy of the segments and
// does not refresh by itself: a row is read from the schedule when it is first painted after a
// rebuild and keeps what it read until the next rebuild.
class SummaryView final : public QWidget {
    Q_OBJECT
public:
    // The role under which the list's model gives a row's elapsed time as text; the display role
    // gives the segment's name.
    static constexpr int elapsedRole = Qt::UserRole + 1;

    SummaryView(Schedule& schedule, QWidget* parent);

    // Takes the number of rows from the schedule again and forgets every row read so far, so
    // that the rows show the names and elapsed times as they are now. The home page calls it
    // whenever it rebuilds, in particular on each change of tab.
    void rebuild();

private:
    class Model;
    class Delegate;

    Model* _model;
    QListView* _list;
};
