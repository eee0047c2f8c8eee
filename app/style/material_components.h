#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QStyle>

#include "style/material_box.h"
#include "theme.h"

class QStyleOptionProgressBar;
class QWidget;

// The Material components as this application draws them: for each, the box it is painted in
// state by state (from the theme's colour roles and the widget's styling properties) and the
// font, palette and size limits its widgets are given.
namespace material {

// `color` at `percent` opacity, to the 8 bits a colour is painted with.
QColor faded(QColor color, int percent);

// The string value of a styling property of `widget`; empty for none or a null widget.
QString stringProperty(const QWidget* widget, const char* name);

// ---- Buttons

enum class ButtonKind { Text, Filled, Tonal, Outlined, Icon, Fab };

// The kind a push button's buttonStyle names; a button without one is a text button.
ButtonKind buttonKind(const QWidget* button);

// The height of the buttons that are not square.
inline constexpr int buttonHeight = 40;

// The side of an icon button's and of the add button's square.
int squareSide(ButtonKind kind);
bool isSquare(ButtonKind kind);

Box buttonBox(const ColorScheme& s, ButtonKind kind, QStyle::State state);

// ---- Text fields

Box fieldBox(const ColorScheme& s, const QWidget* field, QStyle::State state);

// The shortest a field's text line may be.
inline constexpr int fieldLineHeight = 22;

// ---- Tabs

Box tabBox(const ColorScheme& s, QStyle::State state);

inline constexpr int tabLabelHeight = 45;

// ---- Menus

Box menuBox(const ColorScheme& s);
Box menuItemBox(const ColorScheme& s, QStyle::State state);
Box menuSeparatorBox(const ColorScheme& s);

inline constexpr int menuItemMinimumWidth = 88;
// The space left of a menu entry's icon.
inline constexpr int menuIconIndent = 12;

// ---- The linear progress indicator

inline constexpr int progressThickness = 8;
inline constexpr int progressGap = 4;

// The colour of the part done of `bar`, and of its track.
QColor levelColor(const ColorScheme& s, const QWidget* bar);
QColor trackColor(const ColorScheme& s, const QWidget* bar);

// The width of the part done of `bar`, in pixels.
int progressDoneWidth(const QStyleOptionProgressBar& bar);

// The part of `bar`'s rectangle that is `width` pixels long from the start, or from the end.
QRect progressPart(const QStyleOptionProgressBar& bar, int width, bool fromEnd);

// ---- Scroll bars

// Slim scroll bars: 8 px, a handle in onSurfaceVariant at 38 % (60 % under the pointer), 4 px
// wide along the middle, at least 32 px long; no arrows and no track.
inline constexpr int scrollBarExtent = 8;
inline constexpr int scrollHandleInset = 2;
inline constexpr int scrollHandleMinimum = 32;

// ---- Lists, tooltips and surfaces

// Rows of the lists that draw with the standard delegate (the Load dialog's titles).
Box listItemBox(const ColorScheme& s, QStyle::State state);

inline constexpr int listItemMinimumHeight = 40;

Box toolTipBox(const ColorScheme& s);

// The surface that a widget marked with `surface` draws behind its children.
Box surfaceBox(const ColorScheme& s, const QString& surface);

// ---- What a widget is given

// The size limits a Styling sets, as flags.
enum Limit { MinimumWidth = 1, MinimumHeight = 2, MaximumWidth = 4, MaximumHeight = 8 };

// What a widget is given for its class and its styling properties. A part left empty is the
// widget's own: the style takes back what it gave before.
struct Styling {
    std::optional<QPalette> palette;
    std::optional<QFont> font;
    // The limits set, as Limit flags, from `minimum` and `maximum`.
    int limits = 0;
    QSize minimum;
    QSize maximum;
    // A push button's icon size.
    std::optional<QSize> iconSize;
};

// The styling of `widget`: its class's (a button, a field, a menu ...), with the tone and the
// text style it is marked with winning over it.
Styling stylingOf(const ColorScheme& s, const TextTheme& text, const QWidget* widget);

} // namespace material
