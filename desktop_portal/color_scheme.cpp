/*
 * Asks the desktop portal over D-Bus for the colour scheme setting and turns what comes back into
 * dark, not dark or unknown. The message from readMessage goes out on the bus from
 * sessionBusIfAny; its reply passes through answeredValue, a change signal through changedValue,
 * and both values end in prefersDark.
 */
#include "color_scheme.h"

#include <QDBusVariant>
#include <QFileInfo>
#include <QObject>
#include <QString>

namespace colorScheme {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString settingChanged = QStringLiteral("SettingChanged");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr uint preferDark = 1;

} // namespace

QDBusConnection sessionBusIfAny() {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))) {
        return QDBusConnection::sessionBus();
    }
    // A connection looked up by a name that nothing has connected under is a disconnected one, so
    // callers still get an object, and its calls fail.
    return QDBusConnection(QStringLiteral("vantrel-no-session-bus"));
}

QDBusMessage readMessage() {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    return call;
}

// Only these two errors count as a late answer; any other error, or a normal reply, gives false.
bool mayAnswerLater(const QDBusMessage& reply) {
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout");
}

bool connectChanges(QDBusConnection& bus, QObject* receiver, const char* slot) {
    return bus.connect(portalService, portalPath, settingsInterface, settingChanged, receiver,
                       slot);
}

bool disconnectChanges(QDBusConnection& bus, QObject* receiver, const char* slot) {
    return bus.disconnect(portalService, portalPath, settingsInterface, settingChanged, receiver,
                          slot);
}

// The signal carries group, key and value, and fires for other settings too, so a mismatch gives
// nullopt.
std::optional<QVariant> changedValue(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments.at(0).toString() != appearanceGroup ||
        arguments.at(1).toString() != colorSchemeKey) {
        return std::nullopt;
    }
    return arguments.at(2);
}

std::optional<QVariant> answeredValue(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().constFirst();
}

std::optional<bool> prefersDark(QVariant value) {
    // Read's answer may be wrapped twice and a signal's value once, so this unwraps to any depth:
    // variant(variant(1)) becomes 1, hence true; 0 and 2 give false.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool isNumber = false;
    const uint scheme = value.toUInt(&isNumber);
    if (!isNumber) {
        return std::nullopt;
    }
    return scheme == preferDark;
}

} // namespace colorScheme
