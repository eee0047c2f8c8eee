#include "ui/schedule_view.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>

#include "style/icons.h"
#include "theme.h"
#include "ui/confirm_action.h"
#include "ui/timer_edit.h"
#include "ui/timer_info.h"

namespace {

// The drag of a row carries its position under this type; only drags from the same list count.
const QString rowMimeType = QStringLiteral("application/x-vantrel-schedule-row");
// A drag held this close to the top or bottom edge scrolls the list.
constexpr int dragScrollMargin = 32;
constexpr int dropIndicatorThickness = 3;
// The card a dragged row travels as: drawn at this opacity where the windowing system shows it
// so, and this far right of the pointer.
constexpr double dragImageOpacity = 0.85;
constexpr int dragImageOffset = 16;

} // namespace

ScheduleModel::ScheduleModel(Schedule& schedule, QObject* parent)
    : SegmentListModel(parent)
    , _schedule(schedule) {
    rows() = _segmentCount();
}

int ScheduleModel::_segmentCount() const {
    // Qt counts rows in int, so a larger size is capped at INT_MAX before the cast instead of
    // turning into a wrong or negative count.
    return static_cast<int>(std::min<std::size_t>(_schedule.timers().size(), INT_MAX));
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TimerPtr segment = _schedule.timerAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return segment ? QString::fromStdString(segment->name()) : QString();
    case TimerInfo::plannedTimeRole:
    case Qt::AccessibleDescriptionRole:
        return segment ? QString::fromStdString(segment->timeString()) : QString();
    default:
        return {};
    }
}

// Rows are enabled and can become current, so that the keyboard reaches them; dragging is the
// view's own, and nothing is selected or edited in place.
Qt::ItemFlags ScheduleModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// Brings the row count in line with the schedule. It passes on only the number of segments, not
// which of them changed.
void ScheduleModel::refresh() {
    setRowCount(_segmentCount());
}

// Gap g lies above row g, and gap `count` lies below the last row. With four rows, move(1, 3) puts
// row 1 between rows 2 and 3, where it ends as row 2. Gaps `from` and `from + 1` are the row's own
// edges: they would change nothing, and beginMoveRows does not allow them, so they return false
// along with anything out of range.
bool ScheduleModel::move(int from, int gap) {
    const int count = rowCount();
    if (from < 0 || from >= count || gap < 0 || gap > count || gap == from || gap == from + 1) {
        return false;
    }
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), gap);
    _schedule.swap(from, gap);
    endMoveRows();
    return true;
}

// A row out of range, such as the -1 that rowOf gives for a lost segment, is ignored. The number
// of rows stays the same, so dataChanged for the one row is enough.
void ScheduleModel::replace(int row, TimerPtr segment) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    _schedule.replace(row, std::move(segment));
    Q_EMIT dataChanged(index(row), index(row));
}

void ScheduleModel::remove(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // The schedule and the cached count must both change between the begin and end calls, because
    // views read the model again when the end signal arrives.
    beginRemoveRows(QModelIndex(), row, row);
    _schedule.remove(row);
    --rows();
    endRemoveRows();
}

// Finds where a segment stands now, or -1 if it has left the schedule. The hint is tried first,
// which saves the search and settles which row is meant if the same segment stands in several. If
// a segment was at row 4 and a row above it was removed, the hint fails and the search returns 3.
int ScheduleModel::rowOf(const TimerPtr& segment, int hint) const {
    if (_schedule.timerAt(hint) == segment) {
        return hint;
    }
    const auto& timers = _schedule.timers();
    const auto found = std::find(timers.begin(), timers.end(), segment);
    return found == timers.end() ? -1 : static_cast<int>(found - timers.begin());
}

ScheduleView::ScheduleView(Schedule& schedule, QWidget* parent)
    : ScheduleView(schedule, steadyClock(), parent) {}

ScheduleView::ScheduleView(Schedule& schedule, const Clock& clock, QWidget* parent)
    : QListView(parent)
    , _clock(&clock)
    , _model(new ScheduleModel(schedule, this)) {
    setObjectName(QStringLiteral("scheduleView"));
    setAccessibleName(tr("Schedule"));

    _rows = new TimerInfo(this);
    _emptyStyle = new QLabel(this);
    _emptyStyle->setObjectName(QStringLiteral("scheduleEmptyStyle"));
    setStyleProperty(_emptyStyle, "textStyle", QStringLiteral("titleLarge"));
    _emptyStyle->hide();

    // The scroll mode before the model: set later, it lays the rows out once more.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(_model);
    setItemDelegate(_rows);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Item views take text for their type-ahead search through the input method, which would
    // make the page's key bindings leave Space and Enter to the list.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    // While the list is empty its place shows how to fill it.
    for (const auto signal :
         {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(_model, signal, this, &ScheduleView::_updateEmptyHint);
    }
    connect(_model, &QAbstractItemModel::modelReset, this, &ScheduleView::_updateEmptyHint);
    _updateEmptyHint();

    _dragScroll.setInterval(30);
    connect(&_dragScroll, &QTimer::timeout, this, &ScheduleView::_scrollWhileDragging);
    connect(this, &ScheduleView::moveRequested, this, &ScheduleView::_move);
}

void ScheduleView::rebuild() {
    _model->refresh();
}

QString ScheduleView::emptyHeadline() {
    return tr("No segments yet");
}

QString ScheduleView::emptyHint() {
    return tr("Press + or %1 to add one")
        .arg(QKeySequence(Qt::ControlModifier | Qt::Key_A).toString(QKeySequence::NativeText));
}

void ScheduleView::_updateEmptyHint() {
    const bool empty = rowCount() == 0;
    // A screen reader that comes to the empty list hears what the page shows there.
    setAccessibleDescription(empty ? emptyHeadline() + QStringLiteral(". ") + emptyHint()
                                   : tr("Alt+Up and Alt+Down move a segment; the menu key opens "
                                        "its menu"));
    viewport()->update();
}

void ScheduleView::_paintEmptyHint(QPainter& painter) const {
    _emptyStyle->ensurePolished();
    const QFont headline = _emptyStyle->font();
    const QFont supporting = _rows->row().supportingFont();
    const QFontMetrics headlineMetrics(headline);
    const QFontMetrics supportingMetrics(supporting);
    const QColor variant = _rows->row().supportingColor();
    // The mark, the headline and the hint, a third of the way down: under the tabs, well clear
    // of the add button.
    constexpr int iconSide = 48;
    const QRect area = viewport()->rect().adjusted(24, 0, -24, 0);
    const QRect icon(area.center().x() - iconSide / 2, area.top() + area.height() / 3 - iconSide,
                     iconSide, iconSide);
    const QRect first(area.left(), icon.bottom() + 17, area.width(), headlineMetrics.height());
    const QRect second(area.left(), first.bottom() + 5, area.width(), supportingMetrics.height());
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, icon, IconName::Timer, variant);
    painter.setFont(headline);
    painter.setPen(_emptyStyle->palette().color(QPalette::WindowText));
    painter.drawText(first, Qt::AlignCenter | Qt::TextSingleLine,
                     headlineMetrics.elidedText(emptyHeadline(), Qt::ElideRight, first.width()));
    painter.setFont(supporting);
    painter.setPen(variant);
    painter.drawText(second, Qt::AlignCenter | Qt::TextSingleLine,
                     supportingMetrics.elidedText(emptyHint(), Qt::ElideRight, second.width()));
}

void ScheduleView::addMenuCommands(const QList<QAction*>& commands) {
    for (QAction* command : commands) {
        _menuCommands.append(command);
    }
}

// Turns a height in viewport coordinates into the gap nearest to it: the upper half of a row gives
// the gap above, the lower half the gap below. For row 2 with its top at 100 and a height of 50,
// the centre is 124, so 123 gives gap 2 and 124 gives gap 3. Below the last row the answer is the
// row count, and an empty list gives 0.
int ScheduleView::gapAt(int y) const {
    const int rows = rowCount();
    if (rows == 0 || y < visualRect(_model->index(0)).top()) {
        return 0;
    }
    const QModelIndex at = indexAt(QPoint(viewport()->width() / 2, y));
    if (!at.isValid()) {
        return y < visualRect(_model->index(0)).center().y() ? 0 : rows;
    }
    return at.row() + (y >= visualRect(at).center().y() ? 1 : 0);
}

// In viewport coordinates. A row out of range gives an empty rectangle, which contains no point.
QRect ScheduleView::menuButtonRect(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return TimerInfo::menuButtonRect(visualRect(_model->index(row)));
}

QMenu* ScheduleView::openMenu(int row, const QPoint* at) {
    const TimerPtr segment = _model->segmentAt(row);
    if (!segment) {
        return nullptr;
    }
    setCurrentIndex(_model->index(row));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* edit = menu->addAction(materialIcon(IconName::EditOutlined), tr("Edit"));
    edit->setObjectName(QStringLiteral("editAction"));
    QAction* remove = menu->addAction(materialIcon(IconName::DeleteOutlined), tr("Remove"));
    remove->setObjectName(QStringLiteral("removeAction"));
    if (!_menuCommands.isEmpty()) {
        menu->addSeparator();
    }
    for (const QPointer<QAction>& command : std::as_const(_menuCommands)) {
        if (command) {
            menu->addAction(command);
        }
    }
    // The row may have moved by the time an entry is chosen: the entries follow the segment.
    connect(edit, &QAction::triggered, this,
            [this, segment, row] { _edit(_model->rowOf(segment, row)); });
    connect(remove, &QAction::triggered, this,
            [this, segment, row] { _remove(_model->rowOf(segment, row)); });
    // Under the button, ending where the button ends.
    const QRect button = menuButtonRect(row);
    const QPoint under(button.right() + 1 - menu->sizeHint().width(), button.bottom() + 1);
    menu->popup(at != nullptr ? *at : viewport()->mapToGlobal(under));
    return menu;
}

void ScheduleView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QListView::scrollTo(index, hint);
    if (!index.isValid() || (hint != EnsureVisible && hint != PositionAtBottom)) {
        return;
    }
    const QRect row = visualRect(index);
    const int clearBottom = viewport()->height() - roomBelowRows;
    // No further than keeps the row's top in sight, in a list too low for the row and the room.
    const int by = std::min(row.bottom() + 1 - clearBottom, row.top());
    if (by > 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + by);
    }
}

void ScheduleView::_move(int from, int gap) {
    if (!_model->move(from, gap)) {
        return;
    }
    // The current row, and with it the keyboard, stays with the row it moved.
    const QModelIndex moved = _model->index(from < gap ? gap - 1 : gap);
    setCurrentIndex(moved);
    scrollTo(moved);
    // The local index hides the signal of the same name, hence `this->`. It carries the final row,
    // not the gap.
    Q_EMIT this->moved(moved.row());
}

void ScheduleView::_edit(int row) {
    TimerPtr segment = _model->segmentAt(row);
    if (!segment) {
        return;
    }
    // The answer comes only while this view lives, and after the row may have moved: it follows
    // the segment.
    showTimerEditSheet(
        this, segment,
        [this, segment, row](TimerPtr edited) {
            const int at = _model->rowOf(segment, row);
            if (at >= 0) {
                _model->replace(at, std::move(edited));
            }
        },
        *_clock);
}

void ScheduleView::_remove(int row) {
    TimerPtr segment = _model->segmentAt(row);
    if (!segment) {
        return;
    }
    // The confirmed action does the work, only while this view lives; its completion is of use
    // only to tests.
    ignoreResult(
        performIfConfirmed(this, "Remove timer \"" + segment->name() + "\"?", [this, segment, row] {
            const int at = _model->rowOf(segment, row);
            if (at >= 0) {
                _model->remove(at);
            }
        }));
}

void ScheduleView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Some platforms, macOS among them, set the keypad modifier for arrow keys, which would make
    // the exact comparisons below fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (current.isValid() && modifiers == Qt::AltModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int at = current.row();
        if (event->key() == Qt::Key_Up && at > 0) {
            Q_EMIT moveRequested(at, at - 1);
        } else if (event->key() == Qt::Key_Down && at + 1 < rowCount()) {
            // Gap at + 1 is the row's own lower edge, so one step down needs at + 2: row 2 goes to
            // gap 4 and ends as row 3. One step up is simply gap at - 1.
            Q_EMIT moveRequested(at, at + 2);
        }
        // Accepted even at the ends of the list, so that QListView does not treat the key as plain
        // navigation there.
        event->accept();
        return;
    }
    if (current.isValid() && modifiers == Qt::ShiftModifier && event->key() == Qt::Key_F10) {
        openMenu(current.row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// A right click opens the menu at the pointer for the row under it; the menu key has no useful
// pointer position, so it takes the current row and the place under its button. The event is
// accepted even when no menu opens, which keeps it from going on to the parent widget.
void ScheduleView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex at = indexAt(event->pos());
        if (at.isValid()) {
            const QPoint global = event->globalPos();
            openMenu(at.row(), &global);
        }
    } else if (currentIndex().isValid()) {
        openMenu(currentIndex().row());
    }
    event->accept();
}

void ScheduleView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && index.isValid() &&
        menuButtonRect(index.row()).contains(at)) {
        // A press on the menu button must not leave a row armed, or moving the pointer afterwards
        // would start a drag.
        _pressedRow = -1;
        openMenu(index.row());
        event->accept();
        return;
    }
    // Arms a drag without starting it: mouseMoveEvent starts it once the pointer has gone far
    // enough, and a release before that disarms it.
    _pressedRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    _pressedAt = at;
    QListView::mousePressEvent(event);
}

void ScheduleView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (_pressedRow >= 0 && (event->buttons() & Qt::LeftButton) != 0 &&
        (at - _pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = std::exchange(_pressedRow, -1);
        _startDrag(row);
        event->accept();
        return;
    }
    // The menu button's hover layer follows the pointer inside a row.
    if (const QModelIndex index = indexAt(at); index.isValid()) {
        viewport()->update(visualRect(index));
    }
    QListView::mouseMoveEvent(event);
}

void ScheduleView::mouseReleaseEvent(QMouseEvent* event) {
    _pressedRow = -1;
    QListView::mouseReleaseEvent(event);
}

void ScheduleView::_startDrag(int row) {
    const QModelIndex index = _model->index(row);
    // The row travels as a small card beside the pointer, its name and planned length on one
    // line, not as the whole row under it: the drop line and the tabs stay in sight. Where the
    // windowing system can, the card is see-through as well.
    const TwoLineRow& lines = _rows->row();
    const QFont nameFont = lines.headlineFont();
    const QFont lengthFont = lines.supportingFont();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString length = index.data(TimerInfo::plannedTimeRole).toString();
    constexpr int padding = 16;
    constexpr int spacing = 12;
    constexpr int cardHeight = 40;
    const int lengthWidth = QFontMetrics(lengthFont).horizontalAdvance(length);
    const int widest = std::max(0, viewport()->width() / 2 - 2 * padding - spacing - lengthWidth);
    const QString shownName = QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, widest);
    const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(shownName);
    const QRect card(0, 0, padding + nameWidth + spacing + lengthWidth + padding, cardHeight);

    QPixmap image(card.size() * devicePixelRatio());
    image.setDevicePixelRatio(devicePixelRatio());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(dragImageOpacity);
        painter.setPen(palette().color(QPalette::Midlight));
        painter.setBrush(palette().color(QPalette::AlternateBase));
        painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRect text = card.adjusted(padding, 0, -padding, 0);
        painter.setFont(nameFont);
        painter.setPen(lines.headlineColor());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName);
        painter.setFont(lengthFont);
        painter.setPen(lines.supportingColor());
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, length);
    }
    auto* data = new QMimeData;
    data->setData(rowMimeType, QByteArray::number(row));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(image);
    // The pointer stands left of the card, at its middle: the card does not hide the drop line
    // where the pointer is.
    drag->setHotSpot(QPoint(-dragImageOffset, cardHeight / 2));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    _hideDropIndicator();
}

void ScheduleView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ScheduleView::dragMoveEvent(QDragMoveEvent* event) {
    // The source is null for a drag from another application and a different widget for another
    // list; both are refused.
    if (event->source() != this || !event->mimeData()->hasFormat(rowMimeType)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const int y = event->position().toPoint().y();
    _showDropIndicator(gapAt(y));
    // In a viewport 400 high, y = 20 scrolls up and y = 380 scrolls down, while anything from 32
    // to 368 stops the scrolling.
    _dragScrollStep = y < dragScrollMargin                          ? -12
                      : y > viewport()->height() - dragScrollMargin ? 12
                                                                    : 0;
    if (_dragScrollStep != 0) {
        _dragScroll.start();
    } else {
        _dragScroll.stop();
    }
}

void ScheduleView::dragLeaveEvent(QDragLeaveEvent* event) {
    _hideDropIndicator();
    event->accept();
}

void ScheduleView::dropEvent(QDropEvent* event) {
    _hideDropIndicator();
    if (event->source() != this || !event->mimeData()->hasFormat(rowMimeType)) {
        event->ignore();
        return;
    }
    bool ok = false;
    const int from = event->mimeData()->data(rowMimeType).toInt(&ok);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (ok) {
        // The gap is worked out anew from the drop position, since hiding the indicator has
        // already reset _dropGap. The model checks the range of both numbers.
        Q_EMIT moveRequested(from, gapAt(event->position().toPoint().y()));
    }
}

// A gap of -1 means no indicator. Repainting only on a change avoids redrawing the list for moves
// within the same half of a row.
void ScheduleView::_showDropIndicator(int gap) {
    if (gap != _dropGap) {
        _dropGap = gap;
        viewport()->update();
    }
}

void ScheduleView::_hideDropIndicator() {
    _dragScroll.stop();
    _showDropIndicator(-1);
}

void ScheduleView::_scrollWhileDragging() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + _dragScrollStep);
    // Scrolling moves the rows under a pointer that may be at rest, so the gap is found again from
    // the cursor's position. The scroll bar itself stops at the ends of its range.
    _showDropIndicator(gapAt(viewport()->mapFromGlobal(QCursor::pos()).y()));
}

void ScheduleView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (rowCount() == 0) {
        QPainter painter(viewport());
        _paintEmptyHint(painter);
        return;
    }
    if (_dropGap < 0) {
        return;
    }
    // A line in the primary colour, with a dot at its start, marks the gap a dragged row would
    // land in.
    const int y = _dropGap < rowCount() ? visualRect(_model->index(_dropGap)).top()
                                        : visualRect(_model->index(rowCount() - 1)).bottom() + 1;
    // The theme's primary colour: a list's own highlight is the pale one of a selected row.
    const QColor color = QApplication::palette().color(QPalette::Highlight);
    const int middle =
        std::clamp(y, dropIndicatorThickness, viewport()->height() - 1 - dropIndicatorThickness);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    constexpr int dot = 8;
    painter.drawEllipse(QPointF(16 + dot / 2.0, middle + 0.5), dot / 2.0, dot / 2.0);
    painter.fillRect(16 + dot, middle - dropIndicatorThickness / 2, viewport()->width() - 32 - dot,
                     dropIndicatorThickness, color);
}

void ScheduleView::updateGeometries() {
    // The room below the last row is part of the contents, so that the list derives the scroll
    // range, and from it whether the scroll bar shows, from one height that the scroll bar does
    // not change (it takes width, never height). Setting a taller range after the list had set
    // its own would have the list hide the bar by its range and show it again by this one, each
    // state calling the other for ever. The list measures the contents as the rows alone each time
    // it lays them out; the room is added each time the geometry is derived, from where the last
    // row ends.
    if (rowCount() > 0) {
        const QRect last = rectForIndex(_model->index(rowCount() - 1));
        if (last.isValid()) {
            resizeContents(contentsSize().width(), last.bottom() + 1 + roomBelowRows);
        }
    }
    QListView::updateGeometries();
}
