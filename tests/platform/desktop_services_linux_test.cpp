/*
 * Runs the idle inhibitor and the launcher entry against fake desktop services on a private D-Bus
 * bus. The fake portal and the fake screen saver write each request they handle into one shared
 * list, so a test can compare what was asked and in which order across both. A fake dock collects
 * launcher signals in the same way. Calls and answers travel through the event loop, so tests wait
 * for a number of calls, or let the bus settle, before they go on. Where the bus cannot be
 * started, the bus tests are skipped.
 */
#include "platform/desktop_services_linux.h"

#include <optional>
#include <utility>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "private_bus.h"

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// What the fake desktop was asked, one line a call.
using Calls = QStringList;

// The desktop portal's Inhibit with the Close of the requests it hands out. It can also be a
// portal without Inhibit, or one that holds its answers until the test lets it answer.
class FakePortal final : public QDBusVirtualObject {
public:
    enum class Kind { Inhibits, HasNoInhibit, HoldsAnswers };

    // The list is held by reference and shared with the screen saver, so it has to outlive this
    // object.
    FakePortal(Kind kind, Calls& calls)
        : _kind(kind)
        , _calls(calls) {}

    QString introspect(const QString&) const override { return {}; }

    // Returns true for the two methods it knows and false for the rest, which leaves those
    // messages unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == QLatin1String("org.freedesktop.portal.Inhibit") &&
            message.member() == QLatin1String("Inhibit")) {
            const QList<QVariant> arguments = message.arguments();
            // A map nested in a message arrives in its D-Bus form, and qdbus_cast is what turns it
            // into a QVariantMap.
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(2));
            _calls << QStringLiteral("portal Inhibit window '%1' flags %2 reason '%3' options %4")
                          .arg(arguments.value(0).toString())
                          .arg(arguments.value(1).toUInt())
                          .arg(options.value(QStringLiteral("reason")).toString())
                          .arg(options.size());
            // The call has been written down by now, so refused and held requests count as asked
            // too.
            if (_kind == Kind::HasNoInhibit) {
                connection.send(message.createErrorReply(QDBusError::UnknownMethod, "no Inhibit"));
            } else if (_kind == Kind::HoldsAnswers) {
                // The message is kept because a later reply is built from it, and the connection
                // because the reply must go out on it.
                _held << message;
                _connection = connection;
            } else {
                connection.send(answer(message));
            }
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Request") &&
            message.member() == QLatin1String("Close")) {
            // The path names the request being closed, so the list shows which one it was.
            _calls << QStringLiteral("portal Close ") + message.path();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    // Answers in order of arrival. With nothing held the loop does not run, so the connection,
    // which is set only when a question is held, is not touched.
    void answerHeld() {
        for (const QDBusMessage& question : std::as_const(_held)) {
            _connection->send(answer(question));
        }
        _held.clear();
    }
    qsizetype held() const { return _held.size(); }

private:
    // Gives out a new request path each time, counting from 1, so the first ends in
    // /request/test/1.
    QDBusMessage answer(const QDBusMessage& question) {
        const QString path = portalPath + QStringLiteral("/request/test/%1").arg(++_requests);
        return question.createReply(QVariant::fromValue(QDBusObjectPath(path)));
    }

    Kind _kind;
    Calls& _calls;
    int _requests = 0;
    QList<QDBusMessage> _held;
    // Optional because a QDBusConnection cannot be made without a name, and there is none until a
    // question is held.
    std::optional<QDBusConnection> _connection;
};

// The screen saver's Inhibit and UnInhibit, with cookies from 1 on.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    explicit FakeScreenSaver(Calls& calls)
        : _calls(calls) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != screenSaverService) {
            return false;
        }
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == QLatin1String("Inhibit")) {
            // Raised before use, so the first cookie is 1 and a repeated inhibit can be told from
            // the first.
            ++_cookie;
            _calls << QStringLiteral("screen saver Inhibit '%1' reason '%2': %3")
                          .arg(arguments.value(0).toString(), arguments.value(1).toString())
                          .arg(_cookie);
            connection.send(message.createReply(QVariant::fromValue(_cookie)));
            return true;
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            _calls << QStringLiteral("screen saver UnInhibit %1").arg(arguments.value(0).toUInt());
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    Calls& _calls;
    uint _cookie = 0;
};

// Holds the private bus and the desktop's connection to it. A test starts the services it wants,
// and leaving one out plays a desktop that lacks it.
class IdleInhibitOnABus : public testing::Test {
protected:
    void SetUp() override {
        if (!_bus.isUp()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        _desktop = _bus.connect(QStringLiteral("desktop"));
        ASSERT_TRUE(_desktop->isConnected());
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there is no desktop connection yet.
        if (_desktop) {
            // The portal was registered for its whole subtree and is removed the same way. Both
            // objects leave the bus here, before the members that hold them are destroyed.
            _desktop->unregisterObject(portalPath, QDBusConnection::UnregisterTree);
            _desktop->unregisterObject(screenSaverPath);
        }
    }

    void startPortal(FakePortal::Kind kind) {
        _portal.emplace(kind, calls);
        // SubPath lets one object also answer for the request paths below the portal, where Close
        // is sent. The object is registered before the service name, so whoever sees the name
        // finds it ready.
        ASSERT_TRUE(
            _desktop->registerVirtualObject(portalPath, &*_portal, QDBusConnection::SubPath));
        ASSERT_TRUE(_desktop->registerService(portalService));
    }
    void startScreenSaver() {
        _screenSaver.emplace(calls);
        ASSERT_TRUE(_desktop->registerVirtualObject(screenSaverPath, &*_screenSaver));
        ASSERT_TRUE(_desktop->registerService(screenSaverService));
    }
    QDBusConnection app() { return _bus.connect(QStringLiteral("app")); }
    // Waits until the desktop has been asked `count` calls in all; a failure lists the calls.
    testing::AssertionResult asked(qsizetype count) {
        // Waits up to 10 s for at least this many calls, then wants exactly this many, so a
        // surplus call that has already arrived is a failure.
        if (QTest::qWaitFor([&] { return calls.size() >= count; }, 10000) &&
            calls.size() == count) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "asked " << calls.size() << " calls, not " << count << ":\n";
    }
    // Lets every call on its way arrive, and the answers come back.
    void settle() {
        PrivateBus::settle(_bus.connect(QStringLiteral("app")));
        PrivateBus::settle(*_desktop);
    }

    // Declared before the fakes, which keep references to it, so that it is destroyed after them.
    Calls calls;
    PrivateBus _bus;
    std::optional<QDBusConnection> _desktop;
    std::optional<FakePortal> _portal;
    std::optional<FakeScreenSaver> _screenSaver;
};

// One option in all, and it is the reason, so an added option would show up here as well.
const QString portalInhibit =
    QStringLiteral("portal Inhibit window '' flags 8 reason 'A schedule is running' options 1");
const QString firstRequestClosed =
    QStringLiteral("portal Close /org/freedesktop/portal/desktop/request/test/1");

// The screen saver's lines for the inhibit that got `cookie`, and for its end.
QString screenSaverInhibit(uint cookie) {
    return QStringLiteral("screen saver Inhibit 'Vantrel' reason 'A schedule is running': %1")
        .arg(cookie);
}
QString screenSaverUnInhibit(uint cookie) {
    return QStringLiteral("screen saver UnInhibit %1").arg(cookie);
}

// Both services are there, and the full list shows that the portal alone is asked. The repeated
// starts, before and after the answer, and the second stop send nothing.
TEST_F(IdleInhibitOnABus, AsksThePortalOnceAndClosesItsRequestOnce) {
    startPortal(FakePortal::Kind::Inhibits);
    startScreenSaver();
    DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    inhibit.startInhibit();
    ASSERT_TRUE(asked(1));
    // Lets the request path come back, so that the stop below has a request to close.
    settle();
    inhibit.startInhibit();
    inhibit.stopInhibit();
    inhibit.stopInhibit();
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(calls, (Calls{portalInhibit, firstRequestClosed}));
}

// The refused portal call is followed by a call to the screen saver within the same start. The
// second start goes straight to the screen saver, so the portal appears once in five calls, and
// the new inhibit is ended with its own cookie, 2.
TEST_F(IdleInhibitOnABus, APortalWithoutInhibitLeavesItToTheScreenSaverFromThenOn) {
    startPortal(FakePortal::Kind::HasNoInhibit);
    startScreenSaver();
    DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    ASSERT_TRUE(asked(2));
    settle();
    inhibit.stopInhibit();
    inhibit.startInhibit();
    ASSERT_TRUE(asked(4));
    settle();
    inhibit.stopInhibit();
    ASSERT_TRUE(asked(5));
    EXPECT_EQ(calls, (Calls{
                         portalInhibit,
                         screenSaverInhibit(1),
                         screenSaverUnInhibit(1),
                         screenSaverInhibit(2),
                         screenSaverUnInhibit(2),
                     }));
}

TEST_F(IdleInhibitOnABus, WithoutAPortalTheScreenSaverIsAsked) {
    startScreenSaver();
    DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    ASSERT_TRUE(asked(1));
    // The cookie has to be back before the stop, which passes it to UnInhibit.
    settle();
    inhibit.stopInhibit();
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(calls, (Calls{
                         screenSaverInhibit(1),
                         screenSaverUnInhibit(1),
                     }));
}

TEST_F(IdleInhibitOnABus, ARequestAnsweredAfterTheRunStoppedIsClosedAtOnce) {
    startPortal(FakePortal::Kind::HoldsAnswers);
    DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    // The question must have reached the portal, or answerHeld would find nothing to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return _portal->held() == 1; }, 10000));
    inhibit.stopInhibit();
    // The first question is still open, so this start must not send a second one. What counts when
    // the answer arrives is the last wish, here a stop.
    inhibit.startInhibit();
    inhibit.stopInhibit();
    _portal->answerHeld();
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(calls, (Calls{portalInhibit, firstRequestClosed})) << "asked once, closed once";
}

// The last wish before the answer is a start, so the request that arrives is kept: after settling,
// the list still holds the one inhibit. Only the later stop closes it.
TEST_F(IdleInhibitOnABus, ARunStoppedAndStartedAgainBeforeTheAnswerKeepsTheRequest) {
    startPortal(FakePortal::Kind::HoldsAnswers);
    DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return _portal->held() == 1; }, 10000));
    inhibit.stopInhibit();
    inhibit.startInhibit();
    _portal->answerHeld();
    settle();
    EXPECT_EQ(calls, Calls{portalInhibit});
    inhibit.stopInhibit();
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(calls.back(), firstRequestClosed);
}

TEST_F(IdleInhibitOnABus, GoingAwayClosesTheRequest) {
    startPortal(FakePortal::Kind::Inhibits);
    {
        // The block ends the inhibitor's life without a stop, so the Close must come from its
        // destruction. Settling first makes sure it has got its request by then.
        DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
        inhibit.startInhibit();
        ASSERT_TRUE(asked(1));
        settle();
    }
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(calls.back(), firstRequestClosed);
}

TEST_F(IdleInhibitOnABus, WithNothingToAskTheRunGoesOnAndALaterScreenSaverIsAsked) {
    DBusIdleInhibit inhibit(app(), QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    // Two rounds, as a failed portal call can be followed by one to the screen saver, which fails
    // as well.
    settle();
    settle();
    inhibit.stopInhibit();
    EXPECT_TRUE(calls.isEmpty());

    // The earlier failure must not be remembered: a screen saver that appears later is asked on
    // the next start.
    startScreenSaver();
    inhibit.startInhibit();
    ASSERT_TRUE(asked(1));
}

// Has no expectations of its own: it passes if both calls return without a crash when there is no
// bus behind the connection.
TEST(IdleInhibit, ABusThatIsNotConnectedAsksNothing) {
    DBusIdleInhibit inhibit(QDBusConnection(QStringLiteral("not-connected")),
                            QStringLiteral("Vantrel"));
    inhibit.startInhibit();
    inhibit.stopInhibit();
}

// Takes the launcher-entry signals on the bus, as a dock does.
class Dock final : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString applicationUri;
        QVariantMap properties;
    };

    explicit Dock(QDBusConnection bus)
        : _bus(std::move(bus)) {
        // The empty service and path match any sender and any object, so the signal is taken by
        // its interface and name alone. The slot is given as text, which is why the class needs
        // Q_OBJECT and the moc output included at the end.
        _bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                     QStringLiteral("Update"), this, SLOT(take(QDBusMessage)));
    }

    QList<Update> updates;

private Q_SLOTS:
    void take(const QDBusMessage& message) {
        updates << Update{message.arguments().value(0).toString(),
                          qdbus_cast<QVariantMap>(message.arguments().value(1))};
    }

private:
    QDBusConnection _bus;
};

TEST(LauncherEntryOnABus, TellsTheDockTheBarAndOvertimeUnderTheDesktopFilesId) {
    PrivateBus bus;
    if (!bus.isUp()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    Dock dock(bus.connect(QStringLiteral("dock")));
    // The subscription has to be in place before the first signal, since D-Bus does not keep
    // signals for listeners that come later.
    PrivateBus::settle(bus.connect(QStringLiteral("dock")));
    LauncherEntry entry(bus.connect(QStringLiteral("app")), QStringLiteral("com.brellix.vantrel"));

    // `left` is in percent and the dock gets a fraction, so 50 becomes 0.5 and 4 becomes 0.04. Red
    // alone is not urgent, only overtime is, and a default progress hides the bar.
    const struct {
        const char* label = nullptr;
        TaskbarProgress progress;
        double fraction = 0.0;
        bool visible = false;
        bool urgent = false;
    } cases[] = {
        {"green", {.shown = true, .left = 50, .level = ProgressLevel::Green}, 0.5, true, false},
        {"red", {.shown = true, .left = 4, .level = ProgressLevel::Red}, 0.04, true, false},
        {"overtime",
         {.shown = true, .left = 0, .level = ProgressLevel::Red, .overtime = true},
         0.0,
         true,
         true},
        {"stopped", {}, 0.0, false, false},
    };
    for (const auto& c : cases) {
        entry.showProgress(c.progress);
    }
    // Signals from one sender arrive in the order sent, so update i belongs to case i. The exact
    // count below catches a signal too many.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.updates.size() >= 4; }, 10000));
    ASSERT_EQ(dock.updates.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].label);
        const Dock::Update& update = dock.updates[i];
        EXPECT_EQ(update.applicationUri,
                  QStringLiteral("application://com.brellix.vantrel.desktop"));
        EXPECT_DOUBLE_EQ(update.properties.value(QStringLiteral("progress")).toDouble(),
                         cases[i].fraction);
        EXPECT_EQ(update.properties.value(QStringLiteral("progress-visible")).toBool(),
                  cases[i].visible);
        EXPECT_EQ(update.properties.value(QStringLiteral("urgent")).toBool(), cases[i].urgent);
        // The three properties read above are the whole set, so an extra one fails the test.
        EXPECT_EQ(update.properties.size(), 3);
    }
}

// As with the inhibitor, the test passes if showing progress without a bus returns normally.
TEST(LauncherEntry, ABusThatIsNotConnectedSendsNothing) {
    LauncherEntry entry(QDBusConnection(QStringLiteral("not-connected")),
                        QStringLiteral("vantrel"));
    entry.showProgress({.shown = true, .left = 50});
}

} // namespace

#include "desktop_services_linux_test.moc"
