#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The desktop portal's settings, as a desktop with a colour-scheme setting serves them.
class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(uint colorScheme)
        : _colorScheme(colorScheme) {}

    void setColorScheme(uint colorScheme, QDBusConnection& bus) {
        _colorScheme = colorScheme;
        QDBusMessage changed =
            QDBusMessage::createSignal(portalPath, settingsInterface, "SettingChanged");
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(colorScheme));
        bus.send(changed);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != settingsInterface || message.member() != "Read") {
            return false;
        }
        const QStringList key = {message.arguments().value(0).toString(),
                                 message.arguments().value(1).toString()};
        if (key != QStringList{"org.freedesktop.appearance", "color-scheme"}) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), "no such setting"));
            return true;
        }
        // Read wraps the value in a second variant.
        const QVariant inner = QVariant::fromValue(QDBusVariant(_colorScheme));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    uint _colorScheme;
};

TEST(TitleBar, FollowsTheDesktopsDarkSettingAndItsChanges) {
    TestSession session(/*withSessionBus=*/true);
    QDBusConnection bus = QDBusConnection::connectToBus(session.sessionBusAddress(), "portal");
    FakePortal portal(/*dark*/ 1);
    ASSERT_TRUE(bus.registerVirtualObject(portalPath, &portal));
    ASSERT_TRUE(bus.registerService(portalService));

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u);
    X11Probe& x11 = session.x11();
    EXPECT_TRUE(
        waitUntil([&] { return x11.textProperty(window, "_GTK_THEME_VARIANT") == "dark"; }));

    portal.setColorScheme(/*light*/ 2, bus);
    EXPECT_TRUE(
        waitUntil([&] { return x11.textProperty(window, "_GTK_THEME_VARIANT") == "light"; }));

    x11.requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
    bus.unregisterObject(portalPath);
    QDBusConnection::disconnectFromBus("portal");
}

} // namespace
