/*
 * Draws, measures and lays out widgets as Material components on top of a base style. For a given
 * component, the painting, sizing and sub-rectangle methods ask the same helper for its Box,
 * computed from the stored colours and the widget's state, so the space added around the contents
 * when measuring is the space taken off again when drawing. Elements not handled here, and options
 * of an unexpected type, go on to FocusRingStyle. The stored colours and text styles are replaced
 * by setTheme, which then restyles the widgets already polished; polish does the same for a new
 * widget. Fonts, palettes and size limits given to a widget are recorded in dynamic properties on
 * it, so that a later restyle or unpolish takes back those and leaves the application's own alone.
 */
#include "style/material_style.h"

#include <algorithm>
#include <climits>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QCommonStyle>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>

#include "style/material_box.h"
#include "style/material_components.h"

using namespace material;

namespace {

// Size limits this style sets, remembered on the widget so that a later restyle can take back
// the ones that no longer apply.
constexpr const char* limitsProperty = "_materialLimits";

// Works flag by flag: a limit in `limits` is set, one that was set before and is now absent goes
// back to Qt's default, and one in neither is left alone, since it may be the application's. With
// 9 recorded (MinimumWidth and MaximumHeight) and `limits` 1, the minimum width is set again, the
// maximum height returns to QWIDGETSIZE_MAX and 1 is recorded. A widget without the property reads
// as 0, nothing set before.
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
    // Must come after the comparisons above, which need the old record. An invalid QVariant
    // removes the dynamic property, so a widget with no limits from here carries no trace of them.
    if (limits != before) {
        widget->setProperty(limitsProperty, limits == 0 ? QVariant() : QVariant(limits));
    }
}

// The palette and font this style gives a widget, remembered so that they can be taken back.
constexpr const char* paletteProperty = "_materialPalette";
constexpr const char* fontProperty = "_materialFont";

// An empty `palette` takes back the one given before, and does nothing to a widget that was given
// none. An unchanged palette is not set again, because setPalette sends change events and passes
// the palette on to children.
void setOwnPalette(QWidget* widget, const std::optional<QPalette>& palette) {
    if (palette) {
        // The resolve mask tells which roles are set explicitly and which are inherited. Two
        // palettes can have equal colours and different masks, and `!=` compares the colours, so
        // the mask is checked on its own.
        if (!widget->property(paletteProperty).toBool() || widget->palette() != *palette ||
            widget->palette().resolveMask() != palette->resolveMask()) {
            widget->setPalette(*palette);
            widget->setProperty(paletteProperty, true);
        }
    } else if (widget->property(paletteProperty).toBool()) {
        // A default palette has no role set, so the widget inherits from its parent and the
        // application again. The palette it had before the style's is not kept.
        widget->setPalette(QPalette());
        widget->setProperty(paletteProperty, QVariant());
    }
}

// Follows the same protocol as setOwnPalette: the flag marks a font as given by the style, and
// without the flag an empty `font` leaves the widget's font untouched.
void setOwnFont(QWidget* widget, const std::optional<QFont>& font) {
    if (font) {
        if (!widget->property(fontProperty).toBool() || widget->font() != *font) {
            widget->setFont(*font);
            widget->setProperty(fontProperty, true);
        }
    } else if (widget->property(fontProperty).toBool()) {
        // A default QFont has no attribute set explicitly, which returns the widget to the
        // inherited font.
        widget->setFont(QFont());
        widget->setProperty(fontProperty, QVariant());
    }
}

// QCommonStyle's own drawing of labels and item views: the Fusion base draws some of them in its
// own way, and the components here want the plain one, laid out in the box's contents.
const QCommonStyle* commonStyle(const QStyle* base) {
    // Null when the base is not derived from QCommonStyle, so the result has to be checked before
    // use. Callers name QCommonStyle:: in the call itself, which bypasses virtual dispatch and
    // with it the base's own override.
    return qobject_cast<const QCommonStyle*>(base);
}

} // namespace

// Starts with the light scheme and text styles derived from the application's font, so there is
// something to draw with before setTheme is first called.
MaterialStyle::MaterialStyle(QStyle* base)
    : FocusRingStyle(base)
    , _colors(ColorScheme::light())
    , _text(TextTheme::fromBase(QApplication::font())) {}

MaterialStyle::~MaterialStyle() = default;

// Null when the style that FocusRingStyle finds is not a MaterialStyle.
MaterialStyle* MaterialStyle::ofApplication() {
    return qobject_cast<MaterialStyle*>(FocusRingStyle::ofApplication());
}

// The members are replaced before the loop because restyle reads them.
void MaterialStyle::setTheme(const ColorScheme& colors, const TextTheme& text) {
    _colors = colors;
    _text = text;
    setRingColor(colors.secondary);
    for (QWidget* widget : QApplication::allWidgets()) {
        // Widgets not yet polished are skipped: polish restyles them later with the colours and
        // text then stored. Widgets that use another style are not this one's to change.
        if (widget->testAttribute(Qt::WA_WState_Polished) && widget->style() == this) {
            restyle(widget);
        }
    }
}

// Brings one widget in line with the current theme. It can be run repeatedly on the same widget,
// since the setters compare with what is recorded and with what the widget already has.
void MaterialStyle::restyle(QWidget* widget) const {
    const Styling styling = stylingOf(_colors, _text, widget);
    if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && styling.iconSize) {
        button->setIconSize(*styling.iconSize);
    }
    // With this attribute a plain QWidget asks the style for PE_Widget when it paints its
    // background, and that is where drawPrimitive paints the surface box.
    if (widget->property("surface").isValid()) {
        widget->setAttribute(Qt::WA_StyledBackground, true);
    }
    setOwnFont(widget, styling.font);
    setOwnPalette(widget, styling.palette);
    setLimits(widget, styling.limits, styling.minimum, styling.maximum);
    // A new theme can change the colours of a painted box while font, palette and limits stay
    // equal, in which case none of the setters would cause a repaint.
    widget->update();
}

void MaterialStyle::polish(QWidget* widget) {
    // The base goes first so that the attributes and settings below have the last word over its
    // own.
    QProxyStyle::polish(widget);
    // The components that change with the pointer over them follow it: a button shows its
    // hover once the pointer moves over it.
    if (qobject_cast<QPushButton*>(widget) != nullptr ||
        qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr ||
        qobject_cast<QScrollBar*>(widget) != nullptr) {
        // WA_Hover repaints the widget as the pointer enters and leaves; mouse tracking delivers
        // moves while no button is pressed, which is needed to follow the pointer from one tab to
        // another, or onto a scroll bar's handle.
        widget->setAttribute(Qt::WA_Hover);
        widget->setMouseTracking(true);
    }
    // Rows are painted on the viewport, a widget of its own that receives the mouse events, so the
    // view's attributes alone would not make rows follow the pointer.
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
        // The viewport is a separate widget with its own fill, and would still cover the surface
        // if just the area stopped filling.
        area->viewport()->setAutoFillBackground(false);
    }
    restyle(widget);
}

// Empty values make the setters take back what they recorded. This has to happen while the records
// are still on the widget, and a widget that was given nothing is left as it is.
void MaterialStyle::unpolish(QWidget* widget) {
    setOwnFont(widget, std::nullopt);
    setOwnPalette(widget, std::nullopt);
    setLimits(widget, 0, {}, {});
    QProxyStyle::unpolish(widget);
}

// Paints panels whole, border included, from their boxes. The matching frame elements therefore
// return without drawing, as a frame from the base would lie on top of the box's border.
void MaterialStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const ColorScheme& s = _colors;
    switch (element) {
    case PE_Widget:
        // A widget without the `surface` property gets no background here, so what stands behind
        // it shows through.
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
        // The border belongs to the field's box, already painted for PE_PanelLineEdit.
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

// Composite elements are split into parts that come back through this method, so each part is
// drawn the same way whether it is asked for alone or as part of the whole. A case whose option
// has the wrong type, or that needs a QCommonStyle base and has none, breaks out to FocusRingStyle
// at the end.
void MaterialStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const ColorScheme& s = _colors;
    const QCommonStyle* common = commonStyle(baseStyle());
    switch (element) {
    case CE_PushButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // The bevel is painted first, over the full rectangle, and the label on top of it, in
            // the rectangle left inside the box.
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
            // QCommonStyle writes a button's text in the option's ButtonText colour. The option is
            // const and belongs to the caller, so the colour of the current state goes into a
            // copy.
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
            // _drawTabLabel uses the common style without checking it again, so the null test
            // above must stay.
            _drawTabLabel(*tab, painter, widget);
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            _drawMenuItem(*item, painter, widget);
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
            // In a bar 200 px wide with 50 px done, the track takes the last 200 - (50 + 4) = 146
            // px. With nothing done it takes all 200 px, without a gap; with 198 px done the
            // result is -2 and no track is drawn.
            const int width = bar->rect.width() - (done > 0 ? done + progressGap : 0);
            if (width <= 0) {
                return;
            }
            Box track;
            track.background = trackColor(s, widget);
            // Half of progressThickness, which rounds the ends fully at that height.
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
            // Keeps the part done inside the bar whatever rectangle progressPart returns. The clip
            // would otherwise stay on the painter, hence the save and restore around it.
            painter->setClipRect(bar->rect);
            paintBox(painter, progressPart(*bar, width, false), part);
            painter->restore();
            return;
        }
        break;
    case CE_ProgressBarLabel:
        return;
    case CE_ScrollBarSlider: {
        // State_MouseOver holds for the whole scroll bar, so activeSubControls narrows it down to
        // the handle. An option that carries no slider data has just the state to go by.
        const bool hovered =
            (option->state & State_MouseOver) != 0 &&
            (qstyleoption_cast<const QStyleOptionSlider*>(option) == nullptr ||
             (qstyleoption_cast<const QStyleOptionSlider*>(option)->activeSubControls &
              SC_ScrollBarSlider) != 0);
        Box handle;
        handle.background = faded(s.onSurfaceVariant, hovered ? 60 : 38);
        handle.setRadius(4);
        // The inset goes on the two long sides, across the direction of scrolling: of the 8 px
        // extent, 2 are left free on either side and a handle 4 px thick remains.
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
        // Nothing is painted for the page areas, but subControlRect still gives them rectangles,
        // so a click beside the handle finds them.
        return;
    case CE_ItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item != nullptr && common != nullptr) {
            QStyleOptionViewItem row = *item;
            const Box box = listItemBox(s, item->state);
            // A box without a content colour leaves the view's own palette in force. When there is
            // one it goes into both roles, because a selected row's text is drawn in
            // HighlightedText and the box has already taken the selection into account.
            if (box.content.isValid()) {
                row.palette.setColor(QPalette::Text, box.content);
                row.palette.setColor(QPalette::HighlightedText, box.content);
            }
            // QCommonStyle calls back through proxy() for the row's panel and for the places of
            // its text and icon, so the row's box and its contents rectangle apply here too.
            common->QCommonStyle::drawControl(element, &row, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    FocusRingStyle::drawControl(element, option, painter, widget);
}

// The label of a tab, in the tabs' font and the colour of its state, with the style's focus ring
// in place of the base's focus rectangle.
void MaterialStyle::_drawTabLabel(const QStyleOptionTab& tab, QPainter* painter,
                                  const QWidget* widget) const {
    // Relies on drawControl having checked that the base is a QCommonStyle.
    const Box box = tabBox(_colors, tab.state);
    QStyleOptionTab label = tab;
    label.rect = box.contentsRect(tab.rect);
    // QCommonStyle takes the text colour from the widget's foreground role, or from WindowText
    // when there is no widget. Setting both covers a tab bar whose role is a different one.
    label.palette.setColor(widget != nullptr ? widget->foregroundRole() : QPalette::WindowText,
                           box.content);
    label.palette.setColor(QPalette::WindowText, box.content);
    // The base draws a focused tab's focus rectangle with its own hand; the ring is this
    // style's.
    label.state &= ~State_HasFocus;
    // The label is written in the painter's current font. The painter is shared with whatever is
    // drawn next, so its font is put back afterwards.
    const QFont font = painter->font();
    painter->setFont(_text.labelLarge);
    const QCommonStyle* common = commonStyle(baseStyle());
    common->QCommonStyle::drawControl(CE_TabBarTabLabel, &label, painter, widget);
    painter->setFont(font);
    if ((tab.state & State_HasFocus) != 0) {
        QStyleOptionFocusRect focus;
        // Copies the part common to all options, such as rectangle, state and direction. It comes
        // from `tab` and not from `label`, whose rectangle was shrunk and whose focus flag was
        // cleared, so the ring follows the whole tab.
        focus.QStyleOption::operator=(tab);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

// A menu entry: its icon at the start, its text, and the keys of its command (after a tab in
// the text) at the end; or a separator.
void MaterialStyle::_drawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter,
                                  const QWidget* widget) const {
    // Separators and empty areas are settled first, since neither has an icon or text to lay out.
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        paintBox(painter, item.rect, menuSeparatorBox(_colors));
        return;
    }
    if (item.menuItemType == QStyleOptionMenuItem::EmptyArea) {
        return;
    }
    const Box box = menuItemBox(_colors, item.state);
    paintBox(painter, item.rect, box);
    const QRect contents = box.contentsRect(item.rect);
    if (!item.icon.isNull()) {
        const QIcon::Mode mode = (item.state & State_Enabled) == 0    ? QIcon::Disabled
                                 : (item.state & State_Selected) != 0 ? QIcon::Active
                                                                      : QIcon::Normal;
        const int side = pixelMetric(PM_SmallIconSize, &item, widget);
        const QPixmap pixmap = item.icon.pixmap(side, mode);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        // The icon is centred in a box as high as itself and `menuIconIndent` wider, at the
        // entry's start.
        const QRect iconBox =
            alignedRect(item.direction, Qt::AlignLeft | Qt::AlignVCenter,
                        QSize(menuIconIndent + size.width(), size.height()), item.rect);
        QRect at(QPoint(0, 0), size);
        at.moveCenter(iconBox.center());
        painter->drawPixmap(at.topLeft(), pixmap);
    }
    // The text starts after the widest icon of the menu even in an entry without one, so that the
    // texts line up, and it ends before the column reserved for the keys. In contents 200 px wide,
    // with maxIconWidth 24 and reservedShortcutWidth 50, it begins 24 px in and is 126 px wide.
    QRect text = contents;
    text.setLeft(text.left() + item.maxIconWidth);
    text.setWidth(text.width() - item.reservedShortcutWidth);
    painter->setPen(box.content);
    painter->setFont(item.font);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip |
                Qt::TextSingleLine;
    // The `&` of a mnemonic is removed from the text in either case; this flag merely leaves out
    // the underline.
    if (styleHint(SH_UnderlineShortcut, &item, widget, nullptr) == 0) {
        flags |= Qt::TextHideMnemonic;
    }
    QString label = item.text;
    // "Open\tCtrl+O" is written as "Ctrl+O" in the key column and "Open" in the text column. The
    // keys have to be drawn before truncate cuts them off the label.
    if (const qsizetype tab = label.indexOf(QLatin1Char('\t')); tab >= 0) {
        const QRect keys(text.topRight(), QPoint(contents.right(), text.bottom()));
        painter->drawText(visualRect(item.direction, item.rect, keys), flags, label.mid(tab + 1));
        label.truncate(tab);
    }
    // The rectangles are worked out from left to right; visualRect mirrors them within the entry
    // for right-to-left layouts.
    painter->drawText(visualRect(item.direction, item.rect, text), flags, label);
}

// A scroll bar is reduced to its handle, placed by subControlRect. The copied option keeps
// activeSubControls, by which CE_ScrollBarSlider tells whether the pointer is on the handle. Other
// controls go to FocusRingStyle.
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

// Takes the size of the bare contents, raises it to the component's minimum and lets the box add
// its surroundings. Some callers pass no option, so where it isn't cast first a default state
// stands in for it.
QSize MaterialStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contents, const QWidget* widget) const {
    const ColorScheme& s = _colors;
    switch (type) {
    case CT_PushButton: {
        const ButtonKind kind = buttonKind(widget);
        const Box box = buttonBox(s, kind, option != nullptr ? option->state : State_Enabled);
        if (isSquare(kind)) {
            const QSize side(squareSide(kind), squareSide(kind));
            // The two calls together give exactly `side`, whatever the contents: for a side of 40,
            // contents of 24 by 60 are cut to 24 by 40 and then raised to 40 by 40. A large icon
            // or a long text cannot pull the button out of square.
            return box.outerSize(contents.boundedTo(side).expandedTo(side));
        }
        // The outline is part of the button's height.
        return box.outerSize(contents).expandedTo(QSize(0, buttonHeight));
    }
    case CT_LineEdit: {
        // The minimum applies to the text line itself, before the box adds to it.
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
                // Swaps the label's width and leaves the rest of `contents`, such as an icon, as
                // measured. If 60 of 100 px are the label in the bar's font and it needs 70 px in
                // labelLarge, the result is 110 px.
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
            // Entries with keys are made 12 px wider.
            if (item->text.contains(QLatin1Char('\t'))) {
                size.rwidth() += 12;
            }
            if (!item->icon.isNull()) {
                const int small = pixelMetric(PM_SmallIconSize, option, widget);
                const QSize icon = item->icon.actualSize(QSize(small, small));
                // With maxIconWidth 24, an entry with a 16 px icon grows by 28 px and one without
                // an icon by 24 px, which keeps room for the column that _drawMenuItem leaves
                // before the text.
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
        // The base decides just the width; the height is fixed even if the base asks for more.
        return {size.width(), progressThickness};
    }
    case CT_ItemViewItem: {
        QSize size = FocusRingStyle::sizeFromContents(type, option, contents, widget);
        // The minimum is applied before the box adds its own space, so a row can end up higher
        // than listItemMinimumHeight.
        size = size.expandedTo(QSize(0, listItemMinimumHeight));
        return listItemBox(s, option != nullptr ? option->state : State_None).outerSize(size);
    }
    default:
        break;
    }
    return FocusRingStyle::sizeFromContents(type, option, contents, widget);
}

// The counterpart of sizeFromContents: gives back the rectangle inside the component's box. The
// option is used without a null check, so callers have to pass one.
QRect MaterialStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const {
    const ColorScheme& s = _colors;
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect:
        // contentsRect does not know the layout direction. Mirroring its result puts unequal left
        // and right padding on the correct sides in a right-to-left layout.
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
            // The tab's rectangle is asked from the bar when the option knows its index; with an
            // index of -1, or a widget that isn't a tab bar, the option's own is used.
            label.rect = tabBox(s, tab->state)
                             .contentsRect(bar != nullptr && tab->tabIndex != -1
                                               ? bar->tabRect(tab->tabIndex)
                                               : option->rect);
            // _drawTabLabel writes in labelLarge, so the text has to be placed by the metrics of
            // that font.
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
        // For progress bars the whole rectangle is handed out too; drawControl divides it into the
        // part done and the track.
        return option->rect;
    case SE_ItemViewItemText:
    case SE_ItemViewItemDecoration:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item != nullptr && commonStyle(baseStyle()) != nullptr) {
            // Shrinking the row first lets QCommonStyle lay out icon and text as usual, but inside
            // the box's padding.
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

// Lays out a scroll bar without arrows, so the groove is the entire bar. Everything is computed
// from left to right or top to bottom and mirrored once at the end.
QRect MaterialStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl subControl, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const QRect groove = bar->rect;
            const int length = horizontal ? groove.width() : groove.height();
            // With nothing to scroll the handle fills the bar.
            int handle = length;
            if (bar->maximum != bar->minimum) {
                // In 64 bits because both the difference and the product below can overflow an
                // int: from -2000000000 to 2000000000 is a range of 4000000000.
                const qint64 range = static_cast<qint64>(bar->maximum) - bar->minimum;
                // The handle is to the bar as a page is to the whole document. A bar of 200 px
                // with values 0 to 300 and a page of 100 gets 100 * 200 / 400 = 50 px; with values
                // up to 3000 it would be 6 px and is raised to 32.
                handle = static_cast<int>(static_cast<qint64>(bar->pageStep) * length /
                                          (range + bar->pageStep));
                if (handle < scrollHandleMinimum || range > INT_MAX / 2) {
                    handle = scrollHandleMinimum;
                }
                // In a bar shorter than the minimum handle, the handle is cut to the bar's length,
                // which keeps the travel below from turning negative.
                handle = std::min(handle, length);
            }
            // The handle travels over the length it does not cover itself. In the 200 px bar with
            // a 50 px handle, position 150 of 0 to 300 lies halfway along 150 px, so the handle
            // starts 75 px in.
            const int start =
                (horizontal ? groove.left() : groove.top()) +
                sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                        length - handle, bar->upsideDown);
            // Spans the full thickness of the bar, so it can be grabbed beside the thinner handle
            // that is painted.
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
                // The page areas run from the groove's ends to the handle, and their rectangles
                // follow it as it moves.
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
            // Changes horizontal bars in right-to-left layouts; the rectangles of a vertical bar
            // are as wide as the groove and come out the same.
            return visualRect(bar->direction, groove, result);
        }
    }
    return FocusRingStyle::subControlRect(control, option, subControl, widget);
}

// Gives Qt's own layout code the figures of the same boxes that are painted. Where a box already
// provides the space the metric is 0, as it would otherwise be counted twice.
int MaterialStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_ButtonMargin:
    case PM_ButtonDefaultIndicator:
        // The zero shifts also keep a button's label still while it is pressed.
        return 0;
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
            // A line edit reserves as much room for its frame as the field's border takes in the
            // given state.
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
        // The space around a tab's label comes from tabBox in sizeFromContents, and the zero
        // shifts keep the selected tab's label level with the others.
        return 0;
    case PM_MenuPanelWidth:
        // Qt asks for a single width for all sides, so the left border stands for the four; the
        // horizontal margin and the tooltip's frame width are read from the left padding in the
        // same way.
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
