#include "theme.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "style/material_style.h"

namespace {

QColor rgb(unsigned value) {
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF),
                           static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
}

QPalette paletteFor(const ColorScheme& s) {
    QPalette p;
    const auto all = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    all(QPalette::Window, s.surface);
    all(QPalette::WindowText, s.onSurface);
    all(QPalette::Base, s.surface);
    all(QPalette::AlternateBase, s.surfaceContainer);
    all(QPalette::Text, s.onSurface);
    all(QPalette::PlaceholderText, s.onSurfaceVariant);
    all(QPalette::Button, s.surfaceContainerLow);
    all(QPalette::ButtonText, s.onSurface);
    all(QPalette::BrightText, s.onError);
    all(QPalette::Highlight, s.primary);
    all(QPalette::HighlightedText, s.onPrimary);
    all(QPalette::Link, s.primary);
    all(QPalette::LinkVisited, s.tertiary);
    all(QPalette::ToolTipBase, s.inverseSurface);
    all(QPalette::ToolTipText, s.onInverseSurface);
    all(QPalette::Light, s.surfaceBright);
    all(QPalette::Midlight, s.outlineVariant);
    all(QPalette::Mid, s.outline);
    all(QPalette::Dark, s.surfaceDim);
    all(QPalette::Shadow, s.shadow);
    // Disabled content is onSurface at 38 %, disabled containers onSurface at 12 %, as
    // Material draws them; flattened over the surface because palettes are painted opaque.
    const QColor disabledText = layeredColor(s.surface, s.onSurface, 0.38);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Button, layeredColor(s.surface, s.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, layeredColor(s.surface, s.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

} // namespace

QColor layeredColor(const QColor& base, const QColor& layer, double opacity) {
    const auto mix = [opacity](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * opacity));
    };
    return QColor::fromRgb(mix(base.red(), layer.red()), mix(base.green(), layer.green()),
                           mix(base.blue(), layer.blue()));
}

const ColorScheme& ColorScheme::light() {
    static const ColorScheme scheme = [] {
        ColorScheme s;
        s.isDark = false;
        s.primary = rgb(0x505B92);
        s.onPrimary = rgb(0xFFFFFF);
        s.primaryContainer = rgb(0xDEE1FF);
        s.onPrimaryContainer = rgb(0x394379);
        s.primaryFixed = rgb(0xDEE1FF);
        s.primaryFixedDim = rgb(0xBAC3FF);
        s.onPrimaryFixed = rgb(0x09164B);
        s.onPrimaryFixedVariant = rgb(0x394379);
        s.secondary = rgb(0x5A5D72);
        s.onSecondary = rgb(0xFFFFFF);
        s.secondaryContainer = rgb(0xDFE1F9);
        s.onSecondaryContainer = rgb(0x434659);
        s.secondaryFixed = rgb(0xDFE1F9);
        s.secondaryFixedDim = rgb(0xC3C5DD);
        s.onSecondaryFixed = rgb(0x171A2C);
        s.onSecondaryFixedVariant = rgb(0x434659);
        s.tertiary = rgb(0x76546D);
        s.onTertiary = rgb(0xFFFFFF);
        s.tertiaryContainer = rgb(0xFFD7F2);
        s.onTertiaryContainer = rgb(0x5D3C55);
        s.tertiaryFixed = rgb(0xFFD7F2);
        s.tertiaryFixedDim = rgb(0xE5BAD8);
        s.onTertiaryFixed = rgb(0x2D1228);
        s.onTertiaryFixedVariant = rgb(0x5D3C55);
        s.error = rgb(0xBA1A1A);
        s.onError = rgb(0xFFFFFF);
        s.errorContainer = rgb(0xFFDAD6);
        s.onErrorContainer = rgb(0x93000A);
        s.surface = rgb(0xFBF8FF);
        s.onSurface = rgb(0x1B1B21);
        s.surfaceDim = rgb(0xDBD9E0);
        s.surfaceBright = rgb(0xFBF8FF);
        s.surfaceContainerLowest = rgb(0xFFFFFF);
        s.surfaceContainerLow = rgb(0xF5F2FA);
        s.surfaceContainer = rgb(0xEFEDF4);
        s.surfaceContainerHigh = rgb(0xE9E7EF);
        s.surfaceContainerHighest = rgb(0xE3E1E9);
        s.onSurfaceVariant = rgb(0x46464F);
        s.outline = rgb(0x767680);
        s.outlineVariant = rgb(0xC6C5D0);
        s.shadow = rgb(0x000000);
        s.scrim = rgb(0x000000);
        s.inverseSurface = rgb(0x303036);
        s.onInverseSurface = s.surface;
        s.inversePrimary = rgb(0xBAC3FF);
        s.surfaceTint = rgb(0x505B92);
        return s;
    }();
    return scheme;
}

const ColorScheme& ColorScheme::dark() {
    static const ColorScheme scheme = [] {
        ColorScheme s;
        s.isDark = true;
        s.primary = rgb(0xBAC3FF);
        s.onPrimary = rgb(0x212C61);
        s.primaryContainer = rgb(0x394379);
        s.onPrimaryContainer = rgb(0xDEE1FF);
        s.primaryFixed = rgb(0xDEE1FF);
        s.primaryFixedDim = rgb(0xBAC3FF);
        s.onPrimaryFixed = rgb(0x09164B);
        s.onPrimaryFixedVariant = rgb(0x394379);
        s.secondary = rgb(0xC3C5DD);
        s.onSecondary = rgb(0x2C2F42);
        s.secondaryContainer = rgb(0x434659);
        s.onSecondaryContainer = rgb(0xDFE1F9);
        s.secondaryFixed = rgb(0xDFE1F9);
        s.secondaryFixedDim = rgb(0xC3C5DD);
        s.onSecondaryFixed = rgb(0x171A2C);
        s.onSecondaryFixedVariant = rgb(0x434659);
        s.tertiary = rgb(0xE5BAD8);
        s.onTertiary = rgb(0x44263E);
        s.tertiaryContainer = rgb(0x5D3C55);
        s.onTertiaryContainer = rgb(0xFFD7F2);
        s.tertiaryFixed = rgb(0xFFD7F2);
        s.tertiaryFixedDim = rgb(0xE5BAD8);
        s.onTertiaryFixed = rgb(0x2D1228);
        s.onTertiaryFixedVariant = rgb(0x5D3C55);
        s.error = rgb(0xFFB4AB);
        s.onError = rgb(0x690005);
        s.errorContainer = rgb(0x93000A);
        s.onErrorContainer = rgb(0xFFDAD6);
        s.surface = rgb(0x121318);
        s.onSurface = rgb(0xE3E1E9);
        s.surfaceDim = rgb(0x121318);
        s.surfaceBright = rgb(0x38393F);
        s.surfaceContainerLowest = rgb(0x0D0E13);
        s.surfaceContainerLow = rgb(0x1B1B21);
        s.surfaceContainer = rgb(0x1F1F25);
        s.surfaceContainerHigh = rgb(0x292A2F);
        s.surfaceContainerHighest = rgb(0x34343A);
        s.onSurfaceVariant = rgb(0xC6C5D0);
        s.outline = rgb(0x90909A);
        s.outlineVariant = rgb(0x46464F);
        s.shadow = rgb(0x000000);
        s.scrim = rgb(0x000000);
        s.inverseSurface = rgb(0xE3E1E9);
        s.onInverseSurface = s.surface;
        s.inversePrimary = rgb(0x505B92);
        s.surfaceTint = rgb(0xBAC3FF);
        return s;
    }();
    return scheme;
}

std::span<const ColorScheme::Role> ColorScheme::roles() {
#define VANTREL_ROLE(name)                                                                         \
    Role {                                                                                         \
#name, &ColorScheme::name                                                                  \
    }
    static constexpr std::array all{
        VANTREL_ROLE(primary),
        VANTREL_ROLE(onPrimary),
        VANTREL_ROLE(primaryContainer),
        VANTREL_ROLE(onPrimaryContainer),
        VANTREL_ROLE(primaryFixed),
        VANTREL_ROLE(primaryFixedDim),
        VANTREL_ROLE(onPrimaryFixed),
        VANTREL_ROLE(onPrimaryFixedVariant),
        VANTREL_ROLE(secondary),
        VANTREL_ROLE(onSecondary),
        VANTREL_ROLE(secondaryContainer),
        VANTREL_ROLE(onSecondaryContainer),
        VANTREL_ROLE(secondaryFixed),
        VANTREL_ROLE(secondaryFixedDim),
        VANTREL_ROLE(onSecondaryFixed),
        VANTREL_ROLE(onSecondaryFixedVariant),
        VANTREL_ROLE(tertiary),
        VANTREL_ROLE(onTertiary),
        VANTREL_ROLE(tertiaryContainer),
        VANTREL_ROLE(onTertiaryContainer),
        VANTREL_ROLE(tertiaryFixed),
        VANTREL_ROLE(tertiaryFixedDim),
        VANTREL_ROLE(onTertiaryFixed),
        VANTREL_ROLE(onTertiaryFixedVariant),
        VANTREL_ROLE(error),
        VANTREL_ROLE(onError),
        VANTREL_ROLE(errorContainer),
        VANTREL_ROLE(onErrorContainer),
        VANTREL_ROLE(surface),
        VANTREL_ROLE(onSurface),
        VANTREL_ROLE(surfaceDim),
        VANTREL_ROLE(surfaceBright),
        VANTREL_ROLE(surfaceContainerLowest),
        VANTREL_ROLE(surfaceContainerLow),
        VANTREL_ROLE(surfaceContainer),
        VANTREL_ROLE(surfaceContainerHigh),
        VANTREL_ROLE(surfaceContainerHighest),
        VANTREL_ROLE(onSurfaceVariant),
        VANTREL_ROLE(outline),
        VANTREL_ROLE(outlineVariant),
        VANTREL_ROLE(shadow),
        VANTREL_ROLE(scrim),
        VANTREL_ROLE(inverseSurface),
        VANTREL_ROLE(onInverseSurface),
        VANTREL_ROLE(inversePrimary),
        VANTREL_ROLE(surfaceTint),
    };
#undef VANTREL_ROLE
    return all;
}

ColorScheme ColorScheme::blend(const ColorScheme& from, const ColorScheme& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    ColorScheme mixed = t < 0.5 ? from : to;
    for (const auto& role : roles()) {
        mixed.*role.color = layeredColor(from.*role.color, to.*role.color, t);
    }
    return mixed;
}

TextTheme TextTheme::fromBase(const QFont& base) {
    const auto style = [&base](int pixels, QFont::Weight weight) {
        QFont font = base;
        font.setPixelSize(pixels);
        font.setWeight(weight);
        return font;
    };
    TextTheme t;
    t.displayLarge = style(57, QFont::Normal);
    t.displayMedium = style(45, QFont::Normal);
    t.displaySmall = style(36, QFont::Normal);
    t.headlineLarge = style(32, QFont::Normal);
    t.headlineMedium = style(28, QFont::Normal);
    t.headlineSmall = style(24, QFont::Normal);
    t.titleLarge = style(22, QFont::Normal);
    t.titleMedium = style(16, QFont::Medium);
    t.titleSmall = style(14, QFont::Medium);
    t.bodyLarge = style(16, QFont::Normal);
    t.bodyMedium = style(14, QFont::Normal);
    t.bodySmall = style(12, QFont::Normal);
    t.labelLarge = style(14, QFont::Medium);
    t.labelMedium = style(12, QFont::Medium);
    t.labelSmall = style(11, QFont::Medium);
    return t;
}

std::span<const TextTheme::Style> TextTheme::styles() {
#define VANTREL_STYLE(name)                                                                        \
    Style {                                                                                        \
#name, &TextTheme::name                                                                    \
    }
    static constexpr std::array all{
        VANTREL_STYLE(displayLarge),  VANTREL_STYLE(displayMedium),  VANTREL_STYLE(displaySmall),
        VANTREL_STYLE(headlineLarge), VANTREL_STYLE(headlineMedium), VANTREL_STYLE(headlineSmall),
        VANTREL_STYLE(titleLarge),    VANTREL_STYLE(titleMedium),    VANTREL_STYLE(titleSmall),
        VANTREL_STYLE(bodyLarge),     VANTREL_STYLE(bodyMedium),     VANTREL_STYLE(bodySmall),
        VANTREL_STYLE(labelLarge),    VANTREL_STYLE(labelMedium),    VANTREL_STYLE(labelSmall),
    };
#undef VANTREL_STYLE
    return all;
}

Theme MaterialTheme::theme(const ColorScheme& scheme) const {
    Theme theme;
    theme.colors = scheme;
    theme.text = _textTheme;
    theme.palette = paletteFor(scheme);
    return theme;
}

void applyTheme(const Theme& theme) {
    // The application owns the style once it is set; it lives as long as the application.
    static QPointer<MaterialStyle> style;
    if (QApplication::font() != theme.text.bodyMedium) {
        QApplication::setFont(theme.text.bodyMedium);
    }
    QApplication::setPalette(theme.palette);
    // The toolkit hands a new application palette to open windows only at a later turn of the
    // event loop, and not at all to a window that lives inside a window of the host's own (the
    // engine's view on Windows). Given to them now, every open widget has the theme's colours
    // from here on; a later delivery finds nothing to change.
    QEvent change(QEvent::ApplicationPaletteChange);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() != Qt::Desktop) {
            QApplication::sendEvent(window, &change);
        }
    }
    if (style) {
        style->setTheme(theme.colors, theme.text);
        return;
    }
    style = new MaterialStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Given its colours first, so that installing it styles every widget once.
    style->setTheme(theme.colors, theme.text);
    QApplication::setStyle(style);
}

void setStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    if (qstrcmp(name, "surface") == 0) {
        widget->setAttribute(Qt::WA_StyledBackground, true);
    }
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    // A widget not polished yet is styled with the property when it is first polished.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        if (MaterialStyle* style = qobject_cast<MaterialStyle*>(widget->style())) {
            style->restyle(widget);
        }
    }
}

ThemeSwitcher::ThemeSwitcher(MaterialTheme material, QObject* parent)
    : QObject(parent)
    , _material(std::move(material)) {
    _animation.setDuration(durationMs);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    _animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _step(value.toDouble()); });
}

ThemeSwitcher::~ThemeSwitcher() = default;

bool ThemeSwitcher::isAnimating() const {
    return _animation.state() == QAbstractAnimation::Running;
}

void ThemeSwitcher::setDark(bool dark) {
    if (_applied && dark == _dark) {
        return;
    }
    _dark = dark;
    _target = dark ? _material.dark() : _material.light();
    if (!_applied || !_animated) {
        _animation.stop();
        _applied = true;
        _shown = _target.colors;
        applyTheme(_target);
        Q_EMIT themeApplied(_dark);
        return;
    }
    // A change in the middle of another one starts from the colours on screen.
    _animation.stop();
    _from = _shown;
    _lastStepMs = 0;
    _animation.start();
}

void ThemeSwitcher::finishAnimation() {
    if (isAnimating()) {
        _animation.setCurrentTime(_animation.duration());
    }
}

void ThemeSwitcher::_step(double t) {
    // Each step restyles and repaints every widget: three blended steps and the final theme
    // read as a fade at this length, where one step per display frame would keep a core busy
    // for the whole change.
    constexpr int stepMs = 50;
    const int now = _animation.currentTime();
    const bool last = now >= _animation.duration();
    if (!last && now - _lastStepMs < stepMs) {
        return;
    }
    _lastStepMs = now;
    if (last) {
        _shown = _target.colors;
        applyTheme(_target);
        Q_EMIT themeApplied(_dark);
        return;
    }
    _shown = ColorScheme::blend(_from, _target.colors, t);
    applyTheme(_material.theme(_shown));
}
