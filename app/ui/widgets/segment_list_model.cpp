/*
 * Grows or shrinks a list at its end, then announces the remaining rows as changed.
 */
#include "ui/widgets/segment_list_model.h"

void SegmentListModel::setRowCount(int rows) {
    if (rows > _rows) {
        beginInsertRows(QModelIndex(), _rows, rows - 1);
        _rows = rows;
        endInsertRows();
    } else if (rows < _rows) {
        // Both ends are inclusive: going from 5 rows to 3 removes rows 3 and 4.
        beginRemoveRows(QModelIndex(), rows, _rows - 1);
        _rows = rows;
        endRemoveRows();
    }
    if (_rows > 0) {
        Q_EMIT dataChanged(index(0), index(_rows - 1));
    }
}
