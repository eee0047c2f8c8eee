// The window-management plug-in over Qt: sizes the top-level window inside its screen's available
// area and keeps it above others.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "window_manager/window_manager_plugin.h"
#include "window_manager/window_manager_protocol.h"
#include "work_area.h"

namespace {

QWidget* topLevelWindow(VtPluginRegistrarRef registrar) {
    return static_cast<QWidget*>(VtRegistrarGetTopLevelWindow(registrar));
}

// Gives `window` the outer size `size`, frame included, where the window system tells the frame.
// The window keeps its place unless it would then stick out of its screen's available area (the
// desktop's panels left out); it is then moved, and shrunk if need be, into it.
void resizeOuter(QWidget* window, QSize size) {
    const QRect outer = window->frameGeometry();
    const QSize frame = outer.size() - window->geometry().size();
    WindowRect fitted{outer.x(), outer.y(), size.width(), size.height()};
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        fitted = FitIntoWorkArea(fitted, WindowRect{available.x(), available.y(), available.width(),
                                                    available.height()});
    }
    if (fitted.x != outer.x() || fitted.y != outer.y()) {
        window->move(fitted.x, fitted.y);
    }
    window->resize(QSize(fitted.width, fitted.height) - frame);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Asks the window manager to add or remove the "above" state of a mapped window, the way the
// window manager specification has a client change the state of a window it shows: a
// _NET_WM_STATE message to the root window. The native window stays the same one.
void requestAboveState(xcb_connection_t* connection, xcb_window_t window, bool above) {
    static const xcb_atom_t stateAtom = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t aboveAtom = internAtom(connection, "_NET_WM_STATE_ABOVE");
    if (stateAtom == XCB_ATOM_NONE || aboveAtom == XCB_ATOM_NONE) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    constexpr uint32_t removeState = 0;
    constexpr uint32_t addState = 1;
    constexpr uint32_t fromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = stateAtom;
    message.data.data32[0] = above ? addState : removeState;
    message.data.data32[1] = aboveAtom;
    message.data.data32[2] = 0;
    message.data.data32[3] = fromApplication;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Holds the window above others, or lets it go, without making a new native window: a new one
// is unmapped and mapped again, loses its properties and is not the active window until a
// window manager gives it the focus, so keys would go nowhere.
void setAlwaysOnTop(QWidget* window, bool alwaysOnTop) {
    const Qt::WindowFlags flags =
        window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, alwaysOnTop);
    if (flags == window->windowFlags()) {
        return;
    }
    // The widget's own record of its flags, without QWidget::setWindowFlags, which makes a new
    // native window; the platform window takes them in place, and applies them when shown.
    window->overrideWindowFlags(flags);
    QWindow* handle = window->windowHandle();
    if (handle == nullptr) {
        return;
    }
    handle->setFlags(flags);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr && window->isVisible()) {
        requestAboveState(x11->connection(), static_cast<xcb_window_t>(handle->winId()),
                          alwaysOnTop);
    }
}

void handleMethod(const char* method, const char* argumentsJson, VtReplyRef reply, void* userData) {
    std::string error;
    const std::optional<window_manager::Call> call =
        window_manager::readCall(method, argumentsJson, error);
    if (!call) {
        VtReplyError(reply, error.c_str());
        return;
    }
    if (call->method == window_manager::Call::Method::EnsureInitialized) {
        VtReplySuccess(reply, "null");
        return;
    }
    // Looked up at each call: the engine's view gets its top-level window after the plug-ins
    // have been registered.
    QWidget* window = topLevelWindow(static_cast<VtPluginRegistrarRef>(userData));
    if (window == nullptr) {
        VtReplyError(reply, window_manager::noWindowError);
        return;
    }
    if (call->method == window_manager::Call::Method::SetSize) {
        resizeOuter(window, QSize(call->width, call->height));
    } else {
        setAlwaysOnTop(window, call->alwaysOnTop);
    }
    VtReplySuccess(reply, "null");
}

} // namespace

extern "C" void WindowManagerPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, window_manager::channel, handleMethod, registrar);
}
