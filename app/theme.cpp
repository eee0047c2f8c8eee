/*
 * Turns a colour scheme and a set of fonts into a Theme, puts it on the running application, and
 * fades between light and dark. ColorScheme and TextTheme list their members as name and pointer
 * pairs, and the same lists drive the style sheet tokens, the font rules and the blending.
 * MaterialTheme::theme builds the palette and the style sheet, and applyTheme installs them.
 * ThemeSwitcher sits on top: it blends two schemes at a limited rate, builds a full theme for each
 * step it draws, and ends on the exact target theme.
 */
#include "theme.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "focus_ring_style.h"

namespace {

// Splits a 0xRRGGBB number into its three bytes: 0x505B92 gives red 0x50 = 80, green 0x5B = 91 and
// blue 0x92 = 146. Bits above the lowest 24 are masked away, and the colour is opaque.
QColor rgb(unsigned value) {
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF),
                           static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
}

// The colour of `layer` laid over `base` at `opacity`: a Material state layer, flattened.
QColor overlay(const QColor& base, const QColor& layer, double opacity) {
    // Moves each channel from base towards layer and rounds to the nearest whole number. White at
    // 0.08 over 0x505B92 gives 80 + 175 * 0.08 = 94, 91 + 164 * 0.08 = 104 and 146 + 109 * 0.08 =
    // 155, which is 0x5E689B. Opacity 0 returns the base channels and 1 those of the layer, which
    // blend relies on at its two ends.
    const auto mix = [opacity](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * opacity));
    };
    // The result is opaque whatever alpha the two inputs have, because only red, green and blue
    // are mixed.
    return QColor::fromRgb(mix(base.red(), layer.red()), mix(base.green(), layer.green()),
                           mix(base.blue(), layer.blue()));
}

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Opaque colours take the short #rrggbb form, which has no place for alpha; others need rgba(). Qt
// style sheets take the fourth number on the 0 to 255 scale, so alpha() goes in as it is and not
// as a fraction.
QString css(const QColor& color) {
    if (color.alpha() == 255) {
        return color.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The style sheet of the whole application. `@name` stands for a colour of the scheme or one
// derived from it (see colourTokens); `@name/NN` for that colour at NN percent opacity.
// Sizes follow the Material 3 component specifications in logical pixels.
constexpr const char* styleTemplate = R"(
QToolTip {
    background-color: @inverseSurface; color: @onInverseSurface; border: none;
    border-radius: 4px; padding: 4px 8px; font-size: 12px;
}

/* Surfaces */
[surface="appBar"] { background-color: @inversePrimary; }
[surface="sheet"] {
    background-color: @surfaceContainerLow;
    border-top-left-radius: 28px; border-top-right-radius: 28px;
}
[surface="scrim"] { background-color: @scrim/32; }
[surface="dialog"] { background-color: @surfaceContainerHigh; border-radius: 28px; }
[surface="card"] { background-color: @surfaceContainerLow; border-radius: 12px; }
QDialog, QMessageBox { background-color: @surfaceContainerHigh; }

/* Tones */
[tone="error"] { color: @error; }
[tone="variant"] { color: @onSurfaceVariant; }
[tone="primary"] { color: @primary; }

/* Buttons: a plain QPushButton is a text button. */
QPushButton {
    background-color: transparent; color: @primary; border: none; border-radius: 20px;
    min-height: 40px; padding: 0px 12px; font-size: 14px; font-weight: 500;
    qproperty-iconSize: 18px 18px;
}
QPushButton:hover { background-color: @primary/8; }
QPushButton:pressed { background-color: @primary/12; }
QPushButton:disabled { background-color: transparent; color: @onSurface/38; }
QPushButton[buttonStyle="filled"] {
    background-color: @primary; color: @onPrimary; padding: 0px 24px 0px 20px;
}
QPushButton[buttonStyle="filled"]:hover { background-color: @filledHover; }
QPushButton[buttonStyle="filled"]:pressed { background-color: @filledPressed; }
QPushButton[buttonStyle="tonal"] {
    background-color: @secondaryContainer; color: @onSecondaryContainer;
    padding: 0px 24px 0px 20px;
}
QPushButton[buttonStyle="tonal"]:hover { background-color: @tonalHover; }
QPushButton[buttonStyle="tonal"]:pressed { background-color: @tonalPressed; }
QPushButton[buttonStyle="filled"]:disabled, QPushButton[buttonStyle="tonal"]:disabled {
    background-color: @onSurface/12; color: @onSurface/38;
}
QPushButton[buttonStyle="outlined"] {
    border: 1px solid @outline; padding: 0px 23px 0px 19px;
}
QPushButton[buttonStyle="outlined"]:disabled { border-color: @onSurface/12; }
QPushButton[buttonStyle="icon"] {
    color: @onSurfaceVariant; padding: 0px; min-width: 40px; max-width: 40px;
    min-height: 40px; max-height: 40px; qproperty-iconSize: 24px 24px;
}
QPushButton[buttonStyle="icon"]:hover { background-color: @onSurfaceVariant/8; }
QPushButton[buttonStyle="icon"]:pressed { background-color: @onSurfaceVariant/12; }
QPushButton[buttonStyle="fab"] {
    background-color: @primaryContainer; color: @onPrimaryContainer; border-radius: 16px;
    padding: 0px; min-width: 56px; max-width: 56px; min-height: 56px; max-height: 56px;
    qproperty-iconSize: 24px 24px;
}
QPushButton[buttonStyle="fab"]:hover { background-color: @fabHover; }
QPushButton[buttonStyle="fab"]:pressed { background-color: @fabPressed; }
QToolButton {
    background-color: transparent; color: @onSurfaceVariant; border: none;
    border-radius: 20px; padding: 8px; qproperty-iconSize: 24px 24px;
}
QToolButton:hover { background-color: @onSurfaceVariant/8; }
QToolButton:pressed { background-color: @onSurfaceVariant/12; }
QToolButton:disabled { color: @onSurface/38; }
QToolButton::menu-indicator { image: none; width: 0px; }

/* Text fields: filled by default, outlined on request; error="true" after a failed check. */
QLineEdit {
    background-color: @surfaceContainerHighest; color: @onSurface;
    border: none; border-bottom: 1px solid @onSurfaceVariant;
    border-top-left-radius: 4px; border-top-right-radius: 4px;
    padding: 8px 16px 9px 16px; min-height: 22px; font-size: 16px;
    selection-background-color: @primary/30; selection-color: @onSurface;
}
QLineEdit:hover { background-color: @fieldHover; border-bottom-color: @onSurface; }
QLineEdit:focus { border-bottom: 2px solid @primary; padding-bottom: 8px; }
QLineEdit[error="true"] { border-bottom-color: @error; }
QLineEdit[error="true"]:focus { border-bottom: 2px solid @error; }
QLineEdit:disabled {
    background-color: @onSurface/4; color: @onSurface/38; border-bottom-color: @onSurface/38;
}
QLineEdit[fieldStyle="outlined"] {
    background-color: transparent; border: 1px solid @outline; border-radius: 4px;
    padding: 8px 16px;
}
QLineEdit[fieldStyle="outlined"]:hover { border-color: @onSurface; }
QLineEdit[fieldStyle="outlined"]:focus { border: 2px solid @primary; padding: 7px 15px; }
QLineEdit[fieldStyle="outlined"][error="true"] { border-color: @error; }
QLineEdit[fieldStyle="outlined"][error="true"]:focus { border: 2px solid @error; }

/* Primary tabs */
QTabWidget::pane { border: none; }
QTabBar { background-color: transparent; qproperty-drawBase: 0; }
QTabBar::tab {
    background-color: transparent; color: @onSurfaceVariant; border: none;
    border-bottom: 3px solid transparent; min-height: 45px; padding: 0px 16px;
    font-size: 14px; font-weight: 500;
}
QTabBar::tab:hover { background-color: @onSurface/8; }
QTabBar::tab:selected { color: @primary; border-bottom-color: @primary; }

/* Menus */
QMenu {
    background-color: @surfaceContainer; color: @onSurface;
    border: 1px solid @outlineVariant; border-radius: 4px; padding: 8px 0px;
}
QMenu::item {
    background-color: transparent; padding: 14px 24px 14px 12px; min-width: 88px;
    font-size: 14px;
}
QMenu::item:selected { background-color: @onSurface/8; }
QMenu::item:disabled { color: @onSurface/38; }
QMenu::separator { height: 1px; background-color: @outlineVariant; margin: 8px 0px; }
QMenu::icon { padding-left: 12px; }

/* Linear progress: the chunk takes the level colour of the timer view. */
QProgressBar {
    background-color: @surfaceContainerHighest; border: none; border-radius: 4px;
    min-height: 8px; max-height: 8px; color: transparent;
}
QProgressBar::chunk { background-color: @primary; border-radius: 4px; }
QProgressBar[level="red"]::chunk { background-color: @levelRed; }
QProgressBar[level="yellow"]::chunk { background-color: @levelYellow; }
QProgressBar[level="green"]::chunk { background-color: @levelGreen; }

/* Lists */
QListView, QListWidget, QTreeView, QTableView {
    background-color: @surface; color: @onSurface; border: none;
    selection-background-color: @secondaryContainer; selection-color: @onSecondaryContainer;
}
QListView::item, QListWidget::item { padding: 8px 16px; min-height: 40px; border: none; }
QListView::item:hover, QListWidget::item:hover { background-color: @onSurface/8; }
QListView::item:selected, QListWidget::item:selected {
    background-color: @secondaryContainer; color: @onSecondaryContainer;
}
QScrollArea { background-color: transparent; border: none; }

/* Slim scroll bars */
QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }
QScrollBar::handle { background-color: @onSurfaceVariant/38; border-radius: 4px; }
QScrollBar::handle:hover { background-color: @onSurfaceVariant/60; }
QScrollBar::handle:vertical { min-height: 32px; margin: 0px 2px; }
QScrollBar::handle:horizontal { min-width: 32px; margin: 2px 0px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

/* Other controls that dialogs may show */
QCheckBox, QRadioButton { spacing: 12px; }
QSpinBox {
    background-color: @surfaceContainerHighest; border: none;
    border-bottom: 1px solid @onSurfaceVariant; padding: 8px 12px; font-size: 16px;
}
QSpinBox:focus { border-bottom: 2px solid @primary; }
)";

// Builds the table that styleSheetFor looks names up in. Keys may hold letters only, since the
// scan of a name stops at the first character that is not a letter. A name used in the template
// with @ must have an entry here.
QHash<QString, QColor> colourTokens(const ColorScheme& s) {
    QHash<QString, QColor> tokens;
    for (const auto& role : ColorScheme::roles()) {
        tokens.insert(QLatin1String(role.name), s.*role.color);
    }
    // The hover and pressed colours are mixed in advance because a :hover rule replaces the
    // button's background instead of painting over it. A translucent layer there would show
    // whatever lies behind the button in place of its own fill.
    tokens.insert(QStringLiteral("filledHover"), overlay(s.primary, s.onPrimary, 0.08));
    tokens.insert(QStringLiteral("filledPressed"), overlay(s.primary, s.onPrimary, 0.12));
    tokens.insert(QStringLiteral("tonalHover"),
                  overlay(s.secondaryContainer, s.onSecondaryContainer, 0.08));
    tokens.insert(QStringLiteral("tonalPressed"),
                  overlay(s.secondaryContainer, s.onSecondaryContainer, 0.12));
    tokens.insert(QStringLiteral("fabHover"),
                  overlay(s.primaryContainer, s.onPrimaryContainer, 0.08));
    tokens.insert(QStringLiteral("fabPressed"),
                  overlay(s.primaryContainer, s.onPrimaryContainer, 0.12));
    tokens.insert(QStringLiteral("fieldHover"),
                  overlay(s.surfaceContainerHighest, s.onSurface, 0.08));
    // The level colours do not come from the scheme, so they are the same in light, in dark and
    // during a fade.
    tokens.insert(QStringLiteral("levelRed"), LevelColors::red);
    tokens.insert(QStringLiteral("levelYellow"), LevelColors::yellow);
    tokens.insert(QStringLiteral("levelGreen"), LevelColors::green);
    return tokens;
}

// Writes one rule per text style, so a widget picks its font through its textStyle property. For
// bodyMedium as fromBase makes it, the rule selects [textStyle="bodyMedium"] and sets 14px at
// weight 400, with the family of the base font.
QString fontRules(const TextTheme& text) {
    QString rules;
    for (const auto& style : TextTheme::styles()) {
        const QFont& font = text.*style.font;
        rules += QStringLiteral("[textStyle=\"%1\"] { font-family: \"%2\"; font-size: %3px; "
                                "font-weight: %4; }\n")
                     .arg(QLatin1String(style.name), font.family())
                     .arg(font.pixelSize() > 0 ? font.pixelSize()
                                               : static_cast<int>(std::lround(font.pointSizeF())))
                     .arg(font.weight());
    }
    return rules;
}

// Copies the template in a single pass and replaces each @name or @name/NN with a colour. For
// "@onSurface/38;" the name scan stops at the slash, the digit scan stops at the semicolon, the
// colour is written with opacity 0.38, and copying goes on from the semicolon. An @ starts a token
// wherever it stands, also inside a style sheet comment.
QString styleSheetFor(const ColorScheme& scheme, const TextTheme& text) {
    const QHash<QString, QColor> tokens = colourTokens(scheme);
    const QString source = QString::fromLatin1(styleTemplate);
    QString out;
    // A guess that leaves a quarter more room than the template, to save reallocations while
    // single characters are appended; the text may still outgrow it.
    out.reserve(source.size() + source.size() / 4);
    for (qsizetype i = 0; i < source.size();) {
        if (source[i] != QLatin1Char('@')) {
            out += source[i++];
            continue;
        }
        qsizetype end = i + 1;
        // Takes the longest run of letters, so @primaryContainer is looked up whole and is not
        // mistaken for @primary followed by text.
        while (end < source.size() && source[end].isLetter()) {
            ++end;
        }
        // A name that is not in the table yields an invalid colour, which stops a build with
        // assertions on the next line. Where assertions are compiled out a misspelt name passes
        // unnoticed, so template changes are best tried in a debug build.
        QColor color = tokens.value(source.mid(i + 1, end - i - 1));
        Q_ASSERT(color.isValid());
        if (end < source.size() && source[end] == QLatin1Char('/')) {
            qsizetype digitsEnd = end + 1;
            while (digitsEnd < source.size() && source[digitsEnd].isDigit()) {
                ++digitsEnd;
            }
            // The digits are a whole percentage: 8 becomes 0.08. A slash with no digits after it
            // reads as 0, which makes the colour fully transparent.
            color = withAlpha(color, source.mid(end + 1, digitsEnd - end - 1).toInt() / 100.0);
            end = digitsEnd;
        }
        out += css(color);
        i = end;
    }
    // The type scale comes last so that a textStyle wins over a control's own font size.
    return out + fontRules(text);
}

// Gives controls and painting code that use the palette the same colours as the style sheet. The
// roles are first set for all colour groups, and the disabled group is then overwritten for a few
// of them; the other way round, the general values would wipe out the disabled ones.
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
    const QColor disabledText = overlay(s.surface, s.onSurface, 0.38);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Button, overlay(s.surface, s.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, overlay(s.surface, s.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. Each
// role named in roles() is assigned here and in dark(); a new role needs a value in both, or one
// end of a fade has no proper colour.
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
        // Copied from the surface set further up, so this line must stay below that one. Here it
        // comes to 0xFBF8FF.
        s.onInverseSurface = s.surface;
        s.inversePrimary = rgb(0xBAC3FF);
        s.surfaceTint = rgb(0x505B92);
        return s;
    }();
    return scheme;
}

// The counterpart of light(), built once in the same way. The Fixed roles, shadow and scrim have
// the same values in both schemes, so a fade leaves them unchanged. inversePrimary is the primary
// colour of the other scheme: 0x505B92 here and 0xBAC3FF in light().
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
        // Depends on the surface assigned above, as in light(), and comes to 0x121318.
        s.onInverseSurface = s.surface;
        s.inversePrimary = rgb(0x505B92);
        s.surfaceTint = rgb(0xBAC3FF);
        return s;
    }();
    return scheme;
}

// Lists the colours as pairs of a name and a pointer to member, so that other code can loop over
// them. The macro makes both halves from one word, which keeps the name used in the style sheet
// equal to that of the member. A colour left out of the list has no @name in the template and does
// not fade in blend. isDark is not a colour and is handled there separately.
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
    // The array is static, so the span stays valid after the return.
    return all;
}

// Mixes two schemes role by role, with t = 0 giving the colours of `from` and t = 1 those of `to`.
// Halfway from light to dark, the surface goes from 0xFBF8FF and 0x121318 to 0x87868C, since
// 134.5, 133.5 and 139.5 round up.
ColorScheme ColorScheme::blend(const ColorScheme& from, const ColorScheme& to, double t) {
    // Values outside 0 to 1 are cut to the range, which keeps the mixed channels between those of
    // the two schemes.
    t = std::clamp(t, 0.0, 1.0);
    // Starting from a copy settles what the loop does not touch: isDark flips in one go, and at
    // exactly 0.5 it already has the value of `to`.
    ColorScheme mixed = t < 0.5 ? from : to;
    for (const auto& role : roles()) {
        mixed.*role.color = overlay(from.*role.color, to.*role.color, t);
    }
    return mixed;
}

// Makes the type scale from one font. Each style is a copy of the base with a new pixel size and
// weight, so the family and other traits such as italics carry over, while the size and weight of
// the base have no effect.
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

// Works as ColorScheme::roles() does, for fonts. The names become the values that the textStyle
// property can take, so renaming a member here also changes what widgets must set.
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

// Works for blended schemes as well as for the two fixed ones: the hover, pressed and disabled
// colours are derived again from whatever scheme comes in, so they fade along with the rest. The
// whole style sheet is built on each call and nothing is cached.
Theme MaterialTheme::theme(const ColorScheme& scheme) const {
    Theme theme;
    theme.colors = scheme;
    theme.text = _textTheme;
    theme.palette = paletteFor(scheme);
    theme.styleSheet = styleSheetFor(scheme, _textTheme);
    return theme;
}

// Puts a theme on the application as a whole: style, focus ring colour, font, palette and style
// sheet. It needs a running QApplication and can be called again for each step of a fade, since
// the style object is made once and then reused.
void applyTheme(const Theme& theme) {
    // The application owns the style once it is set; it lives as long as the application.
    static QPointer<FocusRingStyle> style;
    // QPointer turns null when the style is deleted, for instance because another style was set or
    // the application ended. The next call then makes a new one instead of using a dangling
    // pointer.
    if (!style) {
        style = new FocusRingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setStyle(style);
    }
    // Material draws the focus ring in the secondary colour.
    style->setRingColor(theme.colors.secondary);
    // Setting the application font makes widgets lay themselves out again. The steps of a fade
    // share one text theme, so the comparison spares them that work.
    if (QApplication::font() != theme.text.bodyMedium) {
        QApplication::setFont(theme.text.bodyMedium);
    }
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// Sets a property that the style sheet selects on, such as surface, tone or buttonStyle, and makes
// the change visible. Qt matches such selectors when a widget is polished, so setting the property
// alone would leave an already polished widget with its old look.
void setStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    // A plain QWidget subclass does not paint a style sheet background without this attribute. It
    // is set ahead of the early return, so it is in place even if the property already had this
    // value.
    if (qstrcmp(name, "surface") == 0) {
        widget->setAttribute(Qt::WA_StyledBackground, true);
    }
    // Polishing again is costly, so an unchanged value ends here. A property that was not set
    // before reads as an invalid QVariant, which differs from a real value, so the first call goes
    // through.
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    // A widget not polished yet is styled with the property when it is first polished.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        // Unpolish first drops what the old rules set up, then polish matches the rules afresh.
        // Only this widget is done, not its children; no selector in styleTemplate reaches a child
        // through a property of its parent.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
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
    // Restyling the whole application costs 10-20 ms for a page of controls: three blended
    // steps and the final theme read as a fade at this length, where one step per display
    // frame would keep a core busy for the whole change.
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
