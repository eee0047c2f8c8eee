#pragma once

#include "style/focus_ring_style.h"
#include "theme.h"

class QStyleOptionMenuItem;
class QStyleOptionTab;

// The application's look: Material 3 components drawn from the theme's colour roles and type
// scale, over Fusion, with the one focus ring of FocusRingStyle. Screens keep no colours of their
// own; they mark widgets with the styling properties listed at Theme (setStyleProperty), and this
// style gives each widget its font, palette and size limits and paints it:
//
// - push buttons: text (the default), filled, tonal, outlined, icon and the floating add button
//   (fab), each with its hover, pressed and disabled colours, a pill or rounded shape and the
//   Material sizes (40 px high, 56 px for fab);
// - text fields: filled with an underline, or outlined; the line thickens and takes the primary
//   colour with the focus, the error colour after a failed check;
// - primary tabs with the selected tab's 3 px indicator, menus, the linear progress bar in the
//   timer's level colours, slim scroll bars, list rows, tooltips;
// - surfaces (app bar, bottom sheet, scrim, dialog, card) and text tones.
//
// A change of theme restyles every widget at once (setTheme), which is cheap: nothing is parsed
// or matched, each widget's palette and font are set from the roles.
class MaterialStyle final : public FocusRingStyle {
    Q_OBJECT
public:
    // Takes ownership of `base`, as QProxyStyle does.
    explicit MaterialStyle(QStyle* base);
    ~MaterialStyle() override;

    // The style of the running application, once applyTheme has installed it; else null.
    static MaterialStyle* ofApplication();

    // The colours and type scale everything is drawn with; every widget of the application is
    // restyled and repainted.
    void setTheme(const ColorScheme& colors, const TextTheme& text);
    const ColorScheme& colors() const { return _colors; }

    // Gives `widget` the font, palette and size limits its class and styling properties ask for,
    // and repaints it. setStyleProperty calls it after a change of property.
    void restyle(QWidget* widget) const;

    void polish(QWidget* widget) override;
    using FocusRingStyle::polish;
    void unpolish(QWidget* widget) override;
    using FocusRingStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

private:
    void _drawTabLabel(const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget) const;
    void _drawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter,
                       const QWidget* widget) const;

    ColorScheme _colors;
    TextTheme _text;
};
