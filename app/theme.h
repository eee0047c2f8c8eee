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

// Every Material Design 3 colour role of the application: its name, then its value in the light
// scheme and in the dark one. The scheme's fields, the two schemes and ColorScheme::roles() are
// all made from this one table.
#define VANTREL_COLOR_ROLES(ROLE)                                                                  \
    ROLE(primary, 0x505B92, 0xBAC3FF)                                                              \
    ROLE(onPrimary, 0xFFFFFF, 0x212C61)                                                            \
    ROLE(primaryContainer, 0xDEE1FF, 0x394379)                                                     \
    ROLE(onPrimaryContainer, 0x394379, 0xDEE1FF)                                                   \
    ROLE(primaryFixed, 0xDEE1FF, 0xDEE1FF)                                                         \
    ROLE(primaryFixedDim, 0xBAC3FF, 0xBAC3FF)                                                      \
    ROLE(onPrimaryFixed, 0x09164B, 0x09164B)                                                       \
    ROLE(onPrimaryFixedVariant, 0x394379, 0x394379)                                                \
    ROLE(secondary, 0x5A5D72, 0xC3C5DD)                                                            \
    ROLE(onSecondary, 0xFFFFFF, 0x2C2F42)                                                          \
    ROLE(secondaryContainer, 0xDFE1F9, 0x434659)                                                   \
    ROLE(onSecondaryContainer, 0x434659, 0xDFE1F9)                                                 \
    ROLE(secondaryFixed, 0xDFE1F9, 0xDFE1F9)                                                       \
    ROLE(secondaryFixedDim, 0xC3C5DD, 0xC3C5DD)                                                    \
    ROLE(onSecondaryFixed, 0x171A2C, 0x171A2C)                                                     \
    ROLE(onSecondaryFixedVariant, 0x434659, 0x434659)                                              \
    ROLE(tertiary, 0x76546D, 0xE5BAD8)                                                             \
    ROLE(onTertiary, 0xFFFFFF, 0x44263E)                                                           \
    ROLE(tertiaryContainer, 0xFFD7F2, 0x5D3C55)                                                    \
    ROLE(onTertiaryContainer, 0x5D3C55, 0xFFD7F2)                                                  \
    ROLE(tertiaryFixed, 0xFFD7F2, 0xFFD7F2)                                                        \
    ROLE(tertiaryFixedDim, 0xE5BAD8, 0xE5BAD8)                                                     \
    ROLE(onTertiaryFixed, 0x2D1228, 0x2D1228)                                                      \
    ROLE(onTertiaryFixedVariant, 0x5D3C55, 0x5D3C55)                                               \
    ROLE(error, 0xBA1A1A, 0xFFB4AB)                                                                \
    ROLE(onError, 0xFFFFFF, 0x690005)                                                              \
    ROLE(errorContainer, 0xFFDAD6, 0x93000A)                                                       \
    ROLE(onErrorContainer, 0x93000A, 0xFFDAD6)                                                     \
    ROLE(surface, 0xFBF8FF, 0x121318)                                                              \
    ROLE(onSurface, 0x1B1B21, 0xE3E1E9)                                                            \
    ROLE(surfaceDim, 0xDBD9E0, 0x121318)                                                           \
    ROLE(surfaceBright, 0xFBF8FF, 0x38393F)                                                        \
    ROLE(surfaceContainerLowest, 0xFFFFFF, 0x0D0E13)                                               \
    ROLE(surfaceContainerLow, 0xF5F2FA, 0x1B1B21)                                                  \
    ROLE(surfaceContainer, 0xEFEDF4, 0x1F1F25)                                                     \
    ROLE(surfaceContainerHigh, 0xE9E7EF, 0x292A2F)                                                 \
    ROLE(surfaceContainerHighest, 0xE3E1E9, 0x34343A)                                              \
    ROLE(onSurfaceVariant, 0x46464F, 0xC6C5D0)                                                     \
    ROLE(outline, 0x767680, 0x90909A)                                                              \
    ROLE(outlineVariant, 0xC6C5D0, 0x46464F)                                                       \
    ROLE(shadow, 0x000000, 0x000000)                                                               \
    ROLE(scrim, 0x000000, 0x000000)                                                                \
    ROLE(inverseSurface, 0x303036, 0xE3E1E9)                                                       \
    ROLE(onInverseSurface, 0xFBF8FF, 0x121318)                                                     \
    ROLE(inversePrimary, 0xBAC3FF, 0x505B92)                                                       \
    ROLE(surfaceTint, 0x505B92, 0xBAC3FF)

// The two colour schemes of the application, with every role of the table above.
struct ColorScheme {
    bool isDark = false;
#define VANTREL_COLOR_FIELD(name, light, dark) QColor name;
    VANTREL_COLOR_ROLES(VANTREL_COLOR_FIELD)
#undef VANTREL_COLOR_FIELD

    static const ColorScheme& light();
    static const ColorScheme& dark();

    // Every colour role by its Material name, in the order of the table.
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

// The Material 3 type scale: each style's name, its size in pixels and its weight (title medium
// and small and the labels are Medium, the rest Regular). The text theme's fields, fromBase and
// TextTheme::styles() are all made from this one table.
#define VANTREL_TEXT_STYLES(STYLE)                                                                 \
    STYLE(displayLarge, 57, Normal)                                                                \
    STYLE(displayMedium, 45, Normal)                                                               \
    STYLE(displaySmall, 36, Normal)                                                                \
    STYLE(headlineLarge, 32, Normal)                                                               \
    STYLE(headlineMedium, 28, Normal)                                                              \
    STYLE(headlineSmall, 24, Normal)                                                               \
    STYLE(titleLarge, 22, Normal)                                                                  \
    STYLE(titleMedium, 16, Medium)                                                                 \
    STYLE(titleSmall, 14, Medium)                                                                  \
    STYLE(bodyLarge, 16, Normal)                                                                   \
    STYLE(bodyMedium, 14, Normal)                                                                  \
    STYLE(bodySmall, 12, Normal)                                                                   \
    STYLE(labelLarge, 14, Medium)                                                                  \
    STYLE(labelMedium, 12, Medium)                                                                 \
    STYLE(labelSmall, 11, Medium)

// The Material type scale over one base font. Every style carries the scheme's onSurface colour
// when it is installed; sizes and weights stay as the scale gives them.
struct TextTheme {
#define VANTREL_TEXT_FIELD(name, pixels, weight) QFont name;
    VANTREL_TEXT_STYLES(VANTREL_TEXT_FIELD)
#undef VANTREL_TEXT_FIELD

    // The type scale in pixels over `base`: its family and the rest of it are kept.
    static TextTheme fromBase(const QFont& base);

    // Every style by its name ("displayLarge" ... "labelSmall"), in the order of the table.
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
