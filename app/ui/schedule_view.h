#pragma once

#include <vector>

#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include "schedule.h"
#include "stopwatch.h"

class QVBoxLayout;
class TimerInfo;

// The list of the live schedule's segments, one TimerInfo row per segment in schedule order.
// Rows are reordered by dragging (or with Alt+Up and Alt+Down on a row's menu button); a row's
// menu edits the segment in a TimerEdit bottom sheet or removes it after a confirmation. The view
// changes the schedule only through swap, replace and remove, and rebuilds itself after each of
// its own changes; it does not watch the schedule otherwise, so whoever changes the schedule
// elsewhere calls rebuild().
class ScheduleView final : public QScrollArea {
    Q_OBJECT
public:
    explicit ScheduleView(Schedule& schedule, QWidget* parent = nullptr);
    // `clock` drives the stopwatches of segments made by the editor; it must outlive them.
    ScheduleView(Schedule& schedule, const Clock& clock, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ScheduleView)

    // Builds the rows afresh from the schedule.
    void rebuild();

    int rowCount() const { return static_cast<int>(_rows.size()); }
    // The row at `position`, or null.
    TimerInfo* rowAt(int position) const;
    // The widget that holds the rows (and takes the drops).
    QWidget* rowList() const { return _list; }
    // The gap that a row dropped at height `y` of rowList() lands in: 0 before the first row,
    // rowCount() after the last, otherwise the gap nearest to `y` between two rows.
    int gapAt(int y) const;

Q_SIGNALS:
    // A finished move of the row at `from` into `gap`, counted in the list before the row is
    // taken out. The view answers it by moving the segment (Schedule::swap) and rebuilding;
    // a drop into the gap just before or after the row itself changes nothing.
    void moveRequested(int from, int gap);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _move(int from, int gap);
    void _edit(int position);
    void _remove(int position);
    // Where `segment` stands now: at `hint` if it is still there, else wherever it moved; -1 when
    // it is gone.
    int _positionOf(const TimerPtr& segment, int hint) const;
    TimerInfo* _rowUnder(QPoint atList) const;
    void _startDrag(TimerInfo* row, QPoint pressedAt);
    void _showDropIndicator(int gap);
    void _hideDropIndicator();
    void _scrollWhileDragging();

    Schedule& _schedule;
    const Clock* _clock;
    QWidget* _list;
    QVBoxLayout* _rowsLayout;
    QWidget* _dropIndicator;
    std::vector<TimerInfo*> _rows;
    QPointer<TimerInfo> _pressedRow;
    QPoint _pressedAt;
    QTimer _dragScroll;
    int _dragScrollStep = 0;
};
