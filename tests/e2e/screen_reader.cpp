#include "screen_reader.h"

#include <utility>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>

#include "e2e_support.h"

namespace {

const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString listenerPath = QStringLiteral("/org/vantrel/test/keystrokes");
constexpr int callTimeout = 10000;
// The key event types of the device event controller.
constexpr uint keyPressed = 0;
constexpr uint keyReleased = 1;

// One key of a keystroke listener's key set; the listener here asks for every key, so the set
// is empty and this type only names the set's element for the bus.
struct KeyDefinition {
    int keycode = 0;
    int keysym = 0;
    QString keystring;
    int unused = 0;
};

// How a keystroke listener hears keys: before the application (synchronous), able to keep a key
// from it (preemptive), and only the keys of applications on the bus (not global).
struct ListenerMode {
    bool synchronous = true;
    bool preemptive = true;
    bool global = false;
};

} // namespace

Q_DECLARE_METATYPE(KeyDefinition)
Q_DECLARE_METATYPE(ListenerMode)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const KeyDefinition& key) {
    argument.beginStructure();
    argument << key.keycode << key.keysym << key.keystring << key.unused;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, KeyDefinition& key) {
    argument.beginStructure();
    argument >> key.keycode >> key.keysym >> key.keystring >> key.unused;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ListenerMode& mode) {
    argument.beginStructure();
    argument << mode.synchronous << mode.preemptive << mode.global;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ListenerMode& mode) {
    argument.beginStructure();
    argument >> mode.synchronous >> mode.preemptive >> mode.global;
    argument.endStructure();
    return argument;
}

bool succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

// Answers the device event controller for each key it is told of.
class ScreenReader::Listener final : public QDBusVirtualObject {
public:
    explicit Listener(QStringList kept)
        : _kept(std::move(kept)) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(R"xml(<interface name="org.a11y.atspi.DeviceEventListener">
  <method name="NotifyEvent">
    <arg direction="in" type="(uiuuisb)"/>
    <arg direction="out" type="b"/>
  </method>
</interface>)xml");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("NotifyEvent") || message.arguments().isEmpty()) {
            return false;
        }
        uint type = 0;
        int id = 0;
        uint hardwareCode = 0;
        uint modifiers = 0;
        int timestamp = 0;
        QString name;
        bool isText = false;
        const auto event = message.arguments().at(0).value<QDBusArgument>();
        event.beginStructure();
        event >> type >> id >> hardwareCode >> modifiers >> timestamp >> name >> isText;
        event.endStructure();
        {
            const QMutexLocker lock(&_mutex);
            _seen << name + (type == keyPressed ? QStringLiteral(" down") : QStringLiteral(" up"));
        }
        connection.send(message.createReply(_kept.contains(name)));
        return true;
    }

    QStringList seen() const {
        const QMutexLocker lock(&_mutex);
        return _seen;
    }

private:
    const QStringList _kept;
    mutable QMutex _mutex;
    QStringList _seen;
};

ScreenReader::ScreenReader(const TestSession& session, const QStringList& keptKeys)
    : _connectionName(QStringLiteral("screen-reader-") + session.display())
    , _listener(std::make_unique<Listener>(keptKeys)) {
    qDBusRegisterMetaType<KeyDefinition>();
    qDBusRegisterMetaType<QList<KeyDefinition>>();
    qDBusRegisterMetaType<ListenerMode>();
    const QString address = accessibilityBusAddress(session);
    if (address.isEmpty()) {
        return;
    }
    _thread.start();
    _listener->moveToThread(&_thread);
    QDBusConnection bus = QDBusConnection::connectToBus(address, _connectionName);
    if (!bus.isConnected() || !bus.registerVirtualObject(listenerPath, _listener.get())) {
        return;
    }

    // Events first: the bridge of an application starts talking to the bus once anyone listens.
    for (const char* event : {"object:state-changed:focused", "window:activate"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            registryService, QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        call << QString::fromLatin1(event) << QStringList() << QString();
        if (!succeeded(bus.call(call, QDBus::Block, callTimeout))) {
            return;
        }
    }
    // Then every key without a modifier, pressed and released (the event types as bits).
    QDBusMessage call = QDBusMessage::createMethodCall(
        registryService, QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
        QStringLiteral("org.a11y.atspi.DeviceEventController"),
        QStringLiteral("RegisterKeystrokeListener"));
    call << QVariant::fromValue(QDBusObjectPath(listenerPath))
         << QVariant::fromValue(QList<KeyDefinition>()) << uint(0)
         << ((1U << keyPressed) | (1U << keyReleased)) << QVariant::fromValue(ListenerMode{});
    // The registry answers false whatever it did: the listener is in place once it answers.
    _listening = succeeded(bus.call(call, QDBus::Block, callTimeout));
}

ScreenReader::~ScreenReader() {
    QDBusConnection::disconnectFromBus(_connectionName);
    _thread.quit();
    _thread.wait();
}

QStringList ScreenReader::keysSeen() const {
    return _listener->seen();
}
