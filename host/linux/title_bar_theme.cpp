#include "title_bar_theme.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// The portal's values of "color-scheme": 0 no preference, 1 dark, 2 light.
constexpr uint prefersDarkValue = 1;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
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

// A session bus to ask, without letting the bus library start one of its own.
bool sessionBusAvailable() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(QDir(runtimeDir).filePath("bus"));
}

QDBusMessage readMessage() {
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    return read;
}

QVariant unwrapped(QVariant value) {
    // The portal's Read wraps the setting in a variant inside a variant.
    while (value.canConvert<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

} // namespace

TitleBarTheme& TitleBarTheme::instance() {
    // Goes with the application, while the bus connection it listens on is still there.
    static QPointer<TitleBarTheme> theme;
    if (!theme) {
        theme = new TitleBarTheme;
        theme->setParent(QCoreApplication::instance());
    }
    return *theme;
}

void TitleBarTheme::apply(QWidget* window) const {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || window == nullptr) {
        return;
    }
    static const xcb_atom_t variantAtom = atom(connection, "_GTK_THEME_VARIANT");
    static const xcb_atom_t utf8Atom = atom(connection, "UTF8_STRING");
    if (variantAtom == XCB_ATOM_NONE || utf8Atom == XCB_ATOM_NONE) {
        return;
    }
    const char* variant = _dark ? "dark" : "light";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), variantAtom, utf8Atom, 8,
                        static_cast<uint32_t>(std::strlen(variant)), variant);
    xcb_flush(connection);
}

void TitleBarTheme::onChange(QObject* context, std::function<void()> callback) {
    _listeners.push_back(Listener{context, std::move(callback)});
}

void TitleBarTheme::ask() {
    if (_asked) {
        return;
    }
    _asked = true;
    if (!sessionBusAvailable()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // The whole message: a slot with typed parameters would need their D-Bus types registered
    // before the connection is made.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QDBusMessage)));
    _pending = bus.asyncCall(readMessage(), answerMilliseconds);
    auto* watcher = new QDBusPendingCallWatcher(*_pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                takeAnswer();
            });
}

void TitleBarTheme::awaitAnswer() {
    if (_pending) {
        // Bounded by the call's own time limit.
        _pending->waitForFinished();
        takeAnswer();
    }
}

void TitleBarTheme::takeAnswer() {
    if (!_pending || !_pending->isFinished()) {
        return;
    }
    const QDBusMessage reply = std::exchange(_pending, std::nullopt)->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        schemeArrived(reply.arguments().constFirst());
        return;
    }
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply") &&
        reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        return;
    }
    // Too late for the first title bar (a portal being started): a later answer still counts.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(readMessage()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage late = finished->reply();
                if (late.type() == QDBusMessage::ReplyMessage && !late.arguments().isEmpty()) {
                    schemeArrived(late.arguments().constFirst());
                }
            });
}

void TitleBarTheme::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == appearanceGroup &&
        arguments.at(1).toString() == colorSchemeKey) {
        schemeArrived(arguments.at(2));
    }
}

void TitleBarTheme::schemeArrived(const QVariant& value) {
    bool ok = false;
    const uint scheme = unwrapped(value).toUInt(&ok);
    const bool dark = ok && scheme == prefersDarkValue;
    if (dark == _dark) {
        return;
    }
    _dark = dark;
    std::erase_if(_listeners, [](const Listener& listener) { return !listener.context; });
    for (const Listener& listener : std::vector<Listener>(_listeners)) {
        if (listener.context) {
            listener.callback();
        }
    }
}
