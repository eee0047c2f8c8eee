#include "style/material_style.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QCommonStyle>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>

namespace {

// ---- The box of a component ------------------------------------------------------------------
// A component is a box: its margin, then its border, then its padding around the contents, with
// rounded corners and a background, as the Material component specifications give them in
// logical pixels. Backgrounds and borders are drawn as a browser draws them: the background up to
// the middle of the border, antialiased where the corners are round; the border's straight edges,
// then its corners as arcs.

struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

QRect inset(const QRect& rect, const Edges& by) {
    return rect.adjusted(by.left, by.top, -by.right, -by.bottom);
}

struct Box {
    QColor background; // none when invalid
    // Corner radii: top left, top right, bottom left, bottom right.
    std::array<int, 4> radius{};
    Edges border;
    QColor borderColor;
    Edges padding;
    Edges margin;
    // The colour of text and icons on the box; invalid where the widget's palette gives it.
    QColor content;

    void setRadius(int all) { radius = {all, all, all, all}; }
    QRect borderRect(const QRect& rect) const { return inset(rect, margin); }
    QRect paddingRect(const QRect& rect) const { return inset(borderRect(rect), border); }
    QRect contentsRect(const QRect& rect) const { return inset(paddingRect(rect), padding); }
    QSize outerSize(const QSize& contents) const {
        return {contents.width() + margin.left + margin.right + border.left + border.right +
                    padding.left + padding.right,
                contents.height() + margin.top + margin.bottom + border.top + border.bottom +
                    padding.top + padding.bottom};
    }
};

enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// The radii that fit `rect`: two corners that would overlap along a side are both square.
std::array<int, 4> fittedRadii(const QRect& rect, const std::array<int, 4>& radius) {
    std::array<int, 4> r = radius;
    if (r[TopLeft] + r[TopRight] > rect.width()) {
        r[TopLeft] = r[TopRight] = 0;
    }
    if (r[BottomLeft] + r[BottomRight] > rect.width()) {
        r[BottomLeft] = r[BottomRight] = 0;
    }
    if (r[TopLeft] + r[BottomLeft] > rect.height()) {
        r[TopLeft] = r[BottomLeft] = 0;
    }
    if (r[TopRight] + r[BottomRight] > rect.height()) {
        r[TopRight] = r[BottomRight] = 0;
    }
    return r;
}

bool allSquare(const std::array<int, 4>& r) {
    return std::all_of(r.begin(), r.end(), [](int radius) { return radius == 0; });
}

// The outline of the background: the rounded rectangle through the middle of the border.
QPainterPath backgroundPath(const QRect& area, const std::array<int, 4>& r, const Edges& b) {
    const QRectF rect(area);
    const qreal right = rect.x() + rect.width();
    const qreal bottom = rect.y() + rect.height();
    QPainterPath path;
    qreal y = rect.y() + b.top / 2.0;
    path.moveTo(rect.x() + r[TopLeft], y);
    path.lineTo(right - r[TopRight], y);
    qreal x = right - b.right / 2.0;
    path.arcTo(x - 2 * r[TopRight] + b.right, y, r[TopRight] * 2 - b.right, r[TopRight] * 2 - b.top,
               90, -90);
    path.lineTo(x, bottom - r[BottomRight]);
    y = bottom - b.bottom / 2.0;
    path.arcTo(x - 2 * r[BottomRight] + b.right, y - 2 * r[BottomRight] + b.bottom,
               r[BottomRight] * 2 - b.right, r[BottomRight] * 2 - b.bottom, 0, -90);
    path.lineTo(rect.x() + r[BottomLeft], y);
    x = rect.x() + b.left / 2.0;
    path.arcTo(x, bottom - 2 * r[BottomLeft] + b.bottom / 2.0, r[BottomLeft] * 2 - b.left,
               r[BottomLeft] * 2 - b.bottom, 270, -90);
    path.lineTo(x, rect.y() + r[TopLeft]);
    path.arcTo(x, rect.y() + b.top / 2.0, r[TopLeft] * 2 - b.left, r[TopLeft] * 2 - b.top, 180,
               -90);
    path.closeSubpath();
    return path;
}

enum class Side { Left, Top, Right, Bottom };

// One straight edge of a solid border between (x1, y1) and (x2, y2); where the neighbouring edge
// does not cover the corner, the ends are mitred by dw1 and dw2.
void drawEdge(QPainter* p, qreal x1, qreal y1, qreal x2, qreal y2, qreal dw1, qreal dw2, Side side,
              const QColor& color) {
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    const qreal width = (side == Side::Top || side == Side::Bottom) ? y2 - y1 : x2 - x1;
    if (width == 1 || (dw1 == 0 && dw2 == 0)) {
        p->drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
    } else {
        QPolygonF quad;
        switch (side) {
        case Side::Top:
            quad << QPointF(x1, y1) << QPointF(x1 + dw1, y2) << QPointF(x2 - dw2, y2)
                 << QPointF(x2, y1);
            break;
        case Side::Bottom:
            quad << QPointF(x1 + dw1, y1) << QPointF(x1, y2) << QPointF(x2, y2)
                 << QPointF(x2 - dw2, y1);
            break;
        case Side::Left:
            quad << QPointF(x1, y1) << QPointF(x1, y2) << QPointF(x2, y2 - dw2)
                 << QPointF(x2, y1 + dw1);
            break;
        case Side::Right:
            quad << QPointF(x1, y1 + dw1) << QPointF(x1, y2 - dw2) << QPointF(x2, y2)
                 << QPointF(x2, y1);
            break;
        }
        p->drawConvexPolygon(quad);
    }
    p->restore();
}

// The two rounded corners at the ends of one edge of a solid border, as arcs of the border's
// width; r1 at the edge's start (left or top), r2 at its end.
void drawCorners(QPainter* p, qreal x1, qreal y1, qreal x2, qreal y2, int r1, int r2, Side side,
                 const QColor& color) {
    const qreal pw = (side == Side::Top || side == Side::Bottom) ? y2 - y1 : x2 - x1;
    const qreal half = pw / 2;
    p->save();
    p->setBrush(Qt::NoBrush);
    QPen pen(color, pw, Qt::SolidLine, Qt::SquareCap);
    p->setPen(pen);
    const auto arc = [&](qreal x, qreal y, int r, int start, int span) {
        if (r > 0) {
            p->drawArc(QRectF(x, y, 2 * r - pw, 2 * r - pw), start * 16, span * 16);
        }
    };
    switch (side) {
    case Side::Top:
        arc(x1 - r1 + half, y1 + half, r1, 135, -45);
        arc(x2 - r2 + half, y1 + half, r2, 45, 45);
        break;
    case Side::Bottom:
        arc(x1 - r1 + half, y2 - 2 * r1 + half, r1, -90, -45);
        arc(x2 - r2 + half, y2 - 2 * r2 + half, r2, -90, 45);
        break;
    case Side::Left:
        arc(x1 + half, y1 - r1 + half, r1, 135, 45);
        arc(x1 + half, y2 - r2 + half, r2, 180, 45);
        break;
    case Side::Right:
        arc(x2 - 2 * r1 + half, y1 - r1 + half, r1, 45, -45);
        arc(x2 - 2 * r2 + half, y2 - r2 + half, r2, 315, 45);
        break;
    }
    p->restore();
}

// A solid border of `width` on each side and one colour, in `area` (the border's outer edge).
void drawBorder(QPainter* p, const QRect& area, const Edges& width, const QColor& color,
                const std::array<int, 4>& radius) {
    const QRectF br(area);
    const std::array<int, 4> r = fittedRadii(area, radius);
    // An edge paints over the corner it shares with another when that one is absent, invisible
    // or of the same opaque colour.
    const bool covers = color.alpha() == 0 || color.alpha() == 255;
    const auto over = [&](int otherWidth) {
        return otherWidth == 0 || covers;
    };
    const bool wasAntialiased = p->testRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::Antialiasing);
    const qreal right = br.x() + br.width();
    const qreal bottom = br.y() + br.height();
    if (width.bottom > 0) {
        const qreal dw1 = (r[BottomLeft] != 0 || over(width.left)) ? 0 : width.left;
        const qreal dw2 = (r[BottomRight] != 0 || over(width.right)) ? 0 : width.right;
        const qreal x1 = br.x() + r[BottomLeft];
        const qreal y1 = bottom - width.bottom;
        const qreal x2 = right - r[BottomRight];
        drawEdge(p, x1, y1, x2, bottom, dw1, dw2, Side::Bottom, color);
        if (r[BottomLeft] != 0 || r[BottomRight] != 0) {
            drawCorners(p, x1, y1, x2, bottom, r[BottomLeft], r[BottomRight], Side::Bottom, color);
        }
    }
    if (width.right > 0) {
        const qreal dw1 = (r[TopRight] != 0 || over(width.top)) ? 0 : width.top;
        const qreal dw2 = (r[BottomRight] != 0 || over(width.bottom)) ? 0 : width.bottom;
        const qreal x1 = right - width.right;
        const qreal y1 = br.y() + r[TopRight];
        const qreal y2 = bottom - r[BottomRight];
        drawEdge(p, x1, y1, right, y2, dw1, dw2, Side::Right, color);
        if (r[TopRight] != 0 || r[BottomRight] != 0) {
            drawCorners(p, x1, y1, right, y2, r[TopRight], r[BottomRight], Side::Right, color);
        }
    }
    if (width.left > 0) {
        const qreal dw1 = (r[TopLeft] != 0 || over(width.top)) ? 0 : width.top;
        const qreal dw2 = (r[BottomLeft] != 0 || over(width.bottom)) ? 0 : width.bottom;
        const qreal x2 = br.x() + width.left;
        const qreal y1 = br.y() + r[TopLeft];
        const qreal y2 = bottom - r[BottomLeft];
        drawEdge(p, br.x(), y1, x2, y2, dw1, dw2, Side::Left, color);
        if (r[TopLeft] != 0 || r[BottomLeft] != 0) {
            drawCorners(p, br.x(), y1, x2, y2, r[TopLeft], r[BottomLeft], Side::Left, color);
        }
    }
    if (width.top > 0) {
        const qreal dw1 = (r[TopLeft] != 0 || over(width.left)) ? 0 : width.left;
        const qreal dw2 = (r[TopRight] != 0 || over(width.right)) ? 0 : width.right;
        const qreal x1 = br.x() + r[TopLeft];
        const qreal x2 = right - r[TopRight];
        const qreal y2 = br.y() + width.top;
        drawEdge(p, x1, br.y(), x2, y2, dw1, dw2, Side::Top, color);
        if (r[TopLeft] != 0 || r[TopRight] != 0) {
            drawCorners(p, x1, br.y(), x2, y2, r[TopLeft], r[TopRight], Side::Top, color);
        }
    }
    p->setRenderHint(QPainter::Antialiasing, wasAntialiased);
}

// Paints the box's background and border in `rect` (its outer edge, margin included).
void paintBox(QPainter* p, const QRect& rect, const Box& box) {
    const QRect area = box.borderRect(rect);
    if (box.background.isValid() && box.background.alpha() != 0) {
        const std::array<int, 4> r = fittedRadii(area, box.radius);
        if (allSquare(r)) {
            p->fillRect(area, box.background);
        } else {
            const bool wasAntialiased = p->testRenderHint(QPainter::Antialiasing);
            p->setRenderHint(QPainter::Antialiasing);
            p->fillPath(backgroundPath(area, r, box.border), box.background);
            p->setRenderHint(QPainter::Antialiasing, wasAntialiased);
        }
    }
    if (box.border.left + box.border.top + box.border.right + box.border.bottom > 0) {
        drawBorder(p, area, box.border, box.borderColor, box.radius);
    }
}

// ---- Colours ---------------------------------------------------------------------------------

// `color` at `percent` opacity, to the 8 bits a colour is painted with.
QColor faded(QColor color, int percent) {
    color.setAlphaF(static_cast<float>(percent / 100.0));
    color.setAlpha(color.alpha());
    return color;
}

QString stringProperty(const QWidget* widget, const char* name) {
    return widget != nullptr ? widget->property(name).toString() : QString();
}

bool is(const QWidget* widget, const char* name, const char* value) {
    return stringProperty(widget, name) == QLatin1String(value);
}

// ---- Components ------------------------------------------------------------------------------

enum class ButtonKind { Text, Filled, Tonal, Outlined, Icon, Fab };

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

// The height of the buttons that are not square.
constexpr int buttonHeight = 40;

// The side of an icon button's and of the add button's square.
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
    const auto layered = [&](const QColor& container, const QColor& content) {
        if (pressed) {
            return layeredColor(container, content, 0.12);
        }
        return hovered ? layeredColor(container, content, 0.08) : container;
    };
    const auto stateLayer = [&](const QColor& content) {
        if (pressed) {
            return faded(content, 12);
        }
        return hovered ? faded(content, 8) : QColor(Qt::transparent);
    };
    Box box;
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
        box.padding = focused ? Edges{15, 7, 15, 7} : Edges{16, 8, 16, 8};
        box.borderColor = s.outline;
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
    box.radius = {4, 4, 0, 0};
    box.background = s.surfaceContainerHighest;
    box.border.bottom = 1;
    box.borderColor = s.onSurfaceVariant;
    box.padding = {16, 8, 16, 9};
    if (hovered) {
        box.background = layeredColor(s.surfaceContainerHighest, s.onSurface, 0.08);
        box.borderColor = s.onSurface;
    }
    if (focused) {
        box.border.bottom = 2;
        box.padding.bottom = 8;
        box.borderColor = s.primary;
    }
    if (error) {
        box.borderColor = s.error;
    }
    if (!enabled) {
        box.background = faded(s.onSurface, 4);
        box.borderColor = faded(s.onSurface, 38);
    }
    return box;
}

// The shortest a field's text line may be.
constexpr int fieldLineHeight = 22;

// Primary tabs: label in onSurfaceVariant, the selected one in primary over a 3 px indicator.
Box tabBox(const ColorScheme& s, QStyle::State state) {
    const bool selected = (state & QStyle::State_Selected) != 0;
    Box box;
    box.background =
        (state & QStyle::State_MouseOver) != 0 ? faded(s.onSurface, 8) : QColor(Qt::transparent);
    box.border.bottom = 3;
    box.borderColor = selected ? s.primary : QColor(Qt::transparent);
    box.padding = {16, 0, 16, 0};
    box.content = selected ? s.primary : s.onSurfaceVariant;
    return box;
}

constexpr int tabLabelHeight = 45;

Box menuBox(const ColorScheme& s) {
    Box box;
    box.background = s.surfaceContainer;
    box.border = {1, 1, 1, 1};
    box.borderColor = s.outlineVariant;
    box.setRadius(4);
    box.padding = {0, 8, 0, 8};
    box.content = s.onSurface;
    return box;
}

Box menuItemBox(const ColorScheme& s, QStyle::State state) {
    Box box;
    box.background =
        (state & QStyle::State_Selected) != 0 ? faded(s.onSurface, 8) : QColor(Qt::transparent);
    box.padding = {12, 14, 24, 14};
    box.content = (state & QStyle::State_Enabled) != 0 ? s.onSurface : faded(s.onSurface, 38);
    return box;
}

constexpr int menuItemMinimumWidth = 88;
// The space left of a menu entry's icon.
constexpr int menuIconIndent = 12;

Box menuSeparatorBox(const ColorScheme& s) {
    Box box;
    box.background = s.outlineVariant;
    box.margin = {0, 8, 0, 8};
    return box;
}

// The linear progress indicator: a 8 px bar, the part done in the level colour of the timer view
// (primary without one) and the track after it, 4 px apart, both rounded by 4 px. A bar with a
// level has its track in the same colour at a low opacity, so that the level shows along the
// whole bar; without one the track is surfaceContainerHighest.
constexpr int progressThickness = 8;
constexpr int progressGap = 4;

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

QColor levelColor(const ColorScheme& s, const QWidget* bar) {
    const QColor level = namedLevelColor(bar);
    return level.isValid() ? level : s.primary;
}

QColor trackColor(const ColorScheme& s, const QWidget* bar) {
    const QColor level = namedLevelColor(bar);
    return level.isValid() ? layeredColor(s.surface, level, LevelColors::trackOpacity)
                           : s.surfaceContainerHighest;
}

// The width of the part done of `bar`, in pixels.
int progressDoneWidth(const QStyleOptionProgressBar& bar) {
    const bool indeterminate = bar.minimum == bar.maximum;
    const double range = static_cast<double>(bar.maximum) - bar.minimum;
    const double done =
        indeterminate ? 0.5 : (static_cast<double>(bar.progress) - bar.minimum) / range;
    return static_cast<int>(bar.rect.width() * std::clamp(done, 0.0, 1.0));
}

// The part of `bar`'s rectangle that is `width` pixels long from the start, or from the end.
QRect progressPart(const QStyleOptionProgressBar& bar, int width, bool fromEnd) {
    const bool reverse = (bar.direction == Qt::RightToLeft) != bar.invertedAppearance;
    QRect part(bar.rect.x(), bar.rect.y(), width, bar.rect.height());
    if (reverse != fromEnd) {
        part.moveRight(bar.rect.right());
    }
    return part;
}

// Slim scroll bars: 8 px, a handle in onSurfaceVariant at 38 % (60 % under the pointer), 4 px
// wide along the middle, at least 32 px long; no arrows and no track.
constexpr int scrollBarExtent = 8;
constexpr int scrollHandleInset = 2;
constexpr int scrollHandleMinimum = 32;

// Rows of the lists that draw with the standard delegate (the Load dialog's titles).
Box listItemBox(const ColorScheme& s, QStyle::State state) {
    Box box;
    box.padding = {16, 8, 16, 8};
    if ((state & QStyle::State_MouseOver) != 0) {
        box.background = faded(s.onSurface, 8);
    }
    if ((state & QStyle::State_Selected) != 0) {
        box.background = s.secondaryContainer;
        box.content = s.onSecondaryContainer;
    }
    return box;
}

constexpr int listItemMinimumHeight = 40;

Box toolTipBox(const ColorScheme& s) {
    Box box;
    box.background = s.inverseSurface;
    box.setRadius(4);
    box.padding = {8, 4, 8, 4};
    box.content = s.onInverseSurface;
    return box;
}

// Surfaces that a widget marked with `surface` draws behind its children.
Box surfaceBox(const ColorScheme& s, const QString& surface) {
    Box box;
    if (surface == QLatin1String("appBar")) {
        box.background = s.inversePrimary;
    } else if (surface == QLatin1String("sheet")) {
        box.background = s.surfaceContainerLow;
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
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, widget->foregroundRole()}) {
        palette.setColor(group, role, color);
    }
    // Placeholders are the text colour at half its opacity.
    QColor placeholder = color;
    placeholder.setAlpha((color.alpha() + 1) / 2);
    palette.setColor(group, QPalette::PlaceholderText, placeholder);
}

void setTextColor(QPalette& palette, const QWidget* widget, const QColor& enabled,
                  const QColor& disabled) {
    setTextColor(palette, QPalette::Active, widget, enabled);
    setTextColor(palette, QPalette::Inactive, widget, enabled);
    setTextColor(palette, QPalette::Disabled, widget, disabled);
}

// Size limits this style sets, remembered on the widget so that a later restyle can take back
// the ones that no longer apply.
constexpr const char* limitsProperty = "_materialLimits";
enum Limit { MinimumWidth = 1, MinimumHeight = 2, MaximumWidth = 4, MaximumHeight = 8 };

void setLimits(QWidget* widget, int limits, const QSize& minimum, const QSize& maximum) {
    const int before = widget->property(limitsProperty).toInt();
    if ((limits & MinimumWidth) != 0) {
        widget->setMinimumWidth(minimum.width());
    } else if ((before & MinimumWidth) != 0) {
        widget->setMinimumWidth(0);
    }
    if ((limits & MinimumHeight) != 0) {
        widget->setMinimumHeight(minimum.height());
    } else if ((before & MinimumHeight) != 0) {
        widget->setMinimumHeight(0);
    }
    if ((limits & MaximumWidth) != 0) {
        widget->setMaximumWidth(maximum.width());
    } else if ((before & MaximumWidth) != 0) {
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if ((limits & MaximumHeight) != 0) {
        widget->setMaximumHeight(maximum.height());
    } else if ((before & MaximumHeight) != 0) {
        widget->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    if (limits != before) {
        widget->setProperty(limitsProperty, limits == 0 ? QVariant() : QVariant(limits));
    }
}

// The palette and font this style gives a widget, remembered so that they can be taken back.
constexpr const char* paletteProperty = "_materialPalette";
constexpr const char* fontProperty = "_materialFont";

void setOwnPalette(QWidget* widget, const std::optional<QPalette>& palette) {
    if (palette) {
        if (!widget->property(paletteProperty).toBool() || widget->palette() != *palette ||
            widget->palette().resolveMask() != palette->resolveMask()) {
            widget->setPalette(*palette);
            widget->setProperty(paletteProperty, true);
        }
    } else if (widget->property(paletteProperty).toBool()) {
        widget->setPalette(QPalette());
        widget->setProperty(paletteProperty, QVariant());
    }
}

void setOwnFont(QWidget* widget, const std::optional<QFont>& font) {
    if (font) {
        if (!widget->property(fontProperty).toBool() || widget->font() != *font) {
            widget->setFont(*font);
            widget->setProperty(fontProperty, true);
        }
    } else if (widget->property(fontProperty).toBool()) {
        widget->setFont(QFont());
        widget->setProperty(fontProperty, QVariant());
    }
}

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

// QCommonStyle's own drawing of labels and item views: the Fusion base draws some of them in its
// own way, and the components here want the plain one, laid out in the box's contents.
const QCommonStyle* commonStyle(const QStyle* base) {
    return qobject_cast<const QCommonStyle*>(base);
}

} // namespace

MaterialStyle::MaterialStyle(QStyle* base)
    : FocusRingStyle(base)
    , _colors(ColorScheme::light())
    , _text(TextTheme::fromBase(QApplication::font())) {}

MaterialStyle::~MaterialStyle() = default;

MaterialStyle* MaterialStyle::ofApplication() {
    return qobject_cast<MaterialStyle*>(FocusRingStyle::ofApplication());
}

void MaterialStyle::setTheme(const ColorScheme& colors, const TextTheme& text) {
    _colors = colors;
    _text = text;
    setRingColor(colors.secondary);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->testAttribute(Qt::WA_WState_Polished) && widget->style() == this) {
            restyle(widget);
        }
    }
}

void MaterialStyle::restyle(QWidget* widget) const {
    const ColorScheme& s = _colors;
    std::optional<QPalette> palette;
    std::optional<QFont> font;
    int limits = 0;
    QSize minimum, maximum;

    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        const ButtonKind kind = buttonKind(button);
        const Box enabled = buttonBox(s, kind, QStyle::State_Enabled);
        const Box disabled = buttonBox(s, kind, QStyle::State_None);
        palette.emplace();
        setTextColor(*palette, button, enabled.content, disabled.content);
        font = _text.labelLarge;
        button->setIconSize(isSquare(kind) ? QSize(24, 24) : QSize(18, 18));
        if (isSquare(kind)) {
            const int side = squareSide(kind);
            limits = MinimumWidth | MinimumHeight | MaximumWidth | MaximumHeight;
            minimum = maximum = QSize(side, side);
        } else {
            limits = MinimumHeight;
            minimum = QSize(0, buttonHeight);
        }
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        const Box box = fieldBox(s, field, QStyle::State_Enabled);
        palette.emplace();
        setTextColor(*palette, field, s.onSurface, faded(s.onSurface, 38));
        palette->setColor(QPalette::Highlight, faded(s.primary, 30));
        palette->setColor(QPalette::HighlightedText, s.onSurface);
        font = _text.bodyLarge;
        limits = MinimumHeight;
        minimum = box.outerSize(QSize(0, fieldLineHeight));
    } else if (qobject_cast<QTabBar*>(widget) != nullptr) {
        // Measured in the font its labels are drawn in.
        font = _text.labelLarge;
    } else if (qobject_cast<QAbstractItemView*>(widget) != nullptr) {
        palette.emplace();
        palette->setColor(QPalette::Highlight, s.secondaryContainer);
        palette->setColor(QPalette::HighlightedText, s.onSecondaryContainer);
    } else if (qobject_cast<QMenu*>(widget) != nullptr) {
        palette.emplace();
        palette->setColor(QPalette::Window, s.surfaceContainer);
        setTextColor(*palette, widget, s.onSurface, faded(s.onSurface, 38));
    } else if (qobject_cast<QProgressBar*>(widget) != nullptr) {
        limits = MinimumHeight | MaximumHeight;
        minimum = maximum = QSize(0, progressThickness);
    } else if (qobject_cast<QDialog*>(widget) != nullptr) {
        palette.emplace();
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            palette->setColor(role, s.surfaceContainerHigh);
        }
    } else if (isToolTip(widget)) {
        palette.emplace();
        setTextColor(*palette, widget, toolTipBox(s).content, toolTipBox(s).content);
        font = _text.bodySmall;
    }

    // A tone and a text style win over what the widget's class gives it.
    if (const QColor tone = toneColor(s, widget); tone.isValid()) {
        if (!palette) {
            palette.emplace();
        }
        setTextColor(*palette, widget, tone, tone);
    }
    if (const QFont* styleFont = textStyleFont(_text, widget)) {
        font = *styleFont;
    }
    if (widget->property("surface").isValid()) {
        widget->setAttribute(Qt::WA_StyledBackground, true);
    }

    setOwnFont(widget, font);
    setOwnPalette(widget, palette);
    setLimits(widget, limits, minimum, maximum);
    widget->update();
}

void MaterialStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // The components that change with the pointer over them follow it: a button shows its
    // hover once the pointer moves over it.
    if (qobject_cast<QPushButton*>(widget) != nullptr ||
        qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr ||
        qobject_cast<QScrollBar*>(widget) != nullptr) {
        widget->setAttribute(Qt::WA_Hover);
        widget->setMouseTracking(true);
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        view->setAttribute(Qt::WA_Hover);
        view->viewport()->setAttribute(Qt::WA_Hover);
        view->viewport()->setMouseTracking(true);
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        // Primary tabs have no line under the bar; the selected tab's indicator is the only one.
        tabs->setDrawBase(false);
    }
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        // Scroll areas show the surface they stand on.
        area->setAutoFillBackground(false);
        area->viewport()->setAutoFillBackground(false);
    }
    restyle(widget);
}

void MaterialStyle::unpolish(QWidget* widget) {
    setOwnFont(widget, std::nullopt);
    setOwnPalette(widget, std::nullopt);
    setLimits(widget, 0, {}, {});
    QProxyStyle::unpolish(widget);
}

void MaterialStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const ColorScheme& s = _colors;
    switch (element) {
    case PE_Widget:
        if (widget != nullptr && widget->property("surface").isValid()) {
            paintBox(painter, option->rect, surfaceBox(s, stringProperty(widget, "surface")));
        }
        return;
    case PE_PanelLineEdit:
        // A line edit inside another control (a spin box, say) is drawn by that control.
        if (widget != nullptr && qobject_cast<const QLineEdit*>(widget) != nullptr &&
            qobject_cast<const QLineEdit*>(widget)->hasFrame()) {
            paintBox(painter, option->rect, fieldBox(s, widget, option->state));
        }
        return;
    case PE_FrameLineEdit:
        return;
    case PE_PanelMenu:
        paintBox(painter, option->rect, menuBox(s));
        return;
    case PE_FrameMenu:
        return;
    case PE_PanelTipLabel:
        paintBox(painter, option->rect, toolTipBox(s));
        return;
    case PE_PanelItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            paintBox(painter, option->rect, listItemBox(s, item->state));
        }
        return;
    case PE_FrameFocusRect:
        FocusRingStyle::drawPrimitive(element, option, painter, widget);
        return;
    default:
        break;
    }
    FocusRingStyle::drawPrimitive(element, option, painter, widget);
}

void MaterialStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const ColorScheme& s = _colors;
    const QCommonStyle* common = commonStyle(baseStyle());
    switch (element) {
    case CE_PushButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            drawControl(CE_PushButtonBevel, button, painter, widget);
            QStyleOptionButton label = *button;
            label.rect = subElementRect(SE_PushButtonContents, button, widget);
            drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
        break;
    case CE_PushButtonBevel:
        paintBox(painter, option->rect, buttonBox(s, buttonKind(widget), option->state));
        return;
    case CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button != nullptr && common != nullptr) {
            QStyleOptionButton label = *button;
            label.palette.setColor(QPalette::ButtonText,
                                   buttonBox(s, buttonKind(widget), option->state).content);
            common->QCommonStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            paintBox(painter, tab->rect, tabBox(s, tab->state));
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            tab != nullptr && common != nullptr) {
            const Box box = tabBox(s, tab->state);
            QStyleOptionTab label = *tab;
            label.rect = box.contentsRect(tab->rect);
            label.palette.setColor(
                widget != nullptr ? widget->foregroundRole() : QPalette::WindowText, box.content);
            label.palette.setColor(QPalette::WindowText, box.content);
            // The base draws a focused tab's focus rectangle with its own hand; the ring is
            // this style's.
            label.state &= ~State_HasFocus;
            const QFont font = painter->font();
            painter->setFont(_text.labelLarge);
            common->QCommonStyle::drawControl(element, &label, painter, widget);
            painter->setFont(font);
            if ((tab->state & State_HasFocus) != 0) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*tab);
                drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                paintBox(painter, item->rect, menuSeparatorBox(s));
                return;
            }
            if (item->menuItemType == QStyleOptionMenuItem::EmptyArea) {
                return;
            }
            const Box box = menuItemBox(s, item->state);
            paintBox(painter, item->rect, box);
            const QRect contents = box.contentsRect(item->rect);
            if (!item->icon.isNull()) {
                const QIcon::Mode mode = (item->state & State_Enabled) == 0    ? QIcon::Disabled
                                         : (item->state & State_Selected) != 0 ? QIcon::Active
                                                                               : QIcon::Normal;
                const int side = pixelMetric(PM_SmallIconSize, option, widget);
                const QPixmap pixmap = item->icon.pixmap(side, mode);
                const QSize size = pixmap.deviceIndependentSize().toSize();
                // The icon is centred in a box as high as itself and `menuIconIndent` wider, at
                // the entry's start.
                const QRect iconBox =
                    alignedRect(item->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                QSize(menuIconIndent + size.width(), size.height()), item->rect);
                QRect at(QPoint(0, 0), size);
                at.moveCenter(iconBox.center());
                painter->drawPixmap(at.topLeft(), pixmap);
            }
            QRect text = contents;
            text.setLeft(text.left() + item->maxIconWidth);
            text.setWidth(text.width() - item->reservedShortcutWidth);
            painter->setPen(box.content);
            painter->setFont(item->font);
            int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip |
                        Qt::TextSingleLine;
            if (styleHint(SH_UnderlineShortcut, item, widget, nullptr) == 0) {
                flags |= Qt::TextHideMnemonic;
            }
            QString label = item->text;
            if (const qsizetype tab = label.indexOf(QLatin1Char('\t')); tab >= 0) {
                const QRect keys(text.topRight(), QPoint(contents.right(), text.bottom()));
                painter->drawText(visualRect(item->direction, item->rect, keys), flags,
                                  label.mid(tab + 1));
                label.truncate(tab);
            }
            painter->drawText(visualRect(item->direction, item->rect, text), flags, label);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        // The menu's panel is drawn whole (PE_PanelMenu).
        return;
    case CE_ProgressBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            drawControl(CE_ProgressBarGroove, bar, painter, widget);
            drawControl(CE_ProgressBarContents, bar, painter, widget);
            return;
        }
        break;
    case CE_ProgressBarGroove:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            // The track begins a gap after the part done; the full bar has none.
            const int done = progressDoneWidth(*bar);
            const int width = bar->rect.width() - (done > 0 ? done + progressGap : 0);
            if (width <= 0) {
                return;
            }
            Box track;
            track.background = trackColor(s, widget);
            track.setRadius(4);
            paintBox(painter, progressPart(*bar, width, true), track);
            return;
        }
        break;
    case CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            const int width = progressDoneWidth(*bar);
            if (width <= 0) {
                return;
            }
            Box part;
            part.background = levelColor(s, widget);
            part.setRadius(4);
            painter->save();
            painter->setClipRect(bar->rect);
            paintBox(painter, progressPart(*bar, width, false), part);
            painter->restore();
            return;
        }
        break;
    case CE_ProgressBarLabel:
        return;
    case CE_ScrollBarSlider: {
        const bool hovered =
            (option->state & State_MouseOver) != 0 &&
            (qstyleoption_cast<const QStyleOptionSlider*>(option) == nullptr ||
             (qstyleoption_cast<const QStyleOptionSlider*>(option)->activeSubControls &
              SC_ScrollBarSlider) != 0);
        Box handle;
        handle.background = faded(s.onSurfaceVariant, hovered ? 60 : 38);
        handle.setRadius(4);
        if ((option->state & State_Horizontal) != 0) {
            handle.margin = {0, scrollHandleInset, 0, scrollHandleInset};
        } else {
            handle.margin = {scrollHandleInset, 0, scrollHandleInset, 0};
        }
        paintBox(painter, option->rect, handle);
        return;
    }
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ScrollBarFirst:
    case CE_ScrollBarLast:
        return;
    case CE_ItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item != nullptr && common != nullptr) {
            QStyleOptionViewItem row = *item;
            const Box box = listItemBox(s, item->state);
            if (box.content.isValid()) {
                row.palette.setColor(QPalette::Text, box.content);
                row.palette.setColor(QPalette::HighlightedText, box.content);
            }
            common->QCommonStyle::drawControl(element, &row, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    FocusRingStyle::drawControl(element, option, painter, widget);
}

void MaterialStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            QStyleOptionSlider handle = *bar;
            handle.rect = subControlRect(control, bar, SC_ScrollBarSlider, widget);
            if (handle.rect.isValid() && (bar->subControls & SC_ScrollBarSlider) != 0) {
                handle.state = bar->state;
                drawControl(CE_ScrollBarSlider, &handle, painter, widget);
            }
            return;
        }
    }
    FocusRingStyle::drawComplexControl(control, option, painter, widget);
}

QSize MaterialStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contents, const QWidget* widget) const {
    const ColorScheme& s = _colors;
    switch (type) {
    case CT_PushButton: {
        const ButtonKind kind = buttonKind(widget);
        const Box box = buttonBox(s, kind, option != nullptr ? option->state : State_Enabled);
        if (isSquare(kind)) {
            const QSize side(squareSide(kind), squareSide(kind));
            return box.outerSize(contents.boundedTo(side).expandedTo(side));
        }
        // The outline is part of the button's height.
        return box.outerSize(contents).expandedTo(QSize(0, buttonHeight));
    }
    case CT_LineEdit: {
        const QSize size = contents.expandedTo(QSize(0, fieldLineHeight));
        return fieldBox(s, widget, option != nullptr ? option->state : State_Enabled)
            .outerSize(size);
    }
    case CT_TabBarTab:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // The tab bar measures the label in its own font, which this style makes the labels'
            // font; a tab bar in another font has its labels measured again in theirs.
            QSize size = contents;
            if (widget == nullptr || widget->font() != _text.labelLarge) {
                size.rwidth() -= tab->fontMetrics.size(Qt::TextShowMnemonic, tab->text).width();
                const QSize label =
                    QFontMetrics(_text.labelLarge).size(Qt::TextShowMnemonic, tab->text);
                size.rwidth() += label.width();
                size.setHeight(std::max(size.height(), label.height()));
            }
            size.setHeight(std::max(size.height(), tabLabelHeight));
            return tabBox(s, tab->state).outerSize(size);
        }
        break;
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                return {contents.width(), menuSeparatorBox(s).outerSize(QSize(0, 1)).height()};
            }
            QSize size = contents;
            if (item->text.contains(QLatin1Char('\t'))) {
                size.rwidth() += 12;
            }
            if (!item->icon.isNull()) {
                const int small = pixelMetric(PM_SmallIconSize, option, widget);
                const QSize icon = item->icon.actualSize(QSize(small, small));
                size.rwidth() += std::max(item->maxIconWidth, icon.width()) + 4;
            } else {
                size.rwidth() += item->maxIconWidth;
            }
            // The whole text, the keys included, fits in the entry.
            size = size.expandedTo(
                QFontMetrics(item->font)
                    .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, item->text)
                    .size());
            size = size.expandedTo(QSize(menuItemMinimumWidth, 0));
            return menuItemBox(s, item->state).outerSize(size);
        }
        break;
    case CT_ProgressBar: {
        const QSize size = FocusRingStyle::sizeFromContents(
            type, option, QSize(contents.width(), progressThickness), widget);
        return {size.width(), progressThickness};
    }
    case CT_ItemViewItem: {
        QSize size = FocusRingStyle::sizeFromContents(type, option, contents, widget);
        size = size.expandedTo(QSize(0, listItemMinimumHeight));
        return listItemBox(s, option != nullptr ? option->state : State_None).outerSize(size);
    }
    default:
        break;
    }
    return FocusRingStyle::sizeFromContents(type, option, contents, widget);
}

QRect MaterialStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const {
    const ColorScheme& s = _colors;
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect:
        return visualRect(
            option->direction, option->rect,
            buttonBox(s, buttonKind(widget), option->state).contentsRect(option->rect));
    case SE_PushButtonBevel:
        return option->rect;
    case SE_LineEditContents:
        return visualRect(option->direction, option->rect,
                          fieldBox(s, widget, option->state).contentsRect(option->rect));
    case SE_TabBarTabText:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            tab != nullptr && commonStyle(baseStyle()) != nullptr) {
            const auto* bar = qobject_cast<const QTabBar*>(widget);
            QStyleOptionTab label = *tab;
            label.rect = tabBox(s, tab->state)
                             .contentsRect(bar != nullptr && tab->tabIndex != -1
                                               ? bar->tabRect(tab->tabIndex)
                                               : option->rect);
            label.fontMetrics = QFontMetrics(_text.labelLarge);
            return commonStyle(baseStyle())->QCommonStyle::subElementRect(element, &label, widget);
        }
        break;
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
    // The focus ring of a row goes round the whole row, inside its edge, as in every list: round
    // the text alone it would cross the first letter.
    case SE_ItemViewItemFocusRect:
        return option->rect;
    case SE_ItemViewItemText:
    case SE_ItemViewItemDecoration:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item != nullptr && commonStyle(baseStyle()) != nullptr) {
            QStyleOptionViewItem row = *item;
            row.rect = listItemBox(s, item->state).contentsRect(item->rect);
            return commonStyle(baseStyle())->QCommonStyle::subElementRect(element, &row, widget);
        }
        break;
    default:
        break;
    }
    return FocusRingStyle::subElementRect(element, option, widget);
}

QRect MaterialStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl subControl, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const QRect groove = bar->rect;
            const int length = horizontal ? groove.width() : groove.height();
            int handle = length;
            if (bar->maximum != bar->minimum) {
                const qint64 range = static_cast<qint64>(bar->maximum) - bar->minimum;
                handle = static_cast<int>(static_cast<qint64>(bar->pageStep) * length /
                                          (range + bar->pageStep));
                if (handle < scrollHandleMinimum || range > INT_MAX / 2) {
                    handle = scrollHandleMinimum;
                }
                handle = std::min(handle, length);
            }
            const int start =
                (horizontal ? groove.left() : groove.top()) +
                sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                        length - handle, bar->upsideDown);
            const QRect slider = horizontal ? QRect(start, groove.top(), handle, groove.height())
                                            : QRect(groove.left(), start, groove.width(), handle);
            QRect result;
            switch (subControl) {
            case SC_ScrollBarGroove:
                result = groove;
                break;
            case SC_ScrollBarSlider:
                result = slider;
                break;
            case SC_ScrollBarSubPage:
                result =
                    QRect(groove.topLeft(), horizontal ? slider.bottomLeft() : slider.topRight());
                break;
            case SC_ScrollBarAddPage:
                result = QRect(horizontal ? slider.topRight() : slider.bottomLeft(),
                               groove.bottomRight());
                break;
            default:
                // No arrows.
                return {};
            }
            return visualRect(bar->direction, groove, result);
        }
    }
    return FocusRingStyle::subControlRect(control, option, subControl, widget);
}

int MaterialStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_ButtonMargin:
    case PM_ButtonDefaultIndicator:
        return 0;
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
            return fieldBox(_colors, widget, option != nullptr ? option->state : State_Enabled)
                .border.left;
        }
        if (qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
            return 0;
        }
        break;
    case PM_TabBarTabHSpace:
    case PM_TabBarTabVSpace:
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
        return 0;
    case PM_MenuPanelWidth:
        return menuBox(_colors).border.left;
    case PM_MenuHMargin:
        return menuBox(_colors).padding.left;
    case PM_MenuVMargin:
        return menuBox(_colors).padding.top;
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return scrollHandleMinimum;
    case PM_ScrollView_ScrollBarSpacing:
        if (qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
            return 0;
        }
        break;
    case PM_ToolTipLabelFrameWidth:
        return toolTipBox(_colors).padding.left;
    default:
        break;
    }
    return FocusRingStyle::pixelMetric(metric, option, widget);
}
