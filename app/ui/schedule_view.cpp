#include "ui/schedule_view.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/confirm_action.h"
#include "ui/timer_edit.h"
#include "ui/timer_info.h"

namespace {

// The drag of a row carries its position under this type; only drags from the same list count.
const QString rowMimeType = QStringLiteral("application/x-vantrel-schedule-row");
// Space under the last row, so that the page's floating add button never hides a row's menu.
constexpr int roomForAddButton = 88;
// A drag held this close to the top or bottom edge scrolls the list.
constexpr int dragScrollMargin = 32;

} // namespace

ScheduleView::ScheduleView(Schedule& schedule, QWidget* parent)
    : ScheduleView(schedule, steadyClock(), parent) {}

ScheduleView::ScheduleView(Schedule& schedule, const Clock& clock, QWidget* parent)
    : QScrollArea(parent)
    , _schedule(schedule)
    , _clock(&clock)
    , _list(new QWidget(this))
    , _rowsLayout(new QVBoxLayout(_list))
    , _dropIndicator(new QWidget(_list)) {
    setObjectName(QStringLiteral("scheduleView"));
    setAccessibleName(tr("Schedule"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    _list->setObjectName(QStringLiteral("rowList"));
    _list->setAcceptDrops(true);
    _list->installEventFilter(this);
    _rowsLayout->setContentsMargins(0, 0, 0, roomForAddButton);
    _rowsLayout->setSpacing(0);
    _rowsLayout->addStretch(1);
    setWidget(_list);

    // A bar in the highlight colour marks the gap a dragged row would land in.
    _dropIndicator->setObjectName(QStringLiteral("dropIndicator"));
    _dropIndicator->setBackgroundRole(QPalette::Highlight);
    _dropIndicator->setAutoFillBackground(true);
    _dropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    _dropIndicator->hide();

    _dragScroll.setInterval(30);
    connect(&_dragScroll, &QTimer::timeout, this, &ScheduleView::_scrollWhileDragging);
    connect(this, &ScheduleView::moveRequested, this, &ScheduleView::_move);

    rebuild();
}

void ScheduleView::rebuild() {
    // Rows may be rebuilt from inside their own event handlers (a key on a menu button, a drop),
    // so the old ones go only once control is back in the event loop.
    for (TimerInfo* row : std::exchange(_rows, {})) {
        _rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    const auto count = static_cast<int>(_schedule.timers().size());
    _rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* row = new TimerInfo(
            _schedule.timerAt(i), QString::number(i), [this, i] { _edit(i); },
            [this, i] { _remove(i); }, _list);
        row->menuButton()->installEventFilter(this);
        _rowsLayout->insertWidget(i, row);
        _rows.push_back(row);
    }
    _dropIndicator->raise();
}

TimerInfo* ScheduleView::rowAt(int position) const {
    if (position < 0 || position >= rowCount()) {
        return nullptr;
    }
    return _rows[static_cast<std::size_t>(position)];
}

int ScheduleView::gapAt(int y) const {
    int gap = 0;
    for (const TimerInfo* row : _rows) {
        if (y < row->geometry().center().y()) {
            break;
        }
        ++gap;
    }
    return gap;
}

void ScheduleView::_move(int from, int gap) {
    const int count = rowCount();
    if (from < 0 || from >= count || gap < 0 || gap > count) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    const bool focusInList = focus != nullptr && _list->isAncestorOf(focus);
    _schedule.swap(from, gap);
    rebuild();
    // The keyboard stays with the row it moved.
    if (focusInList) {
        const int to = from < gap ? gap - 1 : gap;
        rowAt(to)->menuButton()->setFocus(Qt::OtherFocusReason);
        ensureWidgetVisible(rowAt(to));
    }
}

int ScheduleView::_positionOf(const TimerPtr& segment, int hint) const {
    if (_schedule.timerAt(hint) == segment) {
        return hint;
    }
    const auto& timers = _schedule.timers();
    const auto found = std::find(timers.begin(), timers.end(), segment);
    return found == timers.end() ? -1 : static_cast<int>(found - timers.begin());
}

void ScheduleView::_edit(int position) {
    TimerPtr segment = _schedule.timerAt(position);
    if (!segment) {
        return;
    }
    const QPointer<ScheduleView> self(this);
    showTimerEditSheet(
        this, segment,
        [self, segment, position](TimerPtr edited) {
            if (!self) {
                return;
            }
            const int at = self->_positionOf(segment, position);
            if (at < 0) {
                return;
            }
            self->_schedule.replace(at, std::move(edited));
            self->rebuild();
        },
        *_clock);
}

void ScheduleView::_remove(int position) {
    TimerPtr segment = _schedule.timerAt(position);
    if (!segment) {
        return;
    }
    const QPointer<ScheduleView> self(this);
    performIfConfirmed(this, "Remove timer \"" + segment->name() + "\"?",
                       [self, segment, position] {
                           if (!self) {
                               return;
                           }
                           const int at = self->_positionOf(segment, position);
                           if (at < 0) {
                               return;
                           }
                           self->_schedule.remove(at);
                           self->rebuild();
                       });
}

TimerInfo* ScheduleView::_rowUnder(QPoint atList) const {
    for (TimerInfo* row : _rows) {
        if (row->geometry().contains(atList)) {
            return row;
        }
    }
    return nullptr;
}

bool ScheduleView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _list) {
        // A row's menu button: Alt+Up and Alt+Down move the row by one place.
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::AltModifier ||
            (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)) {
            return false;
        }
        const auto* row = qobject_cast<const TimerInfo*>(static_cast<QWidget*>(watched)->parent());
        if (row == nullptr) {
            return false;
        }
        const int at = row->key().toInt();
        if (key->key() == Qt::Key_Up && at > 0) {
            Q_EMIT moveRequested(at, at - 1);
        } else if (key->key() == Qt::Key_Down && at + 1 < rowCount()) {
            Q_EMIT moveRequested(at, at + 2);
        }
        return true;
    }

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            _pressedRow = _rowUnder(mouse->position().toPoint());
            _pressedAt = mouse->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (_pressedRow && (mouse->buttons() & Qt::LeftButton) != 0 &&
            (mouse->position().toPoint() - _pressedAt).manhattanLength() >=
                QApplication::startDragDistance()) {
            TimerInfo* row = _pressedRow;
            _pressedRow = nullptr;
            _startDrag(row, _pressedAt);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        _pressedRow = nullptr;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() != _list || !drag->mimeData()->hasFormat(rowMimeType)) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        const QPoint at = drag->position().toPoint();
        _showDropIndicator(gapAt(at.y()));
        const int inViewport = _list->mapTo(viewport(), at).y();
        _dragScrollStep = inViewport < dragScrollMargin                          ? -12
                          : inViewport > viewport()->height() - dragScrollMargin ? 12
                                                                                 : 0;
        if (_dragScrollStep != 0) {
            _dragScroll.start();
        } else {
            _dragScroll.stop();
        }
        return true;
    }
    case QEvent::DragLeave:
        _hideDropIndicator();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        _hideDropIndicator();
        if (drop->source() != _list || !drop->mimeData()->hasFormat(rowMimeType)) {
            drop->ignore();
            return true;
        }
        bool ok = false;
        const int from = drop->mimeData()->data(rowMimeType).toInt(&ok);
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (ok) {
            Q_EMIT moveRequested(from, gapAt(drop->position().toPoint().y()));
        }
        return true;
    }
    default:
        return false;
    }
}

void ScheduleView::_startDrag(TimerInfo* row, QPoint pressedAt) {
    auto* data = new QMimeData;
    data->setData(rowMimeType, row->key().toUtf8());
    auto* drag = new QDrag(_list);
    drag->setMimeData(data);
    drag->setPixmap(row->grab());
    drag->setHotSpot(pressedAt - row->pos());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    _hideDropIndicator();
}

void ScheduleView::_showDropIndicator(int gap) {
    constexpr int thickness = 2;
    int y = 0;
    if (gap < rowCount()) {
        y = rowAt(gap)->y();
    } else if (rowCount() > 0) {
        y = rowAt(rowCount() - 1)->geometry().bottom() + 1;
    }
    _dropIndicator->setGeometry(16, std::max(0, y - thickness / 2), _list->width() - 32, thickness);
    _dropIndicator->show();
    _dropIndicator->raise();
}

void ScheduleView::_hideDropIndicator() {
    _dropIndicator->hide();
    _dragScroll.stop();
}

void ScheduleView::_scrollWhileDragging() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + _dragScrollStep);
    _showDropIndicator(gapAt(_list->mapFromGlobal(QCursor::pos()).y()));
}
