#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <utility>

// The two colour schemes of the application, with every Material Design 3 role.
struct ColorScheme {
    bool isDark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor tertiaryFixed, tertiaryFixedDim, onTertiaryFixed, onTertiaryFixedVariant;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
    QColor surfaceContainerHigh, surfaceContainerHighest;
    QColor onSurfaceVariant, outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    static const ColorScheme& light();
    static const ColorScheme& dark();
};

// The Material type scale over one base font. Every style carries the scheme's onSurface colour
// when it is installed; sizes and weights stay as the scale gives them.
struct TextTheme {
    QFont displayLarge, displayMedium, displaySmall;
    QFont headlineLarge, headlineMedium, headlineSmall;
    QFont titleLarge, titleMedium, titleSmall;
    QFont bodyLarge, bodyMedium, bodySmall;
    QFont labelLarge, labelMedium, labelSmall;

    static TextTheme fromBase(const QFont& base);
};

// A complete theme: the scheme, a palette and the style sheet every screen draws from. Screens
// hold no colours of their own; they mark widgets with dynamic properties that the style sheet
// styles:
//   textStyle: "displayLarge" ... "labelSmall" (the type scale)
//   tone: "error" (text in the error colour)
//   surface: "appBar" (inversePrimary background), "sheet", "scrim"
//   buttonStyle: "filled", "text", "icon", "fab"
//   level: "red", "yellow", "green" (the progress bar chunk of the timer view)
struct Theme {
    ColorScheme colors;
    TextTheme text;
    QPalette palette;
    QString styleSheet;
};

class MaterialTheme final {
public:
    explicit MaterialTheme(TextTheme textTheme)
        : _textTheme(std::move(textTheme)) {}

    const TextTheme& textTheme() const { return _textTheme; }
    Theme light() const { return theme(ColorScheme::light()); }
    Theme dark() const { return theme(ColorScheme::dark()); }
    Theme theme(const ColorScheme& scheme) const;

private:
    TextTheme _textTheme;
};
