#include "ui/summary_view.h"

#include <algorithm>
#include <climits>

#include <QAbstractItemDelegate>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

#include "model/duration_text.h"
#include "schedule.h"
#include "style/focus_ring_style.h"
#include "ui/widgets/segment_list_model.h"
#include "ui/widgets/two_line_row.h"

class SummaryView::Model final : public SegmentListModel {
public:
    Model(const Schedule& schedule, QObject* parent)
        : SegmentListModel(parent)
        , _schedule(schedule) {
        rows() = _segmentCount();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index,
                        CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return _row(index.row()).name;
        case elapsedRole:
            return _row(index.row()).elapsed;
        case Qt::AccessibleTextRole: {
            const Row& row = _row(index.row());
            return QStringLiteral("%1, %2").arg(row.name, row.elapsed);
        }
        default:
            return {};
        }
    }

    // Shown, but neither selectable nor editable: the rows do not react to clicks.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void rebuild() {
        _read.clear();
        setRowCount(_segmentCount());
    }

private:
    struct Row {
        QString name;
        QString elapsed;
    };

    int _segmentCount() const {
        return static_cast<int>(std::min<std::size_t>(_schedule.timers().size(), INT_MAX));
    }

    // Reads a row from the schedule the first time it is asked for after a rebuild.
    const Row& _row(int row) const {
        auto found = _read.find(row);
        if (found == _read.end()) {
            const TimerPtr timer = _schedule.timerAt(row);
            Row read;
            if (timer) {
                read.name = QString::fromStdString(timer->name());
                read.elapsed = QString::fromStdString(minutesSeconds(timer->elapsed()));
            } else {
                read.elapsed = QString::fromStdString(minutesSeconds(Duration{0}));
            }
            found = _read.insert(row, read);
        }
        return *found;
    }

    const Schedule& _schedule;
    mutable QHash<int, Row> _read;
};

// Paints a row as two lines, the name above the elapsed time. Rows have no hover, selection or
// focus look: they are not controls.
class SummaryView::Delegate final : public QAbstractItemDelegate {
public:
    explicit Delegate(QWidget* list)
        : QAbstractItemDelegate(list)
        , _row(list, QStringLiteral("summary")) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The text stands as far from the end as from the start.
        _row.paint(painter,
                   option.rect.adjusted(TwoLineRow::startPadding, 0, -TwoLineRow::startPadding, 0),
                   index.data(Qt::DisplayRole).toString(), index.data(elapsedRole).toString());
        drawItemFocusRing(painter, option);
    }

    // The same for every row and without reading the row, so that sizing the list reads no
    // segment. No width of its own: the list makes each row as wide as its viewport, whether the
    // scroll bar shows or not (the list keeps the first answer until it lays the rows out again).
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, _row.height()};
    }

private:
    TwoLineRow _row;
};

SummaryView::SummaryView(Schedule& schedule, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("summaryView"));

    _model = new Model(schedule, this);
    _list = new QListView(this);
    _list->setObjectName(QStringLiteral("summaryList"));
    _list->setAccessibleName(tr("Time spent per segment"));
    _list->setModel(_model);
    _list->setItemDelegate(new Delegate(_list));
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list takes the keyboard so that it scrolls with the arrows and Page Up and Down; item
    // views take text for their type-ahead search through the input method, which would make the
    // page's key bindings leave Space and Enter to the list.
    _list->setFocusPolicy(Qt::StrongFocus);
    _list->setAttribute(Qt::WA_InputMethodEnabled, false);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
}

void SummaryView::rebuild() {
    _model->rebuild();
}
