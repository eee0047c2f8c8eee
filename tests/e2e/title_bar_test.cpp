#include <atomic>
#include <cstdint>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The desktop portal's settings, as a desktop with a colour-scheme setting serves them. It
// answers from a thread of its own, as a portal in another process would, so that the program's
// short wait for the answer does not depend on what the test's own thread is doing.
class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(uint colorScheme)
        : _colorScheme(colorScheme) {}

    // Stores the value before sending the signal, so that a program answering the signal with a
    // new Read gets the new value and not the old one.
    void setColorScheme(uint colorScheme, QDBusConnection& bus) {
        _colorScheme = colorScheme;
        QDBusMessage changed =
            QDBusMessage::createSignal(portalPath, settingsInterface, "SettingChanged");
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(colorScheme));
        bus.send(changed);
    }

    QString introspect(const QString&) const override { return {}; }

    // Returning false leaves the call to Qt D-Bus as unhandled; true means that a reply, here a
    // value or an error, has been sent.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != settingsInterface || message.member() != "Read") {
            return false;
        }
        // A missing argument becomes an empty string, so a call with too few arguments ends in the
        // NotFound error.
        const QStringList key = {message.arguments().value(0).toString(),
                                 message.arguments().value(1).toString()};
        if (key != QStringList{"org.freedesktop.appearance", "color-scheme"}) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), "no such setting"));
            return true;
        }
        // Read wraps the value in a second variant.
        const QVariant inner = QVariant::fromValue(QDBusVariant(_colorScheme.load()));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    std::atomic<uint> _colorScheme;
};

// The mean brightness of pixels (0xRRGGBB), from 0 (black) to 255 (white).
double brightness(const std::vector<std::uint32_t>& pixels) {
    double sum = 0;
    for (const std::uint32_t pixel : pixels) {
        sum +=
            0.299 * ((pixel >> 16) & 0xFF) + 0.587 * ((pixel >> 8) & 0xFF) + 0.114 * (pixel & 0xFF);
    }
    return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
}

TEST(TitleBar, IsInTheDesktopsDarkSettingFromTheFirstFrameAndFollowsItsChanges) {
    TestSession session(/*withSessionBus=*/true);
    QThread portalThread;
    portalThread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(session.sessionBusAddress(), "portal");
    FakePortal portal(/*dark*/ 1);
    portal.moveToThread(&portalThread);
    // Declared after the portal and its thread, so it runs before either is destroyed, also when
    // an ASSERT leaves the test early. Calls are cut off first, then the thread is ended and
    // waited for, because a QThread must not be destroyed while it runs.
    const auto stopPortal = qScopeGuard([&] {
        bus.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus("portal");
        portalThread.quit();
        portalThread.wait();
    });
    ASSERT_TRUE(bus.registerVirtualObject(portalPath, &portal));
    // The name is claimed once the object is in place, so whoever sees the service can already
    // call it.
    ASSERT_TRUE(bus.registerService(portalService));
    X11Probe& x11 = session.x11();
    const ScreenRect place{10, 10, 400, 720};
    const std::vector<std::uint32_t> screenBefore = x11.pixels(place);

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u);
    // Already there when the window was mapped: no wait.
    EXPECT_EQ(x11.textProperty(window, "_GTK_THEME_VARIANT"), "dark");
    std::vector<std::uint32_t> firstFrame;
    // Each try overwrites the capture, so what remains is the first one in which every row has
    // changed.
    ASSERT_TRUE(waitUntil([&] {
        firstFrame = x11.pixels(place);
        return fullyPainted(firstFrame, screenBefore, place.width);
    }));
    EXPECT_LT(brightness(firstFrame), 128) << "the first frame is not dark";

    portal.setColorScheme(/*light*/ 2, bus);
    EXPECT_TRUE(
        waitUntil([&] { return x11.textProperty(window, "_GTK_THEME_VARIANT") == "light"; }));
    EXPECT_TRUE(waitUntil([&] { return brightness(x11.pixels(place)) > 128; }))
        << "the page did not turn light";

    x11.requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
}

} // namespace
