// A desktop portal that serves the appearance setting "color-scheme" on the session bus, for the
// start-up figures with a portal on the bus:
//
//   fake_portal SCHEME     (0 no preference, 1 dark, 2 light)
//
// Writes "ready" on its standard output once it owns the portal's name, and runs until killed.

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace {

class Portal final : public QDBusVirtualObject {
public:
    explicit Portal(uint scheme)
        : _scheme(scheme) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Settings") ||
            message.member() != QLatin1String("Read")) {
            return false;
        }
        // Read wraps the value in a second variant.
        const QVariant inner = QVariant::fromValue(QDBusVariant(_scheme));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    uint _scheme;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const uint scheme = argc > 1 ? QByteArray(argv[1]).toUInt() : 1;
    Portal portal(scheme);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fputs("cannot serve the portal on the session bus\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
