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

// Splits a 0xRRGGBB number into its three bytes: 0x505B92 gives red 0x50 = 80, green 0x5B = 91 and
// blue 0x92 = 146. Bits above the lowest 24 are masked away, and the colour is opaque.
QColor rgb(unsigned value) {
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF),
                           static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
}

// The table of roles with the values of both schemes.
struct RoleValue {
    ColorScheme::Role role;
    unsigned light;
    unsigned dark;
};

#define VANTREL_ROLE_VALUE(name, light, dark) RoleValue{{#name, &ColorScheme::name}, light, dark},
constexpr std::array roleValues{VANTREL_COLOR_ROLES(VANTREL_ROLE_VALUE)};
#undef VANTREL_ROLE_VALUE

ColorScheme schemeOf(bool dark) {
    ColorScheme scheme;
    scheme.isDark = dark;
    for (const RoleValue& value : roleValues) {
        scheme.*value.role.color = rgb(dark ? value.dark : value.light);
    }
    return scheme;
}

// The type scale's table.
struct StyleValue {
    TextTheme::Style style;
    int pixels;
    QFont::Weight weight;
};

#define VANTREL_STYLE_VALUE(name, pixels, weight)                                                  \
    StyleValue{{#name, &TextTheme::name}, pixels, QFont::weight},
constexpr std::array styleValues{VANTREL_TEXT_STYLES(VANTREL_STYLE_VALUE)};
#undef VANTREL_STYLE_VALUE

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
    static const ColorScheme scheme = schemeOf(false);
    return scheme;
}

const ColorScheme& ColorScheme::dark() {
    static const ColorScheme scheme = schemeOf(true);
    return scheme;
}

std::span<const ColorScheme::Role> ColorScheme::roles() {
    static constexpr auto all = [] {
        std::array<Role, roleValues.size()> list{};
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i] = roleValues[i].role;
        }
        return list;
    }();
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
    TextTheme text;
    for (const StyleValue& style : styleValues) {
        QFont& font = text.*style.style.font;
        font = base;
        font.setPixelSize(style.pixels);
        font.setWeight(style.weight);
    }
    return text;
}

std::span<const TextTheme::Style> TextTheme::styles() {
    static constexpr auto all = [] {
        std::array<Style, styleValues.size()> list{};
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i] = styleValues[i].style;
        }
        return list;
    }();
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

// Sets up one animation that is reused for each fade. It runs from 0 to 1 and its eased value
// becomes the blend factor: after a quarter of the time InOutQuad gives 2 * 0.25 * 0.25 = 0.125,
// and at half time 0.5. No theme is applied yet; that takes a first call of setDark.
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

// Chooses between an immediate switch and a fade. The first theme is put on at once, so that the
// program does not open with a fade, and so is each later one while _animated is off.
void ThemeSwitcher::setDark(bool dark) {
    // Compares with the scheme last asked for, not with the colours on screen, so repeating a
    // request during a fade does not restart it. The _applied test lets the first call through
    // even when it asks for the value _dark already has.
    if (_applied && dark == _dark) {
        return;
    }
    _dark = dark;
    // The complete target theme is built before the fade begins, so the last step can apply it as
    // it is.
    _target = dark ? _material.dark() : _material.light();
    if (!_applied || !_animated) {
        // Ends a fade that may still be running; its later steps would otherwise paint over the
        // theme applied here.
        _animation.stop();
        _applied = true;
        _shown = _target.colors;
        applyTheme(_target);
        // Sent after applyTheme, so receivers already find the new palette and style sheet in
        // place. When fading, the signal comes from the last step instead, and a fade that is cut
        // short sends none for the target it gave up.
        Q_EMIT themeApplied(_dark);
        return;
    }
    // A change in the middle of another one starts from the colours on screen.
    _animation.stop();
    // _shown holds the colours last applied, so turning back in mid-fade starts from that mixture
    // without a jump. It must be copied before start(), because the steps blend from _from and
    // overwrite _shown.
    _from = _shown;
    // The end of the last fade is still stored here. Without the reset, the elapsed time in _step
    // would come out negative and the blended steps would be skipped until the final one.
    _lastStepMs = 0;
    _animation.start();
}

// Jumps to the end of a running fade. Moving the time makes the animation report its end value,
// which calls _step directly, so the target theme is applied and themeApplied is sent before this
// returns. With no fade running it does nothing.
void ThemeSwitcher::finishAnimation() {
    if (isAnimating()) {
        _animation.setCurrentTime(_animation.duration());
    }
}

// Receives the animation's ticks and decides which of them to draw. The eased factor t sets the
// colours, while the pacing goes by elapsed milliseconds, as t does not grow evenly with time.
void ThemeSwitcher::_step(double t) {
    // Each step restyles and repaints every widget: three blended steps and the final theme
    // read as a fade at this length, where one step per display frame would keep a core busy
    // for the whole change.
    constexpr int stepMs = 50;
    const int now = _animation.currentTime();
    const bool last = now >= _animation.duration();
    // With ticks every 16 ms, those at 16, 32 and 48 are skipped and 64 is drawn; 112 is only 48
    // ms later and is skipped, so 128 is next. The last tick is exempt, or a fade could stop short
    // of its target.
    if (!last && now - _lastStepMs < stepMs) {
        return;
    }
    _lastStepMs = now;
    if (last) {
        // The final step takes the prepared target and not a blend at 1, which saves building the
        // same style sheet once more.
        _shown = _target.colors;
        applyTheme(_target);
        Q_EMIT themeApplied(_dark);
        return;
    }
    // Stored only for steps that are drawn, so _shown matches the screen even when ticks were
    // skipped since.
    _shown = ColorScheme::blend(_from, _target.colors, t);
    applyTheme(_material.theme(_shown));
}
