#include "qt_window.h"

#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "title_bar_theme.h"
#include "window_icon.h"
#include "work_area.h"

// The top-level widget. It hands its events to its owner and tells it when it goes.
class QtWindow::Frame final : public QWidget {
public:
    explicit Frame(QtWindow* owner)
        : _owner(owner) {
        // Closing the window destroys it, as the user expects of the one window of a program.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    ~Frame() override {
        if (_owner != nullptr) {
            std::exchange(_owner, nullptr)->WindowDestroyed();
        }
    }

    bool DefaultEvent(QEvent* event) { return QWidget::event(event); }
    void Disown() { _owner = nullptr; }

protected:
    bool event(QEvent* event) override {
        return _owner != nullptr ? _owner->HandleEvent(this, event) : QWidget::event(event);
    }

private:
    QtWindow* _owner;
};

namespace {

// `window` fitted into the available area of the screen that holds its origin, or of the primary
// screen when none does.
WindowRect FitIntoAvailableArea(const WindowRect& window) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(window.x, window.y));
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return window;
    }
    const QRect available = screen->availableGeometry();
    return FitIntoWorkArea(
        window, WindowRect{available.x(), available.y(), available.width(), available.height()});
}

} // namespace

QtWindow::QtWindow() = default;

QtWindow::~QtWindow() {
    // A derived window shuts its own part down as it is destroyed; from here OnDestroying would
    // reach only this class's, which has nothing to do.
    DeleteWindow();
}

bool QtWindow::Open(const QString& title, WindowPoint origin, WindowSize size) {
    Destroy();

    _window = new Frame(this);
    _window->setWindowTitle(title);
    // What the window manager and a task switcher show for it (_NET_WM_ICON on X11), there from
    // the first map on.
    _window->setWindowIcon(WindowIcon());
    // Where it would stick out of the screen's available area (a window taller than a small
    // screen), the window is fitted into it, so that no part of it lies under a panel or off the
    // screen.
    const WindowRect frame =
        FitIntoAvailableArea(WindowRect{origin.x, origin.y, size.width, size.height});
    // The position is the frame's, and the size is made the outer one once the frame is known;
    // without a window manager the frame is the window itself.
    _window->move(frame.x, frame.y);
    _window->resize(frame.width, frame.height);
    // The desktop's light or dark setting is asked for now and awaited only when the window is
    // first shown, so that the question overlaps the rest of the start-up.
    TitleBarTheme::Instance().Ask();
    // The native window exists from here on, so its title bar can be themed before it shows.
    _window->winId();
    ApplyTitleBarTheme(_window);
    TitleBarTheme::Instance().OnChange(_window, [window = _window] { ApplyTitleBarTheme(window); });
    _outerSize = QSize(frame.width, frame.height);
    FitOuterSize(_window);

    return OnCreated();
}

bool QtWindow::Show() {
    if (_window == nullptr) {
        return false;
    }
    const bool wasVisible = _window->isVisible();
    if (!wasVisible) {
        // The title bar's look is set before the window manager first draws it.
        TitleBarTheme::Instance().AwaitAnswer();
    }
    // Shown in its normal state and made the active window, so that keys reach it at once.
    _window->showNormal();
    _window->activateWindow();
    return wasVisible;
}

void QtWindow::Destroy() {
    OnDestroying();
    DeleteWindow();
}

void QtWindow::DeleteWindow() {
    // The frame's destructor reports back through WindowDestroyed.
    delete _window;
}

void QtWindow::WindowDestroyed() {
    _window = nullptr;
    Destroy();
    if (_quitWhenClosed) {
        QCoreApplication::quit();
    }
}

void QtWindow::EmbedChild(QWidget* child) {
    _child = child;
    if (_window == nullptr || child == nullptr) {
        return;
    }
    child->setParent(_window);
    child->setGeometry(_window->rect());
    child->show();
    child->setFocus(Qt::OtherFocusReason);
}

void QtWindow::FitOuterSize(QWidget* window) {
    if (!_outerSize) {
        return;
    }
    // A window manager tells the frame only once it has taken the window in; until then (and
    // without one) the frame is the window.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    _fittedSize = *_outerSize - frame;
    window->resize(_fittedSize);
    if (frame.width() > 0 || frame.height() > 0) {
        _outerSize.reset();
    }
}

QRect QtWindow::ClientBounds() const {
    if (_window == nullptr) {
        return {};
    }
    const qreal ratio = _window->devicePixelRatioF();
    return QRect(0, 0, qRound(_window->width() * ratio), qRound(_window->height() * ratio));
}

QWidget* QtWindow::GetHandle() const {
    return _window;
}

bool QtWindow::HandleEvent(QWidget* window, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        if (_child) {
            _child->setGeometry(window->rect());
        }
        if (window->size() != _fittedSize) {
            // Sized by someone else (the user, the window service): that size stands.
            _outerSize.reset();
        }
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Back to the child, unless the focus already is somewhere inside it.
        if (_child) {
            QWidget* focus = window->focusWidget();
            if (focus == nullptr || (focus != _child && !_child->isAncestorOf(focus))) {
                _child->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
        break;
    case QEvent::Move:
        // Where a window manager frames the window, its frame is known from the first move on.
        FitOuterSize(window);
        break;
    case QEvent::WinIdChange:
        // A new native window (changing some window flags makes one) has no title bar look yet.
        ApplyTitleBarTheme(window);
        break;
    default:
        break;
    }
    return _window != nullptr ? _window->DefaultEvent(event) : false;
}

bool QtWindow::OnCreated() {
    return true;
}

void QtWindow::OnDestroying() {}

void QtWindow::ApplyTitleBarTheme(QWidget* window) {
    TitleBarTheme::Instance().Apply(window);
}
