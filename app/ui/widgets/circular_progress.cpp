/*
 * Derives the whole picture from the time since the widget was last shown: a timer merely asks for
 * repaints, and painting works out the arc's angles from the clock, so late or dropped frames cost
 * smoothness but not speed.
 */
#include "ui/widgets/circular_progress.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPen>

CircularProgress::CircularProgress(QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(tr("Loading"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _frame.setInterval(16);
    connect(&_frame, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QSize CircularProgress::sizeHint() const {
    return {48, 48};
}

void CircularProgress::showEvent(QShowEvent* event) {
    _clock.start();
    _frame.start();
    QWidget::showEvent(event);
}

void CircularProgress::hideEvent(QHideEvent* event) {
    _frame.stop();
    QWidget::hideEvent(event);
}

void CircularProgress::paintEvent(QPaintEvent*) {
    constexpr double stroke = 4.0;
    // One turn of the whole indicator takes 1.4 s; the arc grows and shrinks every 1.33 s.
    const double t = _clock.isValid() ? static_cast<double>(_clock.elapsed()) : 0.0;
    const double turn = std::fmod(t / 1400.0, 1.0) * 360.0;
    const double phase = std::fmod(t / 1333.0, 1.0);
    // The cosine eases the arc's length between 20 and 270 degrees: phase 0 gives swing 0, phase
    // 0.5 gives swing 1 and the full 270.
    const double swing = (1.0 - std::cos(phase * 2.0 * std::numbers::pi)) / 2.0;
    const double span = 20.0 + 250.0 * swing;
    const double start = turn + phase * 270.0;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen straddles the box's edge, so the box shrinks by one stroke: 48 pixels give a box of
    // 44, inset by 2.
    const double side = std::min(width(), height()) - stroke;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // Qt counts angles anticlockwise in sixteenths of a degree; the arc turns clockwise.
    painter.drawArc(box, static_cast<int>(-start * 16.0), static_cast<int>(-span * 16.0));
}
