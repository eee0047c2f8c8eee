#include "ui/widgets/bottom_sheet.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "theme.h"

namespace {

constexpr int slideInMs = 250;
constexpr int slideOutMs = 200;
// A sheet stands no wider than this on a wide window, centred.
constexpr int maxPanelWidth = 640;
// The top edge's rounded corners take this much height.
constexpr int topInset = 18;

bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisibleTo(widget->window()) &&
           widget->isEnabled();
}

} // namespace

BottomSheet* BottomSheet::open(QWidget* opener, QWidget* content) {
    Q_ASSERT(opener != nullptr && content != nullptr);
    auto* sheet = new BottomSheet(opener, content);
    sheet->show();
    sheet->raise();
    sheet->_slide(true);
    sheet->_focusFirst();
    return sheet;
}

BottomSheet* BottomSheet::of(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<BottomSheet*>(const_cast<QWidget*>(w))) {
            return sheet;
        }
    }
    return nullptr;
}

BottomSheet::BottomSheet(QWidget* opener, QWidget* content)
    : QWidget(opener->window())
    , _opener(opener)
    , _window(opener->window())
    , _scrim(new QWidget(this))
    , _panel(new QWidget(this))
    , _content(content)
    , _scrimOpacity(new QGraphicsOpacityEffect(_scrim))
    , _animation(new QParallelAnimationGroup(this))
    , _panelSlide(new QPropertyAnimation(_panel, "pos", _animation))
    , _scrimFade(new QPropertyAnimation(_scrimOpacity, "opacity", _animation))
    , _focusBefore(QApplication::focusWidget()) {
    setObjectName(QStringLiteral("bottomSheet"));
    setAccessibleName(tr("Bottom sheet"));

    _scrim->setObjectName(QStringLiteral("bottomSheetScrim"));
    _scrim->setAccessibleName(tr("Dismiss"));
    setStyleProperty(_scrim, "surface", QStringLiteral("scrim"));
    _scrim->setGraphicsEffect(_scrimOpacity);

    _panel->setObjectName(QStringLiteral("bottomSheetPanel"));
    setStyleProperty(_panel, "surface", QStringLiteral("sheet"));
    auto* scroll = new QScrollArea(_panel);
    scroll->setObjectName(QStringLiteral("bottomSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    _scroll = scroll;
    // setWidget makes the content paint its own background over the sheet's.
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(_panel);
    // Room for the rounded top corners above the content.
    layout->setContentsMargins(0, topInset, 0, 0);
    layout->addWidget(scroll);

    _panelSlide->setEasingCurve(QEasingCurve::OutCubic);
    _scrimFade->setEasingCurve(QEasingCurve::Linear);
    connect(_animation, &QAbstractAnimation::finished, this, [this] {
        if (!_open) {
            hide();
            deleteLater();
        }
    });

    setGeometry(_window->rect());
    _panel->setGeometry(_panelGeometry());
    _window->installEventFilter(this);
    qApp->installEventFilter(this);
    // Content taller than the panel scrolls: the control with the keyboard stays in sight when
    // the focus moves and when the content grows or shrinks around it (messages under fields).
    connect(qApp, &QApplication::focusChanged, this, [this] { _showFocus(); });
    content->installEventFilter(this);
}

void BottomSheet::_showFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (_open && focus != nullptr && _content->isAncestorOf(focus)) {
        _scroll->ensureWidgetVisible(focus, 0, 8);
    }
}

BottomSheet::~BottomSheet() {
    qApp->removeEventFilter(this);
}

void BottomSheet::dismiss() {
    if (!_open) {
        return;
    }
    _open = false;
    qApp->removeEventFilter(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hand the keyboard back to the page before anything reacts to the closing.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus)) {
        focus->clearFocus();
    }
    if (_focusBefore && _focusBefore->window() == _window.data() && _focusBefore->isVisible() &&
        !isAncestorOf(_focusBefore)) {
        _focusBefore->setFocus(Qt::OtherFocusReason);
    } else if (_window) {
        _window->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT closed();
    _slide(false);
}

void BottomSheet::dismissThen(std::function<void()> answer) {
    if (!_open) {
        return;
    }
    // Later, as a dialog's answer, so that whatever the answer does the sheet has closed; and to
    // the opener, so that it never reaches a page that is gone. Taken first: whoever hears of the
    // closing may delete the sheet.
    const QPointer<QWidget> opener = _opener;
    dismiss();
    if (opener) {
        QMetaObject::invokeMethod(opener.data(), std::move(answer), Qt::QueuedConnection);
    }
}

void BottomSheet::finishAnimation() {
    if (_animation->state() == QAbstractAnimation::Running) {
        _animation->setCurrentTime(_animation->totalDuration());
    }
}

QRect BottomSheet::_panelGeometry() const {
    const int width = std::min(this->width(), maxPanelWidth);
    const int least = this->height() * 9 / 16;
    const int wanted =
        topInset + std::max({_content->sizeHint().height(), _content->minimumSizeHint().height(),
                             _content->minimumHeight()});
    const int height = std::min(this->height(), std::max(least, wanted));
    return {(this->width() - width) / 2, this->height() - height, width, height};
}

void BottomSheet::_placePanel() {
    const QRect target = _panelGeometry();
    if (_animation->state() == QAbstractAnimation::Running) {
        // Let the slide under way aim at the new place.
        _panel->resize(target.size());
        _panelSlide->setEndValue(_open ? target.topLeft() : QPoint(target.x(), height()));
        return;
    }
    if (_open) {
        _panel->setGeometry(target);
    }
}

void BottomSheet::_slide(bool in) {
    const QRect target = _panelGeometry();
    const QPoint shown = target.topLeft();
    const QPoint hidden(target.x(), height());
    _animation->stop();
    _panel->resize(target.size());
    _panelSlide->setDuration(in ? slideInMs : slideOutMs);
    _scrimFade->setDuration(in ? slideInMs : slideOutMs);
    _panelSlide->setStartValue(in ? hidden : _panel->pos());
    _panelSlide->setEndValue(in ? shown : hidden);
    _scrimFade->setStartValue(in ? 0.0 : _scrimOpacity->opacity());
    _scrimFade->setEndValue(in ? 1.0 : 0.0);
    _animation->start();
}

bool BottomSheet::_isBehind(const QObject* object) const {
    if (!object->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(object);
    return widget->window() == _window.data() && widget != this && !isAncestorOf(widget);
}

void BottomSheet::resizeEvent(QResizeEvent* event) {
    _scrim->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool BottomSheet::event(QEvent* event) {
    // The content asked for another size (a message appeared under a field, say).
    if (event->type() == QEvent::LayoutRequest && _open) {
        _placePanel();
    }
    return QWidget::event(event);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _content && event->type() == QEvent::Resize) {
        // Once the content has laid its controls out at the new size, which it does after this.
        QMetaObject::invokeMethod(this, &BottomSheet::_showFocus, Qt::QueuedConnection);
        return false;
    }
    if (watched == _window.data() && event->type() == QEvent::Resize) {
        setGeometry(_window->rect());
        _placePanel();
        return false;
    }
    if (!_open) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claiming the override keeps every shortcut of the window from firing, the page's
        // among them, and turns the key into an ordinary key press for the focused widget.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == _window.data()) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (_isBehind(watched)) {
            // A press that reaches the page rather than the dimmed layer over it still counts
            // as a click on the dimmed page.
            if (event->type() == QEvent::MouseButtonPress) {
                dismiss();
            } else if (event->type() == QEvent::KeyPress) {
                _focusFirst();
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

void BottomSheet::_focusFirst() {
    for (QWidget* w = _panel->nextInFocusChain(); w != _panel; w = w->nextInFocusChain()) {
        if (_panel->isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

bool BottomSheet::focusNextPrevChild(bool next) {
    // Tab and Backtab cycle through the sheet's controls and never reach the page.
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || !isAncestorOf(start)) {
        start = _panel;
    }
    QWidget* w = start;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (_panel->isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != start);
    setFocus(Qt::OtherFocusReason);
    return false;
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
    }
    // Whatever the content left unhandled ends here and never reaches the page.
    event->accept();
}

void BottomSheet::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    if (!_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
    event->accept();
}

void BottomSheet::closeEvent(QCloseEvent* event) {
    // Closing the overlay like any widget dismisses the sheet, with its slide.
    dismiss();
    event->ignore();
}
