// The window-management plug-in over Qt: sizes the top-level window and keeps it above others.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "window_manager/window_manager_plugin.h"

namespace {

QWidget* topLevelWindow(VtPluginRegistrarRef registrar) {
    return static_cast<QWidget*>(VtRegistrarGetTopLevelWindow(registrar));
}

std::optional<QJsonObject> argumentObject(const char* json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// A window length in logical pixels: a whole JSON number within what Qt can size a widget to.
std::optional<int> lengthArgument(const QJsonObject& arguments, const char* key) {
    const QJsonValue value = arguments.value(QLatin1String(key));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!(number >= 1 && number <= QWIDGETSIZE_MAX) || std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Gives `window` the outer size `size`, frame included, where the window system tells the frame.
void resizeOuter(QWidget* window, QSize size) {
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->resize(size - frame);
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
    auto registrar = static_cast<VtPluginRegistrarRef>(userData);
    const std::string name(method);
    if (name == "ensureInitialized") {
        VtReplySuccess(reply, "null");
        return;
    }
    if (name != "setSize" && name != "setAlwaysOnTop") {
        VtReplyError(reply, ("The window manager has no method \"" + name + "\".").c_str());
        return;
    }
    const std::optional<QJsonObject> arguments = argumentObject(argumentsJson);
    if (!arguments) {
        VtReplyError(reply, ("The arguments of " + name + " are not a JSON object.").c_str());
        return;
    }
    QWidget* window = topLevelWindow(registrar);
    if (window == nullptr) {
        VtReplyError(reply, "There is no window to manage yet.");
        return;
    }
    if (name == "setSize") {
        const std::optional<int> width = lengthArgument(*arguments, "width");
        const std::optional<int> height = lengthArgument(*arguments, "height");
        if (!width || !height) {
            VtReplyError(reply, "setSize needs a whole \"width\" and \"height\" of at least 1.");
            return;
        }
        resizeOuter(window, QSize(*width, *height));
    } else {
        const QJsonValue onTop = arguments->value(QLatin1String("alwaysOnTop"));
        if (!onTop.isBool()) {
            VtReplyError(reply, "setAlwaysOnTop needs a true or false \"alwaysOnTop\".");
            return;
        }
        setAlwaysOnTop(window, onTop.toBool());
    }
    VtReplySuccess(reply, "null");
}

} // namespace

extern "C" void WindowManagerPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, "window_manager", handleMethod, registrar);
}
