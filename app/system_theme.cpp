#include "system_theme.h"

#include <QCoreApplication>

#ifdef _WIN32

#include <cwchar>

#include <windows.h>

namespace {

// AppsUseLightTheme is 0 when the user chose dark for applications; missing means light.
bool appsUseDarkTheme() {
    DWORD value = 1;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

} // namespace

SystemTheme::SystemTheme(QObject* parent)
    : QObject(parent)
    , _dark(appsUseDarkTheme()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

SystemTheme::~SystemTheme() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool SystemTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
        std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"ImmersiveColorSet") == 0) {
        _set(appsUseDarkTheme());
    }
    return false;
}

#else

#include <optional>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFileInfo>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal's colour scheme: 0 no preference, 1 prefer dark, 2 prefer light. Read wraps the
// number in two variants (ReadOne, of newer portals only, in one).
std::optional<bool> prefersDark(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool isNumber = false;
    const uint scheme = value.toUInt(&isNumber);
    if (!isNumber) {
        return std::nullopt;
    }
    return scheme == 1;
}

// Only a bus that is there to be reached: with no address to go by, the D-Bus library would
// try to launch a bus of its own, which takes time the start-up cannot spare.
QDBusConnection sessionBusIfAny() {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))) {
        return QDBusConnection::sessionBus();
    }
    return QDBusConnection(QStringLiteral("vantrel-no-session-bus"));
}

// Read, which every version of the portal has: one question whatever the desktop.
QDBusMessage readMessage() {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    return call;
}

} // namespace

SystemTheme::SystemTheme(QObject* parent)
    : SystemTheme(sessionBusIfAny(), parent) {}

SystemTheme::SystemTheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , _bus(bus) {
    if (!_bus.isConnected()) {
        return;
    }
    _bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(_onSettingChanged(QDBusMessage)));
    // One round trip before the first frame, bounded: a desktop without a portal answers at once
    // that there is none, and a portal that is slow to start is not waited for.
    const QDBusMessage reply = _bus.call(readMessage(), QDBus::Block, firstAnswerMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        _takeAnswer(reply);
    } else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
               reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        _readLater();
    }
}

SystemTheme::~SystemTheme() {
    if (_bus.isConnected()) {
        _bus.disconnect(portalService, portalPath, settingsInterface,
                        QStringLiteral("SettingChanged"), this,
                        SLOT(_onSettingChanged(QDBusMessage)));
    }
}

void SystemTheme::_takeAnswer(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return;
    }
    if (const auto dark = prefersDark(reply.arguments().constFirst())) {
        _set(*dark);
    }
}

void SystemTheme::_readLater() {
    auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(readMessage()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                _takeAnswer(finished->reply());
            });
}

void SystemTheme::_onSettingChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() < 3 || args[0].toString() != appearanceGroup ||
        args[1].toString() != colorSchemeKey) {
        return;
    }
    if (const auto dark = prefersDark(args[2])) {
        _set(*dark);
    }
}

#endif

void SystemTheme::_set(bool dark) {
    if (dark == _dark) {
        return;
    }
    _dark = dark;
    Q_EMIT darkChanged(dark);
}
