#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "theme.h"

// The program's themes, built for the font the test program runs with.
inline const MaterialTheme& testMaterial() {
    static const MaterialTheme theme(TextTheme::fromBase(QApplication::font()));
    return theme;
}

// What `widget` draws, polished first, as opaque pixels.
inline QImage rendered(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
