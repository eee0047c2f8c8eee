#pragma once

#include <QColor>
#include <QPointer>
#include <QProxyStyle>

class QFocusFrame;
class QPainter;
class QStyleOptionViewItem;

// The one focus indicator of the application: a Material focus ring, 3 px wide and 2 px outside
// the control, that follows the control's own shape (a pill for buttons, a circle for icon
// buttons, a rounded square for the add button, a rounded rectangle for text fields) in the
// theme's colour. Controls made of items (tabs, lists) get the ring inside the focused item, where
// it does not run into its neighbours. No other focus rectangle is drawn.
//
// The ring shows once the keyboard is in use and hides at the next mouse press, as desktops do:
// a user who clicks sees no ring, a user who presses a key sees where the keyboard is.
// MaterialStyle builds the rest of the application's look on it.
class FocusRingStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of `base`, as QProxyStyle does.
    explicit FocusRingStyle(QStyle* base);
    ~FocusRingStyle() override;

    // The style of the running application, once applyTheme has installed it; else null.
    static FocusRingStyle* ofApplication();

    static constexpr int thickness = 3;
    static constexpr int offset = 2;

    void setRingColor(const QColor& color);
    QColor ringColor() const { return _color; }

    // Whether the ring is shown at all: set by a key press, cleared by a mouse press.
    void setFocusVisible(bool visible);

    // The control that has the outer ring now, or null.
    QWidget* ringedWidget() const;

    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _follow(QWidget* focused);

    QColor _color{0x5A, 0x5D, 0x72};
    bool _visible = false;
    bool _watching = false;
    QPointer<QFocusFrame> _frame;
};

// Draws the focus ring inside a list row that a delegate paints itself, when the row has the
// keyboard focus: the same ring the style draws inside every other focused item.
void drawItemFocusRing(QPainter* painter, const QStyleOptionViewItem& option);
