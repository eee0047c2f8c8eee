#include "style/focus_ring_style.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>

namespace {

enum class Ring {
    None,
    // Around the control, outside it.
    Outer,
    // Inside the focused item of a control made of items.
    Inner,
};

Ring ringFor(const QWidget* widget) {
    if (widget == nullptr || widget->isWindow()) {
        return Ring::None;
    }
    if (qobject_cast<const QTabBar*>(widget) != nullptr ||
        qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
        return Ring::Inner;
    }
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr ||
        qobject_cast<const QLineEdit*>(widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
        qobject_cast<const QComboBox*>(widget) != nullptr ||
        qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
        qobject_cast<const QTextEdit*>(widget) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(widget) != nullptr) {
        return Ring::Outer;
    }
    return Ring::None;
}

// The corner radius of the control's own shape, as MaterialStyle draws it: buttons are pills
// (an icon button, as wide as high, a circle), the add button a square rounded by 16 px, text
// fields and the rest rectangles rounded by 4 px.
qreal cornerRadius(const QWidget* widget) {
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr) {
        if (widget->property("buttonStyle").toString() == QLatin1String("fab")) {
            return 16;
        }
        return std::min(20.0, std::min(widget->width(), widget->height()) / 2.0);
    }
    return 4;
}

QPointer<FocusRingStyle>& applicationStyle() {
    static QPointer<FocusRingStyle> style;
    return style;
}

constexpr int margin = FocusRingStyle::offset + FocusRingStyle::thickness;
constexpr qreal innerRadius = 8;

void strokeRing(QPainter* painter, const QRectF& centreLine, qreal radius, const QColor& color) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, FocusRingStyle::thickness);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(centreLine, radius, radius);
    painter->restore();
}

// The item of a control made of items that `focusRect` (the rectangle the control asks a focus
// frame for) lies in.
QRect focusedItem(const QWidget* widget, const QRect& focusRect) {
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabRect(i).contains(focusRect.center())) {
                return tabs->tabRect(i);
            }
        }
    }
    return focusRect;
}

} // namespace

FocusRingStyle::FocusRingStyle(QStyle* base)
    : QProxyStyle(base) {}

// The frame belongs to the widget it stands in.
FocusRingStyle::~FocusRingStyle() = default;

void FocusRingStyle::setRingColor(const QColor& color) {
    if (color == _color) {
        return;
    }
    _color = color;
    if (_frame) {
        _frame->update();
    }
}

void FocusRingStyle::setFocusVisible(bool visible) {
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    QWidget* focused = QApplication::focusWidget();
    _follow(focused);
    if (focused != nullptr && ringFor(focused) == Ring::Inner) {
        focused->update();
    }
}

QWidget* FocusRingStyle::ringedWidget() const {
    return _frame && _frame->isVisible() ? _frame->widget() : nullptr;
}

FocusRingStyle* FocusRingStyle::ofApplication() {
    return applicationStyle();
}

void FocusRingStyle::polish(QApplication* application) {
    QProxyStyle::polish(application);
    if (_watching) {
        return;
    }
    _watching = true;
    applicationStyle() = this;
    application->installEventFilter(this);
    connect(application, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { _follow(now); });
}

void FocusRingStyle::unpolish(QApplication* application) {
    if (_watching) {
        _watching = false;
        application->removeEventFilter(this);
        disconnect(application, &QApplication::focusChanged, this, nullptr);
    }
    QProxyStyle::unpolish(application);
}

bool FocusRingStyle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        setFocusVisible(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setFocusVisible(false);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void FocusRingStyle::_follow(QWidget* focused) {
    const bool ringed = _visible && ringFor(focused) == Ring::Outer && focused->isVisible();
    if (!ringed) {
        if (_frame) {
            _frame->setWidget(nullptr);
        }
        return;
    }
    if (!_frame) {
        // The frame lives beside the control, in its parent, and leaves the accessibility tree
        // alone: a screen reader never sees it.
        _frame = new QFocusFrame(focused);
        _frame->setObjectName(QStringLiteral("focusRing"));
    }
    _frame->setWidget(focused);
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The only focus rectangles drawn are the rings inside items; every other control has the
    // ring around it.
    if (_visible && ringFor(widget) == Ring::Inner && widget->hasFocus()) {
        const QRectF item = focusedItem(widget, option->rect);
        const qreal inset = offset + thickness / 2.0;
        strokeRing(painter, item.adjusted(inset, inset, -inset, -inset), innerRadius, _color);
    }
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    const auto* frame = qobject_cast<const QFocusFrame*>(widget);
    if (element != CE_FocusFrame || frame == nullptr || frame->widget() == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QWidget* control = frame->widget();
    // The frame stands `margin` outside the control on every side; the ring's centre line runs
    // half its thickness inside the frame's edge, following the control's corners.
    const QRectF centreLine =
        QRectF(option->rect)
            .adjusted(thickness / 2.0, thickness / 2.0, -thickness / 2.0, -thickness / 2.0);
    strokeRing(painter, centreLine, cornerRadius(control) + offset + thickness / 2.0, _color);
}

int FocusRingStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
    const bool ofFrame =
        qobject_cast<const QFocusFrame*>(widget) != nullptr ||
        (option != nullptr && qobject_cast<const QFocusFrame*>(option->styleObject) != nullptr);
    if ((metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) && ofFrame) {
        return margin;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int FocusRingStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    if (hint == SH_FocusFrame_AboveWidget) {
        // Above the control's neighbours as well; it paints only outside the control.
        return 1;
    }
    if (hint == SH_FocusFrame_Mask) {
        // No mask: a band along the edges would cut the rounded corners of the ring away.
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void drawItemFocusRing(QPainter* painter, const QStyleOptionViewItem& option) {
    if ((option.state & QStyle::State_HasFocus) == 0) {
        return;
    }
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}
