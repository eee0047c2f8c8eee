#include "engine_view.h"

#include <QChildEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QWindow>

#ifdef _WIN32
#include "engine_win32.h"
#endif

namespace vantrel::engine {

EngineView::EngineView(QSize size) {
    // The view itself takes no keys: focus given to it goes on to the application's root.
    setFocusPolicy(Qt::NoFocus);
    resize(size);
}

EngineView::~EngineView() = default;

bool EngineView::hasRoot() const {
    for (QObject* object : children()) {
        if (!object->isWidgetType()) {
            continue;
        }
        const auto* widget = static_cast<const QWidget*>(object);
        // A child that was never shown or hidden is shown with the view.
        const bool hiddenByChoice =
            widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (!widget->isWindow() && !hiddenByChoice) {
            return true;
        }
    }
    return false;
}

void EngineView::requestFrame() {
    if (_frameRequested) {
        return;
    }
    _frameRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _frameRequested = false;
            _drawFrame();
        },
        Qt::QueuedConnection);
}

void EngineView::_drawFrame() {
    _fillWithChildren();
    if (!hasRoot()) {
        return;
    }
    if (_onScreen()) {
        // The window's next paint is the frame; the event filter reports it.
        update();
        return;
    }
    // Nothing can be painted into a hidden window: its frame is the root in place, filling the
    // view, which the window's first paint draws whole once it is shown. Rendering it offscreen
    // here as well would paint everything twice (measured: 8 ms more to the first visible frame).
    _frameDrawn();
}

bool EngineView::_onScreen() const {
#ifdef _WIN32
    // The view is a window of its own inside the host's window, which may still be hidden.
    return isOnScreen(this);
#else
    return isVisible();
#endif
}

void EngineView::_frameDrawn() {
    if (_frameListener) {
        _frameListener();
    }
}

void EngineView::_fillWithChildren() {
    for (QObject* object : children()) {
        if (object->isWidgetType() && !static_cast<QWidget*>(object)->isWindow()) {
            static_cast<QWidget*>(object)->setGeometry(rect());
        }
    }
}

void EngineView::_watchWindow() {
    QWidget* window = this->window();
    if (window == _watchedWindow) {
        return;
    }
    if (_watchedWindow) {
        _watchedWindow->removeEventFilter(this);
        if (QWindow* handle = _watchedWindow->windowHandle()) {
            handle->removeEventFilter(this);
        }
    }
    _watchedWindow = window;
    if (window != this) {
        window->installEventFilter(this);
    }
    if (QWindow* handle = window->windowHandle()) {
        handle->installEventFilter(this);
    }
}

bool EngineView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            // The child is still being constructed: size it and draw at the next turn.
            requestFrame();
        }
        break;
    case QEvent::Resize:
        _fillWithChildren();
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
        _watchWindow();
        break;
    case QEvent::UpdateRequest:
        // The view is a window of its own.
        _noticePaint();
        break;
    case QEvent::FocusIn:
        _passFocusOn(static_cast<QFocusEvent*>(event)->reason());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool EngineView::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::UpdateRequest && watched == _watchedWindow) ||
        event->type() == QEvent::Expose) {
        _noticePaint();
    }
    return QWidget::eventFilter(watched, event);
}

void EngineView::_noticePaint() {
    if (!_frameWanted || _frameReported || !_onScreen() || !hasRoot()) {
        return;
    }
    // Reported once the paint that the current event starts is done.
    _frameReported = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _frameReported = false;
            _frameDrawn();
        },
        Qt::QueuedConnection);
}

void EngineView::_passFocusOn(Qt::FocusReason reason) {
    for (QObject* object : children()) {
        if (!object->isWidgetType() || static_cast<QWidget*>(object)->isWindow()) {
            continue;
        }
        auto* root = static_cast<QWidget*>(object);
        // Back to the widget inside the root that had the focus last, or the root itself.
        QWidget* target = root->focusWidget() != nullptr ? root->focusWidget() : root;
        target->setFocus(reason);
        return;
    }
}

#ifndef _WIN32
// (engine_win32.cpp has the Windows form, where the window is the host's own.)
void closeHostWindow(EngineView* view) {
    view->window()->close();
}
#endif

} // namespace vantrel::engine
