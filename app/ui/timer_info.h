#pragma once

#include <QAbstractItemDelegate>

#include "ui/widgets/two_line_row.h"

// Paints one row of the schedule list: the segment's name, its planned length ("5:07") under it,
// and at the row's end the button that opens the row's menu. A row is painted, never made of
// widgets, so that the list costs only the rows in view; the view opens the menu when the
// button's area is clicked. A name too long for the row ends in "…"; the whole name is in the
// row's tooltip and accessible name, which the model gives.
class TimerInfo final : public QAbstractItemDelegate {
    Q_OBJECT
public:
    // The role under which the model gives a row's planned length as text; the display role
    // gives the segment's name.
    static constexpr int plannedTimeRole = Qt::UserRole + 1;

    // Paints the rows of `list`, which owns it.
    explicit TimerInfo(QWidget* list);
    Q_DISABLE_COPY_MOVE(TimerInfo)

    // The rows' two lines, whose fonts and colours the list's other drawings share.
    const TwoLineRow& row() const { return _row; }

    // The area of the menu button inside a row's rectangle.
    static QRect menuButtonRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The same for every row and without reading the row, so that sizing the list reads no
    // segment.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Shows the whole name as plain text, however the row elides it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    TwoLineRow _row;
};
