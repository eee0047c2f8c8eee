#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// An indeterminate circular progress indicator in the Material manner: an arc in the palette's
// highlight colour that turns and grows and shrinks. It animates only while shown.
class CircularProgress final : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(CircularProgress)

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer _frame;
    QElapsedTimer _clock;
};
