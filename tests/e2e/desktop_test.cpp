/*
 * Plays two desktop services inside the test process, a portal that grants inhibit requests and a
 * listener for launcher updates, and checks what the program tells them as its schedule starts,
 * stops and is cut short by closing the window. Both use one connection to the session's private
 * bus and are in place before the program starts, so that nothing it sends is missed. Their
 * handlers run while waitUntil() turns the event loop and append to plain lists, which the test
 * then polls.
 */
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QScopeGuard>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// Both the registered root and the prefix of the request paths made up below, so a Close on a
// request comes back to the same object.
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The desktop portal's Inhibit, handing out request objects that it hears closed; a portal
// without the settings interface, so that the theme stays light.
class InhibitPortal final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    // True means the message has been answered here; false leaves it to QtDBus, so a question
    // about settings gets no value from this object.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == QLatin1String("org.freedesktop.portal.Inhibit") &&
            message.member() == QLatin1String("Inhibit")) {
            // value() gives an empty variant for a missing argument, so a short call is recorded
            // with flags 0 and an empty reason.
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(2));
            const QString request = portalPath + QStringLiteral("/request/e2e/%1").arg(++_requests);
            // The two texts go in with one arg() call, so a percent sign in the reason is not
            // taken for a placeholder. The first call with flags 8 ends in "->
            // /org/freedesktop/portal/desktop/request/e2e/1".
            calls << QStringLiteral("Inhibit %1 '%2' -> %3")
                         .arg(message.arguments().value(1).toUInt())
                         .arg(options.value(QStringLiteral("reason")).toString(), request);
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Request") &&
            message.member() == QLatin1String("Close")) {
            calls << QStringLiteral("Close ") + message.path();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    QStringList calls;

private:
    int _requests = 0;
};

// What a dock hears of the launcher entries on the bus.
class Dock final : public QObject {
    Q_OBJECT
public:
    explicit Dock(QDBusConnection bus) {
        // Empty service and path match any sender and object. A slot that takes the whole message
        // accepts the signal whatever its arguments are.
        bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                    QStringLiteral("Update"), this, SLOT(take(QDBusMessage)));
    }

    // "uri visible:… urgent:…" and the progress of each update.
    QStringList updates;
    // Filled together with updates: the same index belongs to the same signal.
    QList<double> progress;

private Q_SLOTS:
    void take(const QDBusMessage& message) {
        // A property missing from the map reads as false or 0, and arg() writes a bool as 1 or 0.
        const QVariantMap properties = qdbus_cast<QVariantMap>(message.arguments().value(1));
        updates << QStringLiteral("%1 visible:%2 urgent:%3")
                       .arg(message.arguments().value(0).toString())
                       .arg(properties.value(QStringLiteral("progress-visible")).toBool())
                       .arg(properties.value(QStringLiteral("urgent")).toBool());
        progress << properties.value(QStringLiteral("progress")).toDouble();
    }
};

// The plan is 300 seconds, so a share above 0.99 leaves the first update just under 3 seconds of
// delay.
const char* const oneSegment = R"({
    "default": "Talk",
    "schedules": [
        {"title": "Talk", "timers": [{"name": "Welcome", "minutes": 5, "seconds": 0}]}
    ]
})";

TEST(Desktop, KeepsTheDisplayAwakeAndTellsTheDockWhileTheScheduleRuns) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(oneSegment));

    QDBusConnection bus = QDBusConnection::connectToBus(session.sessionBusAddress(), "desktop");
    // A guard, because a failed ASSERT returns from the test at once and the named connection must
    // still be closed.
    const auto disconnect = qScopeGuard([&] {
        bus.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("desktop");
    });
    InhibitPortal portal;
    // SubPath also brings in the calls to the request paths under the root. The object is there
    // before the name is taken, so whoever sees the name can reach it.
    ASSERT_TRUE(bus.registerVirtualObject(portalPath, &portal, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(portalService));
    Dock dock(bus);

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u);
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(a11y.waitFor(QStringLiteral("Welcome")).has_value());
    EXPECT_TRUE(portal.calls.isEmpty()) << "nothing is asked before the schedule runs";

    const QString first = QStringLiteral("Inhibit 8 'A schedule is running' -> "
                                         "/org/freedesktop/portal/desktop/request/e2e/1");
    session.xdotool({"key", "space"});
    ASSERT_TRUE(waitUntil([&] { return portal.calls.size() == 1; }));
    EXPECT_EQ(portal.calls.join('\n').toStdString(), first.toStdString());
    ASSERT_TRUE(waitUntil([&] { return !dock.updates.isEmpty(); }));
    EXPECT_EQ(dock.updates.front().toStdString(),
              "application://com.brellix.vantrel.desktop visible:1 urgent:0");
    // The segment has just started: its whole plan is left, but for the part of a second gone.
    EXPECT_GT(dock.progress.front(), 0.99);

    session.xdotool({"key", "space"});
    ASSERT_TRUE(waitUntil([&] { return portal.calls.size() == 2; }));
    EXPECT_EQ(portal.calls.back().toStdString(),
              "Close /org/freedesktop/portal/desktop/request/e2e/1");
    // The number of updates in between is not fixed, so the wait is for the newest one to say
    // hidden. back() needs a filled list, which the earlier wait ensures.
    ASSERT_TRUE(waitUntil([&] {
        return dock.updates.back() ==
               QStringLiteral("application://com.brellix.vantrel.desktop visible:0 urgent:0");
    })) << dock.updates.join('\n').toStdString();

    // Closed while running: the request goes with the program.
    session.xdotool({"key", "space"});
    // A new run makes a new request, number 2, and the fourth call must close that one.
    ASSERT_TRUE(waitUntil([&] { return portal.calls.size() == 3; }));
    session.x11().requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
    // The last call travels over the bus and may be handled here only after the process has ended,
    // hence another wait.
    EXPECT_TRUE(waitUntil([&] { return portal.calls.size() == 4; }));
    EXPECT_EQ(portal.calls.value(3).toStdString(),
              "Close /org/freedesktop/portal/desktop/request/e2e/2");
}

} // namespace

#include "desktop_test.moc"
