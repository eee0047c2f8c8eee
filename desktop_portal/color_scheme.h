#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

class QObject;

// The desktop portal's appearance setting "color-scheme" on the session bus: how to reach the
// bus, how to ask for the setting, how to listen for its changes and how to read its value.
namespace colorScheme {

// The session bus when there is one to reach, otherwise a connection that is not connected. With
// no address to go by, the D-Bus library would try to launch a bus of its own, which takes time
// that start-up cannot spare.
QDBusConnection sessionBusIfAny();

// The portal's Read of the setting, which every version of the portal has: one question whatever
// the desktop.
QDBusMessage readMessage();

// Whether a Read that failed with `reply` may still be answered: the portal is being started and
// did not answer in time. Any other error means that nothing will answer.
bool mayAnswerLater(const QDBusMessage& reply);

// Delivers the portal's SettingChanged signals on `bus` to `slot` of `receiver`, a slot that
// takes the whole QDBusMessage: a slot with typed parameters would need their D-Bus types
// registered before the connection is made.
bool connectChanges(QDBusConnection& bus, QObject* receiver, const char* slot);
bool disconnectChanges(QDBusConnection& bus, QObject* receiver, const char* slot);

// The setting's new value when `message`, a SettingChanged signal (group, key, value), is about
// the colour scheme; nothing for any other setting.
std::optional<QVariant> changedValue(const QDBusMessage& message);

// The value that an answer to readMessage() carries; nothing for an error or an empty answer.
std::optional<QVariant> answeredValue(const QDBusMessage& reply);

// Whether the setting's value asks for dark: 0 is no preference, 1 prefer dark, 2 prefer light.
// Read wraps the number in two variants, SettingChanged in one. Nothing when it is no number.
std::optional<bool> prefersDark(QVariant value);

} // namespace colorScheme
