/*
 * Decides how each component looks, in two forms. The box functions turn a colour scheme and a
 * widget state into a Box of colours, radii and spacing for painting. stylingOf gives a widget its
 * lasting settings (palette, font, icon size and size limits), first by class and then by the tone
 * and textStyle properties. Where both forms carry the same value, the styling functions for
 * buttons, fields and tool tips read it from the box, so the two agree. Variants come from dynamic
 * string properties on the widgets, and nothing here keeps state between calls.
 */
#include "style/material_components.h"

#include <algorithm>
#include <utility>

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>

namespace material {
namespace {

// False for a null widget or an unset property, as both read as an empty string.
bool is(const QWidget* widget, const char* name, const char* value) {
    return stringProperty(widget, name) == QLatin1String(value);
}

// An invalid colour stands for a missing or unknown level; levelColor and trackColor test for it
// to choose their fallback.
QColor namedLevelColor(const QWidget* bar) {
    const QString level = stringProperty(bar, "level");
    if (level == QLatin1String("red")) {
        return LevelColors::red;
    }
    if (level == QLatin1String("yellow")) {
        return LevelColors::yellow;
    }
    if (level == QLatin1String("green")) {
        return LevelColors::green;
    }
    return {};
}

} // namespace

// ---- The boxes of the components

QColor faded(QColor color, int percent) {
    // The percentage, from 0 to 100, replaces the colour's own alpha and does not multiply it.
    // QColor keeps more than 8 bits of alpha, so the second call rounds it to a whole step of 255:
    // 38 % becomes exactly 97, and the result compares equal to a colour given with 8-bit alpha.
    color.setAlphaF(static_cast<float>(percent / 100.0));
    color.setAlpha(color.alpha());
    return color;
}

// Null widgets and properties never set both give an empty string, so callers need no check of
// their own.
QString stringProperty(const QWidget* widget, const char* name) {
    return widget != nullptr ? widget->property(name).toString() : QString();
}

// A button without the property, or with a name not in the table, is a text button.
ButtonKind buttonKind(const QWidget* button) {
    static constexpr std::pair<const char*, ButtonKind> kinds[] = {
        {"filled", ButtonKind::Filled},
        {"tonal", ButtonKind::Tonal},
        {"outlined", ButtonKind::Outlined},
        {"icon", ButtonKind::Icon},
        {"fab", ButtonKind::Fab}};
    const QString style = stringProperty(button, "buttonStyle");
    for (const auto& [name, kind] : kinds) {
        if (style == QLatin1String(name)) {
            return kind;
        }
    }
    return ButtonKind::Text;
}

// The side is meaningful only for kinds that isSquare accepts; the others would get 40 as well.
int squareSide(ButtonKind kind) {
    return kind == ButtonKind::Fab ? 56 : 40;
}

bool isSquare(ButtonKind kind) {
    return kind == ButtonKind::Icon || kind == ButtonKind::Fab;
}

// Material buttons: 40 px high pills (the add button a 56 px square rounded by 16 px), text and
// icon in the label colour over a container that darkens or lightens by a state layer of 8 %
// when hovered and 12 % when pressed; disabled, the content is onSurface at 38 % and a container
// onSurface at 12 %.
Box buttonBox(const ColorScheme& s, ButtonKind kind, QStyle::State state) {
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const bool pressed = (state & QStyle::State_Sunken) != 0;
    const bool hovered = (state & QStyle::State_MouseOver) != 0;
    // For containers with a colour of their own: the content colour is mixed into it. Pressed is
    // tested first, as a pressed button is normally hovered too.
    const auto layered = [&](const QColor& container, const QColor& content) {
        if (pressed) {
            return layeredColor(container, content, 0.12);
        }
        return hovered ? layeredColor(container, content, 0.08) : container;
    };
    // For buttons without a container: the layer is the content colour at low opacity, so whatever
    // lies behind the button shows through.
    const auto stateLayer = [&](const QColor& content) {
        if (pressed) {
            return faded(content, 12);
        }
        return hovered ? faded(content, 8) : QColor(Qt::transparent);
    };
    Box box;
    // On a 40 px side, 20 is the largest radius fittedRadii leaves alone, giving a pill or, for
    // the icon button, a circle. A button painted any lower than that would come out square.
    box.setRadius(kind == ButtonKind::Fab ? 16 : 20);
    switch (kind) {
    case ButtonKind::Text:
    case ButtonKind::Outlined:
        box.content = s.primary;
        box.background = stateLayer(s.primary);
        box.padding = {12, 0, 12, 0};
        if (kind == ButtonKind::Outlined) {
            box.border = {1, 1, 1, 1};
            box.borderColor = enabled ? s.outline : faded(s.onSurface, 12);
            // With the 1 px border this adds up to 20 and 24, the padding of the filled and tonal
            // buttons, so labels sit alike in all three.
            box.padding = {19, 0, 23, 0};
        }
        break;
    case ButtonKind::Filled:
        box.content = s.onPrimary;
        box.background = layered(s.primary, s.onPrimary);
        box.padding = {20, 0, 24, 0};
        break;
    case ButtonKind::Tonal:
        box.content = s.onSecondaryContainer;
        box.background = layered(s.secondaryContainer, s.onSecondaryContainer);
        box.padding = {20, 0, 24, 0};
        break;
    case ButtonKind::Icon:
        box.content = s.onSurfaceVariant;
        box.background = stateLayer(s.onSurfaceVariant);
        break;
    case ButtonKind::Fab:
        box.content = s.onPrimaryContainer;
        box.background = layered(s.primaryContainer, s.onPrimaryContainer);
        break;
    }
    // Comes after the switch so that it replaces any hover or pressed layer set there. The
    // outlined button's border colour is already settled above.
    if (!enabled) {
        box.content = faded(s.onSurface, 38);
        const bool contained =
            kind == ButtonKind::Filled || kind == ButtonKind::Tonal || kind == ButtonKind::Fab;
        box.background = contained ? faded(s.onSurface, 12) : QColor(Qt::transparent);
    }
    return box;
}

// Text fields: filled (a container with an underline) unless marked outlined. The line is 1 px,
// 2 px in the primary colour with the focus, and the error colour after a failed check; the
// padding gives up what the thicker line takes, so the text never moves.
Box fieldBox(const ColorScheme& s, const QWidget* field, QStyle::State state) {
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const bool focused = (state & QStyle::State_HasFocus) != 0;
    const bool hovered = (state & QStyle::State_MouseOver) != 0;
    const bool error = field != nullptr && field->property("error").toBool();
    Box box;
    box.content = enabled ? s.onSurface : faded(s.onSurface, 38);
    if (is(field, "fieldStyle", "outlined")) {
        box.setRadius(4);
        const int line = focused ? 2 : 1;
        box.border = {line, line, line, line};
        // Line and padding add up to the same in both states: 2 + 15 = 1 + 16 across and 2 + 7 = 1
        // + 8 down.
        box.padding = focused ? Edges{15, 7, 15, 7} : Edges{16, 8, 16, 8};
        box.borderColor = s.outline;
        // The order of these tests is the precedence: error wins over focus, and focus over hover.
        if (hovered) {
            box.borderColor = s.onSurface;
        }
        if (focused) {
            box.borderColor = s.primary;
        }
        if (error) {
            box.borderColor = s.error;
        }
        return box;
    }
    // Only the top corners are rounded, so the underline runs straight across the full width.
    box.radius = {4, 4, 0, 0};
    box.background = s.surfaceContainerHighest;
    box.border.bottom = 1;
    box.borderColor = s.onSurfaceVariant;
    box.padding = {16, 8, 16, 9};
    if (hovered) {
        box.background = layeredColor(s.surfaceContainerHighest, s.onSurface, 0.08);
        box.borderColor = s.onSurface;
    }
    // Focus changes the line alone; the hover layer on the background stays. The bottom still
    // takes 10 px, 2 + 8 in place of 1 + 9.
    if (focused) {
        box.border.bottom = 2;
        box.padding.bottom = 8;
        box.borderColor = s.primary;
    }
    if (error) {
        box.borderColor = s.error;
    }
    // Last, so a disabled field shows neither hover, focus nor error.
    if (!enabled) {
        box.background = faded(s.onSurface, 4);
        box.borderColor = faded(s.onSurface, 38);
    }
    return box;
}

// Primary tabs: label in onSurfaceVariant, the selected one in primary over a 3 px indicator.
Box tabBox(const ColorScheme& s, QStyle::State state) {
    const bool selected = (state & QStyle::State_Selected) != 0;
    Box box;
    box.background =
        (state & QStyle::State_MouseOver) != 0 ? faded(s.onSurface, 8) : QColor(Qt::transparent);
    // The border is there for unselected tabs too, merely transparent, so the label does not shift
    // when the selection changes.
    box.border.bottom = 3;
    box.borderColor = selected ? s.primary : QColor(Qt::transparent);
    box.padding = {16, 0, 16, 0};
    box.content = selected ? s.primary : s.onSurfaceVariant;
    return box;
}

Box menuBox(const ColorScheme& s) {
    Box box;
    box.background = s.surfaceContainer;
    box.border = {1, 1, 1, 1};
    box.borderColor = s.outlineVariant;
    box.setRadius(4);
    // Edges run left, top, right, bottom: the room is above the first item and below the last, and
    // items reach the full width.
    box.padding = {0, 8, 0, 8};
    box.content = s.onSurface;
    return box;
}

Box menuItemBox(const ColorScheme& s, QStyle::State state) {
    Box box;
    // In Qt menus State_Selected marks the current item, reached by mouse or keyboard, so it acts
    // as the hover state here.
    box.background =
        (state & QStyle::State_Selected) != 0 ? faded(s.onSurface, 8) : QColor(Qt::transparent);
    box.padding = {12, 14, 24, 14};
    box.content = (state & QStyle::State_Enabled) != 0 ? s.onSurface : faded(s.onSurface, 38);
    return box;
}

Box menuSeparatorBox(const ColorScheme& s) {
    Box box;
    box.background = s.outlineVariant;
    // The line is the background itself, painted inside the margin: a separator 17 px high leaves
    // 17 - 16 = 1 px of line.
    box.margin = {0, 8, 0, 8};
    return box;
}

// The linear progress indicator: a 8 px bar, the part done in the level colour of the timer view
// (primary without one) and the track after it, 4 px apart, both rounded by 4 px. A bar with a
// level has its track in the same colour at a low opacity, so that the level shows along the
// whole bar; without one the track is surfaceContainerHighest.
QColor levelColor(const ColorScheme& s, const QWidget* bar) {
    const QColor level = namedLevelColor(bar);
    return level.isValid() ? level : s.primary;
}

QColor trackColor(const ColorScheme& s, const QWidget* bar) {
    const QColor level = namedLevelColor(bar);
    // Mixed over the surface colour instead of being made translucent as faded does.
    return level.isValid() ? layeredColor(s.surface, level, LevelColors::trackOpacity)
                           : s.surfaceContainerHighest;
}

int progressDoneWidth(const QStyleOptionProgressBar& bar) {
    const bool indeterminate = bar.minimum == bar.maximum;
    // Subtracting as doubles keeps extreme int limits from overflowing. The range is 0 for an
    // indeterminate bar, which is why the division below is skipped then and half the bar is
    // shown.
    const double range = static_cast<double>(bar.maximum) - bar.minimum;
    const double done =
        indeterminate ? 0.5 : (static_cast<double>(bar.progress) - bar.minimum) / range;
    // A bar 300 px wide at 25 of 0 to 100 gives 75. Progress outside the range, such as -1, is
    // clamped to an empty or full bar, and fractions of a pixel are dropped.
    return static_cast<int>(bar.rect.width() * std::clamp(done, 0.0, 1.0));
}

QRect progressPart(const QStyleOptionProgressBar& bar, int width, bool fromEnd) {
    // Right-to-left layout and an inverted appearance each turn the bar round, and together they
    // cancel out.
    const bool reverse = (bar.direction == Qt::RightToLeft) != bar.invertedAppearance;
    QRect part(bar.rect.x(), bar.rect.y(), width, bar.rect.height());
    // The part starts at the left and moves to the right for either a reversed bar or a part
    // counted from the end, but not for both. In a bar from 0 to 99, a 30 px part covers 0 to 29
    // or 70 to 99.
    if (reverse != fromEnd) {
        part.moveRight(bar.rect.right());
    }
    return part;
}

Box listItemBox(const ColorScheme& s, QStyle::State state) {
    Box box;
    box.padding = {16, 8, 16, 8};
    if ((state & QStyle::State_MouseOver) != 0) {
        box.background = faded(s.onSurface, 8);
    }
    // Selection replaces the hover layer. Without either state the background stays invalid and
    // paintBox fills nothing; content is set only for a selected row.
    if ((state & QStyle::State_Selected) != 0) {
        box.background = s.secondaryContainer;
        box.content = s.onSecondaryContainer;
    }
    return box;
}

Box toolTipBox(const ColorScheme& s) {
    Box box;
    box.background = s.inverseSurface;
    box.setRadius(4);
    box.padding = {8, 4, 8, 4};
    box.content = s.onInverseSurface;
    return box;
}

// An unknown or empty name gives a default Box, for which paintBox draws nothing.
Box surfaceBox(const ColorScheme& s, const QString& surface) {
    Box box;
    if (surface == QLatin1String("appBar")) {
        box.background = s.inversePrimary;
    } else if (surface == QLatin1String("sheet")) {
        box.background = s.surfaceContainerLow;
        // Rounded at the top only; the lower corners stay square.
        box.radius = {28, 28, 0, 0};
    } else if (surface == QLatin1String("scrim")) {
        box.background = faded(s.scrim, 32);
    } else if (surface == QLatin1String("dialog")) {
        box.background = s.surfaceContainerHigh;
        box.setRadius(28);
    } else if (surface == QLatin1String("card")) {
        box.background = s.surfaceContainerLow;
        box.setRadius(12);
    }
    return box;
}

// ---- What each class of widget is given

namespace {

// Qt's tool tip label is a private class with no public header to cast to, so it is recognised by
// its class name.
bool isToolTip(const QWidget* widget) {
    return widget != nullptr && widget->inherits("QTipLabel");
}

// The text tone a widget is marked with, or an invalid colour.
QColor toneColor(const ColorScheme& s, const QWidget* widget) {
    const QString tone = stringProperty(widget, "tone");
    if (tone == QLatin1String("error")) {
        return s.error;
    }
    if (tone == QLatin1String("variant")) {
        return s.onSurfaceVariant;
    }
    if (tone == QLatin1String("primary")) {
        return s.primary;
    }
    return {};
}

// Every role that carries the colour of text, for the colour groups given.
void setTextColor(QPalette& palette, QPalette::ColorGroup group, const QWidget* widget,
                  const QColor& color) {
    // The widget's own foregroundRole is included because it may differ from the usual three, and
    // icons take their colour from that role. The widget must not be null.
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, widget->foregroundRole()}) {
        palette.setColor(group, role, color);
    }
    // Placeholders are the text colour at half its opacity.
    QColor placeholder = color;
    // Adding 1 rounds up: 255 gives 128, and the 97 of disabled text gives 49.
    placeholder.setAlpha((color.alpha() + 1) / 2);
    palette.setColor(group, QPalette::PlaceholderText, placeholder);
}

void setTextColor(QPalette& palette, const QWidget* widget, const QColor& enabled,
                  const QColor& disabled) {
    // Inactive matches Active, so text keeps its colour when the window loses the focus.
    setTextColor(palette, QPalette::Active, widget, enabled);
    setTextColor(palette, QPalette::Inactive, widget, enabled);
    setTextColor(palette, QPalette::Disabled, widget, disabled);
}

// The pointer leads into `text` and must not outlive it. Null means no style was named or the name
// is unknown, and the class's font then stands.
const QFont* textStyleFont(const TextTheme& text, const QWidget* widget) {
    const QString name = stringProperty(widget, "textStyle");
    if (name.isEmpty()) {
        return nullptr;
    }
    for (const auto& style : TextTheme::styles()) {
        if (name == QLatin1String(style.name)) {
            return &(text.*style.font);
        }
    }
    return nullptr;
}

Styling buttonStyling(const ColorScheme& s, const TextTheme& text, const QPushButton* button) {
    const ButtonKind kind = buttonKind(button);
    Styling styling;
    styling.palette.emplace();
    // The label colours come from the box for the enabled and the disabled state, so the palette
    // cannot drift from what buttonBox gives.
    setTextColor(*styling.palette, button, buttonBox(s, kind, QStyle::State_Enabled).content,
                 buttonBox(s, kind, QStyle::State_None).content);
    styling.font = text.labelLarge;
    styling.iconSize = isSquare(kind) ? QSize(24, 24) : QSize(18, 18);
    if (isSquare(kind)) {
        const int side = squareSide(kind);
        // Equal minimum and maximum fix square buttons at their size; the others below get a least
        // height and may grow with their label.
        styling.limits = MinimumWidth | MinimumHeight | MaximumWidth | MaximumHeight;
        styling.minimum = styling.maximum = QSize(side, side);
    } else {
        styling.limits = MinimumHeight;
        styling.minimum = QSize(0, buttonHeight);
    }
    return styling;
}

Styling fieldStyling(const ColorScheme& s, const TextTheme& text, const QLineEdit* field) {
    Styling styling;
    styling.palette.emplace();
    setTextColor(*styling.palette, field, s.onSurface, faded(s.onSurface, 38));
    // Selected text keeps its normal colour, so the highlight behind it is translucent.
    styling.palette->setColor(QPalette::Highlight, faded(s.primary, 30));
    styling.palette->setColor(QPalette::HighlightedText, s.onSurface);
    styling.font = text.bodyLarge;
    styling.limits = MinimumHeight;
    // The unfocused box serves for every state, since focus only trades padding for line: both
    // field styles add 18 px to the line height, as 8 + 9 + 1 or 2 x (8 + 1).
    styling.minimum =
        fieldBox(s, field, QStyle::State_Enabled).outerSize(QSize(0, fieldLineHeight));
    return styling;
}

Styling tabBarStyling(const TextTheme& text) {
    Styling styling;
    // Measured in the font its labels are drawn in.
    styling.font = text.labelLarge;
    return styling;
}

Styling itemViewStyling(const ColorScheme& s) {
    Styling styling;
    styling.palette.emplace();
    // The same pair of colours listItemBox gives a selected row.
    styling.palette->setColor(QPalette::Highlight, s.secondaryContainer);
    styling.palette->setColor(QPalette::HighlightedText, s.onSecondaryContainer);
    return styling;
}

Styling menuStyling(const ColorScheme& s, const QMenu* menu) {
    Styling styling;
    styling.palette.emplace();
    // Matches the background of menuBox.
    styling.palette->setColor(QPalette::Window, s.surfaceContainer);
    setTextColor(*styling.palette, menu, s.onSurface, faded(s.onSurface, 38));
    return styling;
}

Styling progressBarStyling() {
    Styling styling;
    // Only the height is fixed; the 0 for the width is not among the limits.
    styling.limits = MinimumHeight | MaximumHeight;
    styling.minimum = styling.maximum = QSize(0, progressThickness);
    return styling;
}

Styling dialogStyling(const ColorScheme& s) {
    Styling styling;
    styling.palette.emplace();
    // setColor without a group sets the role for active, inactive and disabled alike. The colour
    // is the one surfaceBox gives a "dialog".
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        styling.palette->setColor(role, s.surfaceContainerHigh);
    }
    return styling;
}

Styling toolTipStyling(const ColorScheme& s, const TextTheme& text, const QWidget* tip) {
    Styling styling;
    styling.palette.emplace();
    const QColor content = toolTipBox(s).content;
    // Enabled and disabled text are the same on a tool tip.
    setTextColor(*styling.palette, tip, content, content);
    styling.font = text.bodySmall;
    return styling;
}

// The first matching class decides, and subclasses match as well, so any list or table counts as
// an item view. Other widgets, and null, get an empty Styling.
Styling classStyling(const ColorScheme& s, const TextTheme& text, const QWidget* widget) {
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        return buttonStyling(s, text, button);
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        return fieldStyling(s, text, field);
    }
    if (qobject_cast<const QTabBar*>(widget) != nullptr) {
        return tabBarStyling(text);
    }
    if (qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
        return itemViewStyling(s);
    }
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
        return menuStyling(s, menu);
    }
    if (qobject_cast<const QProgressBar*>(widget) != nullptr) {
        return progressBarStyling();
    }
    if (qobject_cast<const QDialog*>(widget) != nullptr) {
        return dialogStyling(s);
    }
    if (isToolTip(widget)) {
        return toolTipStyling(s, text, widget);
    }
    return {};
}

} // namespace

Styling stylingOf(const ColorScheme& s, const TextTheme& text, const QWidget* widget) {
    // The class comes first because the steps below overwrite parts of its result. A tone replaces
    // only the text roles, so a field keeps its highlight colours, and it applies to the disabled
    // state undimmed.
    Styling styling = classStyling(s, text, widget);
    // A tone and a text style win over what the widget's class gives it.
    if (const QColor tone = toneColor(s, widget); tone.isValid()) {
        // Classes such as the tab bar and the progress bar set no palette, so one has to be
        // created before a tone can be written.
        if (!styling.palette) {
            styling.palette.emplace();
        }
        setTextColor(*styling.palette, widget, tone, tone);
    }
    if (const QFont* font = textStyleFont(text, widget)) {
        styling.font = *font;
    }
    return styling;
}

} // namespace material
