#pragma once

#include <QList>
#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include "model/stopwatch.h"
#include "schedule.h"
#include "ui/widgets/segment_list_model.h"

class QAction;
class QLabel;
class QPainter;
class QMenu;
class TimerInfo;

// The live schedule's segments as a list model, one row per segment in schedule order. It reads
// the schedule when a row is asked for and keeps no copy of the segments. It does not watch the
// schedule: whoever changes the schedule behind its back calls refresh(); the changes made
// through move, replace and remove report themselves.
class ScheduleModel final : public SegmentListModel {
    Q_OBJECT
public:
    ScheduleModel(Schedule& schedule, QObject* parent);
    Q_DISABLE_COPY_MOVE(ScheduleModel)

    // The display and tooltip roles give the segment's name, the accessible text role the name
    // too and the accessible description role the planned length; TimerInfo::plannedTimeRole
    // gives the planned length ("5:07").
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the number of rows from the schedule again and has every row read afresh.
    void refresh();

    // Moves the segment at `from` into `gap` (Schedule::swap): gaps are counted in the list
    // before the segment is taken out, 0 before the first row and rowCount() after the last.
    // False, and nothing changes, when either is out of range or the gap is next to the row.
    bool move(int from, int gap);
    void replace(int row, TimerPtr segment);
    void remove(int row);

    // Where `segment` stands now: at `hint` if it is still there, else wherever it moved; -1 when
    // it is gone.
    int rowOf(const TimerPtr& segment, int hint) const;
    TimerPtr segmentAt(int row) const { return _schedule.timerAt(row); }

private:
    int _segmentCount() const;

    Schedule& _schedule;
};

// The Schedule tab: the list of the live schedule's segments, each row painted by TimerInfo with
// the segment's name, its planned length and a menu button. The view costs only the rows in
// sight, whatever the length of the schedule.
//
// Rows are reordered by dragging, or with Alt+Up and Alt+Down on the current row; a row's menu
// ("Edit", "Remove") opens from its button, a right click, or the menu key (or Shift+F10) on the
// current row. Edit opens the segment in a TimerEdit bottom sheet; Remove asks first. The view
// changes the schedule only through swap, replace and remove; it does not watch the schedule
// otherwise, so whoever changes the schedule elsewhere calls rebuild(). Space and Enter are left
// to the page's key bindings.
class ScheduleView final : public QListView {
    Q_OBJECT
public:
    // The empty room kept below the last row, so that the last row scrolls up clear of the add
    // button that floats over the bottom corner of the list.
    static constexpr int roomBelowRows = 88;

    explicit ScheduleView(Schedule& schedule, QWidget* parent = nullptr);
    // `clock` drives the stopwatches of segments made by the editor; it must outlive them.
    ScheduleView(Schedule& schedule, const Clock& clock, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ScheduleView)

    // Shows the schedule as it is now.
    void rebuild();
    // Commands of the page that every row's menu holds too, after the row's own entries.
    void addMenuCommands(const QList<QAction*>& commands);

    // What the list's place shows while it has no rows: a headline and how to add a segment.
    static QString emptyHeadline();
    static QString emptyHint();

    ScheduleModel& scheduleModel() const { return *_model; }
    int rowCount() const { return _model->rowCount(); }
    // The gap that a row dropped at height `y` of the viewport lands in: 0 before the first row,
    // rowCount() after the last, otherwise the gap nearest to `y` between two rows.
    int gapAt(int y) const;
    // The menu button of the row at `row`, in viewport coordinates; empty for no such row.
    QRect menuButtonRect(int row) const;
    // Opens the menu of the row at `row` at `at` (global), or under its button when `at` is null;
    // the menu is made now and goes when it closes.
    QMenu* openMenu(int row, const QPoint* at = nullptr);
    // Scrolls as any list does and then, where that leaves the row in the room kept at the
    // bottom, on until the row stands above the room, clear of the add button: a row the keyboard
    // moves to (End, Down, a row moved with Alt+Down) can be reached there with the mouse too.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // A finished move of the row at `from` into `gap`, counted in the list before the row is
    // taken out. The view answers it by moving the segment (Schedule::swap); a drop into the gap
    // just before or after the row itself changes nothing.
    void moveRequested(int from, int gap);
    // A row was moved, by dragging or by the keys, and stands at `row` now.
    void moved(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    void _move(int from, int gap);
    void _edit(int row);
    void _remove(int row);
    void _startDrag(int row);
    void _showDropIndicator(int gap);
    void _hideDropIndicator();
    void _scrollWhileDragging();
    void _updateEmptyHint();
    void _paintEmptyHint(QPainter& painter) const;

    const Clock* _clock;
    QList<QPointer<QAction>> _menuCommands;
    ScheduleModel* _model;
    // Carries the empty list's headline style; the rows' two styles are the delegate's.
    QLabel* _emptyStyle;
    TimerInfo* _rows;
    int _pressedRow = -1;
    QPoint _pressedAt;
    // The gap the dragged row would land in, or -1 while nothing is dragged over the list.
    int _dropGap = -1;
    QTimer _dragScroll;
    int _dragScrollStep = 0;
};
