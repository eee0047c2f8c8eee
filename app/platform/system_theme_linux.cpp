/*
 * Keeps the theme in step with the desktop portal's colour scheme. The constructor subscribes to
 * changes and then asks once with a bounded wait; if the answer may still come, it asks again
 * without blocking. All of these routes end in `_set`, which stays silent when the value is the
 * one already held.
 */
#include "platform/system_theme.h"

#include <QDBusPendingCallWatcher>

#include "color_scheme.h"

SystemTheme::SystemTheme(QObject* parent)
    : SystemTheme(colorScheme::sessionBusIfAny(), parent) {}

SystemTheme::SystemTheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , _bus(bus) {
    if (!_bus.isConnected()) {
        return;
    }
    // Subscribed before the first read, so that a change made between the two is not lost.
    colorScheme::connectChanges(_bus, this, SLOT(_onSettingChanged(QDBusMessage)));
    // One round trip before the first frame, bounded: a desktop without a portal answers at once
    // that there is none, and a portal that is slow to start is not waited for.
    const QDBusMessage reply =
        _bus.call(colorScheme::readMessage(), QDBus::Block, firstAnswerMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        _takeAnswer(reply);
    } else if (colorScheme::mayAnswerLater(reply)) {
        _readLater();
    }
}

SystemTheme::~SystemTheme() {
    if (_bus.isConnected()) {
        colorScheme::disconnectChanges(_bus, this, SLOT(_onSettingChanged(QDBusMessage)));
    }
}

void SystemTheme::_takeAnswer(const QDBusMessage& reply) {
    if (const auto value = colorScheme::answeredValue(reply)) {
        // An answer that yields no preference leaves the theme as it was.
        if (const auto dark = colorScheme::prefersDark(*value)) {
            _set(*dark);
        }
    }
}

void SystemTheme::_readLater() {
    // The watcher is a child of this object, so it goes away with the theme and cannot call back
    // into it afterwards.
    auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(colorScheme::readMessage()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                _takeAnswer(finished->reply());
            });
}

void SystemTheme::_onSettingChanged(const QDBusMessage& message) {
    if (const auto value = colorScheme::changedValue(message)) {
        if (const auto dark = colorScheme::prefersDark(*value)) {
            _set(*dark);
        }
    }
}
