#pragma once

#include <QAbstractListModel>

// A flat list model whose rows are the segments of a schedule, read when a view asks for them:
// it holds only the number of rows. The lists of the Schedule and the Summary tab build on it.
class SegmentListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : _rows;
    }

protected:
    // Makes the model `rows` long and has every row read afresh. Rows are added or taken at the
    // end rather than the model reset, so that a view keeps its scroll position and its current
    // row.
    void setRowCount(int rows);
    // For changes a subclass reports itself, between the begin and end calls.
    int& rows() { return _rows; }

private:
    int _rows = 0;
};
