/*
 * Tracks the desktop's light or dark setting over the session bus and writes it onto X11 windows
 * as a property. Ask subscribes to changes and sends a read without blocking; AwaitAnswer waits
 * for that read if it is still open. First answer, late answer and change signal all end in
 * SchemeArrived, which stores the result in _dark and runs the listeners. Apply only writes the
 * current _dark, so a window themed before the answer needs a listener that applies it again.
 */
#include "title_bar_theme.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include "color_scheme.h"

namespace {

// Creates the atom if the server lacks it (the 0 argument); XCB_ATOM_NONE means the request
// failed. The reply is allocated by xcb and has to be freed here.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

} // namespace

TitleBarTheme& TitleBarTheme::Instance() {
    // Goes with the application, while the bus connection it listens on is still there.
    static QPointer<TitleBarTheme> theme;
    // The QPointer turns null when the application deletes its child, so a later call makes a new
    // object instead of using a dangling one.
    if (!theme) {
        theme = new TitleBarTheme;
        theme->setParent(QCoreApplication::instance());
    }
    return *theme;
}

void TitleBarTheme::Apply(QWidget* window) const {
    // Null when Qt runs on another platform than X11, such as Wayland; nothing is written then.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || window == nullptr) {
        return;
    }
    // Each lookup waits for the server, so both run once per process; a failed result is kept too.
    static const xcb_atom_t variantAtom = Atom(connection, "_GTK_THEME_VARIANT");
    static const xcb_atom_t utf8Atom = Atom(connection, "UTF8_STRING");
    if (variantAtom == XCB_ATOM_NONE || utf8Atom == XCB_ATOM_NONE) {
        return;
    }
    const char* variant = _dark ? "dark" : "light";
    // Format 8 counts bytes, without the terminating null: 4 for "dark", 5 for "light".
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), variantAtom, utf8Atom, 8,
                        static_cast<uint32_t>(std::strlen(variant)), variant);
    xcb_flush(connection);
}

void TitleBarTheme::OnChange(QObject* context, std::function<void()> callback) {
    _listeners.push_back(Listener{context, std::move(callback)});
}

void TitleBarTheme::Ask() {
    if (_asked) {
        return;
    }
    // Set before the bus is checked, so a missing bus is not tried again.
    _asked = true;
    QDBusConnection bus = colorScheme::sessionBusIfAny();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribed before reading, so that a change made in between is not missed.
    colorScheme::connectChanges(bus, this, SLOT(SettingChanged(QDBusMessage)));
    _pending = bus.asyncCall(colorScheme::readMessage(), answerMilliseconds);
    auto* watcher = new QDBusPendingCallWatcher(*_pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                TakeAnswer();
            });
}

void TitleBarTheme::AwaitAnswer() {
    if (_pending) {
        // Bounded by the call's own time limit.
        _pending->waitForFinished();
        TakeAnswer();
    }
}

void TitleBarTheme::TakeAnswer() {
    if (!_pending || !_pending->isFinished()) {
        return;
    }
    // Emptied before the reply is used: AwaitAnswer and the watcher both come here, and the second
    // finds nothing to do.
    const QDBusMessage reply = std::exchange(_pending, std::nullopt)->reply();
    if (const auto value = colorScheme::answeredValue(reply)) {
        SchemeArrived(*value);
        return;
    }
    if (!colorScheme::mayAnswerLater(reply)) {
        return;
    }
    // Too late for the first title bar (a portal being started): a later answer still counts.
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(colorScheme::readMessage()), this);
    // This call is not kept in _pending, so AwaitAnswer never blocks on it.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (const auto value = colorScheme::answeredValue(finished->reply())) {
                    SchemeArrived(*value);
                }
            });
}

void TitleBarTheme::SettingChanged(const QDBusMessage& message) {
    if (const auto value = colorScheme::changedValue(message)) {
        SchemeArrived(*value);
    }
}

void TitleBarTheme::SchemeArrived(const QVariant& value) {
    // A value that is no number counts as no preference: light.
    const bool dark = colorScheme::prefersDark(value).value_or(false);
    if (dark == _dark) {
        return;
    }
    _dark = dark;
    std::erase_if(_listeners, [](const Listener& listener) { return !listener.context; });
    // Iterates over a copy, since a callback may register listeners; one may also delete a later
    // listener's context, hence the check inside.
    for (const Listener& listener : std::vector<Listener>(_listeners)) {
        if (listener.context) {
            listener.callback();
        }
    }
}
