#include "theme.h"

// Placeholder schemes until the full Material theme lands.
const ColorScheme& ColorScheme::light() {
    static const ColorScheme scheme = [] {
        ColorScheme s;
        s.surface = QColor(0xFB, 0xF8, 0xFF);
        s.onSurface = QColor(0x1B, 0x1B, 0x21);
        s.error = QColor(0xBA, 0x1A, 0x1A);
        s.inversePrimary = QColor(0xBA, 0xC3, 0xFF);
        return s;
    }();
    return scheme;
}

const ColorScheme& ColorScheme::dark() {
    static const ColorScheme scheme = [] {
        ColorScheme s;
        s.isDark = true;
        s.surface = QColor(0x12, 0x13, 0x18);
        s.onSurface = QColor(0xE3, 0xE1, 0xE9);
        s.error = QColor(0xFF, 0xB4, 0xAB);
        s.inversePrimary = QColor(0x50, 0x5B, 0x92);
        return s;
    }();
    return scheme;
}

TextTheme TextTheme::fromBase(const QFont& base) {
    TextTheme t;
    t.displayLarge = t.displayMedium = t.displaySmall = base;
    t.headlineLarge = t.headlineMedium = t.headlineSmall = base;
    t.titleLarge = t.titleMedium = t.titleSmall = base;
    t.bodyLarge = t.bodyMedium = t.bodySmall = base;
    t.labelLarge = t.labelMedium = t.labelSmall = base;
    return t;
}

Theme MaterialTheme::theme(const ColorScheme& scheme) const {
    Theme theme;
    theme.colors = scheme;
    theme.text = _textTheme;
    theme.palette.setColor(QPalette::Window, scheme.surface);
    theme.palette.setColor(QPalette::WindowText, scheme.onSurface);
    return theme;
}
