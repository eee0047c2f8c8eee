#pragma once

#include <span>
#include <utility>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QVariant>
#include <QVariantAnimation>

class QWidget;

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

    // Every colour role by its Material name, in declaration order.
    struct Role {
        const char* name;
        QColor ColorScheme::*color;
    };
    static std::span<const Role> roles();

    // The scheme part way from `from` to `to` (t from 0 to 1), role by role; the brightness
    // switches half way. Used to animate a change of theme.
    static ColorScheme blend(const ColorScheme& from, const ColorScheme& to, double t);
};

// The red, yellow and green of the Material colour palette (the 500 shades) that the timer's
// progress bar takes as a segment runs out. They are the same in both themes.
namespace LevelColors {
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor yellow{0xFF, 0xEB, 0x3B};
inline const QColor green{0x4C, 0xAF, 0x50};
// The bar's track takes the colour of its level at this opacity over the surface, so that the
// whole bar shows the level from across a room, however little of the segment is left.
inline constexpr double trackOpacity = 0.3;
} // namespace LevelColors

// The Material type scale over one base font. Every style carries the scheme's onSurface colour
// when it is installed; sizes and weights stay as the scale gives them.
struct TextTheme {
    QFont displayLarge, displayMedium, displaySmall;
    QFont headlineLarge, headlineMedium, headlineSmall;
    QFont titleLarge, titleMedium, titleSmall;
    QFont bodyLarge, bodyMedium, bodySmall;
    QFont labelLarge, labelMedium, labelSmall;

    // The Material 3 scale in pixels: display 57/45/36, headline 32/28/24, title 22/16/14,
    // body 16/14/12, label 14/12/11; title medium and small and the labels are Medium (500),
    // the rest Regular (400). The family and the rest of `base` are kept.
    static TextTheme fromBase(const QFont& base);

    // Every style by its name ("displayLarge" ... "labelSmall"), in declaration order.
    struct Style {
        const char* name;
        QFont TextTheme::*font;
    };
    static std::span<const Style> styles();
};

// A complete theme: the scheme, the type scale and the palette every screen draws from. Screens
// hold no colours of their own; they mark widgets with dynamic properties that the application's
// style (MaterialStyle) reads (set them with setStyleProperty below, which restyles the widget):
//   textStyle: "displayLarge" ... "labelSmall" (the type scale)
//   tone: "error" (text in the error colour), "variant" (onSurfaceVariant, for secondary text),
//         "primary" (text in the primary colour)
//   surface: "appBar" (inversePrimary background), "sheet" (a bottom sheet: surfaceContainerLow
//            with rounded top corners), "scrim" (the dimmed layer under a sheet or dialog),
//            "dialog" (surfaceContainerHigh, rounded 28 px), "card" (surfaceContainerLow,
//            rounded 12 px)
//   buttonStyle: "filled", "tonal", "outlined", "text", "icon", "fab"; a QPushButton without
//                it is a text button (as dialog buttons are)
//   level: "red", "yellow", "green" (the progress bar chunk of the timer view)
//   error: true (a QLineEdit that failed validation)
//   fieldStyle: "outlined" (a QLineEdit drawn outlined instead of filled)
// Plain text of every style is onSurface, through the palette.
struct Theme {
    ColorScheme colors;
    TextTheme text;
    QPalette palette;
};

// The colour of `layer` laid over `base` at `opacity`: a Material state layer, flattened.
QColor layeredColor(const QColor& base, const QColor& layer, double opacity);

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

// Installs the theme in the running application: MaterialStyle over Fusion (the one style that
// draws alike on every platform), the palette and the body font. Every widget, open or created
// later, follows it.
void applyTheme(const Theme& theme);

// Sets a styling property (textStyle, tone, surface, buttonStyle, level, error, fieldStyle) on a
// widget and, when its value changed, lets the style style the widget again. A widget given a
// surface also draws that surface behind its children.
void setStyleProperty(QWidget* widget, const char* name, const QVariant& value);

// Keeps the application in the light or the dark theme and animates a change between them over
// `durationMs`: the colours pass through the blended schemes in a few steps, each applied to the
// whole application. The first theme is applied at once.
class ThemeSwitcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int durationMs = 200;

    explicit ThemeSwitcher(MaterialTheme material, QObject* parent = nullptr);
    ~ThemeSwitcher() override;
    Q_DISABLE_COPY_MOVE(ThemeSwitcher)

    const MaterialTheme& material() const { return _material; }
    // The theme asked for last (the end of a running animation).
    bool isDark() const { return _dark; }
    const Theme& current() const { return _target; }
    bool isAnimating() const;

    // Off: every change is applied at once (tests, or a user who asked for less motion).
    void setAnimated(bool animated) { _animated = animated; }
    // Ends a running animation at its final theme.
    void finishAnimation();

    void setDark(bool dark);

Q_SIGNALS:
    // The final theme of a change has been applied.
    void themeApplied(bool dark);

private:
    void _step(double t);

    MaterialTheme _material;
    Theme _target;
    ColorScheme _from;
    ColorScheme _shown;
    QVariantAnimation _animation;
    int _lastStepMs = 0;
    bool _dark = false;
    bool _applied = false;
    bool _animated = true;
};
