/*
 * Checks how a SystemTheme learns whether the desktop is dark: from a settings portal on D-Bus,
 * asked while the theme is being built, and from the change signals that follow. The fake portals
 * differ in the methods they offer and in when they answer. The fixture puts one of them on a
 * private bus, served from its own thread, because the theme blocks the test's thread while it
 * waits for the first answer. Portals therefore have to be started before the theme is made, and
 * what they share with the test is atomic or under a lock.
 */
#include "platform/system_theme.h"

#include <atomic>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "private_bus.h"

namespace {

// Any other setting gets an empty string in place of the number, so a theme that asks for the
// wrong group or key does not receive the scheme. The value stays a uint, the type it has on the
// bus.
QVariant settingValue(const QString& group, const QString& key, uint scheme) {
    if (group == QLatin1String("org.freedesktop.appearance") &&
        key == QLatin1String("color-scheme")) {
        return QVariant::fromValue(scheme);
    }
    return QVariant::fromValue(QString());
}

// A desktop portal's settings interface that answers the colour-scheme setting.
class FakeSettingsPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeSettingsPortal(uint scheme)
        : _scheme(scheme) {}

    // Raised in the portal's thread and read in the test's, hence atomic. Both methods count here,
    // so a theme that used one after the other would show 2.
    std::atomic<int> calls = 0;

public Q_SLOTS:
    // The portal's interface, named as on the bus.
    // NOLINTBEGIN(readability-identifier-naming)
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        ++calls;
        // One variant around the value, where Read below puts two; a reader has to unwrap each
        // method's answer to its own depth.
        return QDBusVariant(settingValue(group, key, _scheme));
    }
    QDBusVariant Read(const QString& group, const QString& key) {
        ++calls;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(settingValue(group, key, _scheme))));
    }

Q_SIGNALS:
    // moc writes this signal's definition, with parameter names of its own.
    // NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
    // NOLINTEND(readability-identifier-naming)

private:
    uint _scheme;
};

// A portal from before ReadOne existed: Read wraps the value in a second variant.
class OldSettingsPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit OldSettingsPortal(uint scheme)
        : _scheme(scheme) {}

    // Counts only the questions that reach Read. A call to the missing ReadOne is turned down by
    // the D-Bus layer before any code of this class runs.
    std::atomic<int> calls = 0;

public Q_SLOTS:
    // The portal's interface, named as on the bus.
    // NOLINTBEGIN(readability-identifier-naming)
    QDBusVariant Read(const QString& group, const QString& key) {
        ++calls;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(settingValue(group, key, _scheme))));
    }
    // NOLINTEND(readability-identifier-naming)

private:
    uint _scheme;
};

// A portal that is slow to answer (one being started, say): it holds every question until the
// test lets it answer.
class SlowSettingsPortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Called from the test's thread while the portal's thread may be adding a question, hence the
    // lock.
    int held() {
        const QMutexLocker lock(&_mutex);
        return static_cast<int>(_held.size());
    }
    // Sends the replies itself, from the test's thread, over the connection the questions came in
    // on. With none held it does nothing, and the connection, not yet set at that point, is not
    // touched.
    void answerAll(uint scheme) {
        const QMutexLocker lock(&_mutex);
        for (const QDBusMessage& question : std::as_const(_held)) {
            // Wrapped twice, like the answer of Read in the other portals, as this reply stands in
            // for that method's return value.
            const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
            _connection->send(question.createReply(QVariant::fromValue(QDBusVariant(inner))));
        }
        // Each question may be answered once only; without this a second call would reply to the
        // same ones again.
        _held.clear();
    }

public Q_SLOTS:
    // The portal's interface, named as on the bus.
    // NOLINTBEGIN(readability-identifier-naming)
    QDBusVariant Read(const QString&, const QString&) {
        // Tells Qt not to send the slot's return value as the reply. The empty variant returned
        // below therefore never goes out, and the caller waits until answerAll.
        setDelayedReply(true);
        const QMutexLocker lock(&_mutex);
        // The message is available only while the slot is being called, so a copy is kept to build
        // the reply from later.
        _held << message();
        _connection = connection();
        return {};
    }
    // NOLINTEND(readability-identifier-naming)

private:
    QMutex _mutex;
    QList<QDBusMessage> _held;
    // Optional because a QDBusConnection cannot be made without a name; it is set by the first
    // question.
    std::optional<QDBusConnection> _connection;
};

TEST(SystemTheme, WithoutASessionBusItIsLightAtOnce) {
    // No connection was opened under this name, so the object stands for one that is not
    // connected.
    SystemTheme theme(QDBusConnection(QStringLiteral("not-connected")), nullptr);
    QSignalSpy changed(&theme, &SystemTheme::darkChanged);
    EXPECT_FALSE(theme.isDark());
    // Gives a signal that was queued during construction its chance to arrive before the count is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
}

TEST(SystemTheme, WithNoBusAddressItDoesNotTryToStartABus) {
    // A variable that is not set reads as a null array, one set to nothing as an empty one. The
    // isNull checks at the end keep the two apart, so the environment is put back as it was.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Has to go as well: without an address, D-Bus libraries look for a bus socket in this
    // directory.
    qunsetenv("XDG_RUNTIME_DIR");
    {
        // The block ends the theme before the variables come back, so its whole life passes
        // without a bus address.
        const SystemTheme theme;
        EXPECT_FALSE(theme.isDark());
    }
    if (!address.isNull()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    if (!runtimeDir.isNull()) {
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
}

class SystemThemeOnABus : public testing::Test {
protected:
    void SetUp() override {
        if (!_bus.isUp()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
    }
    // The order matters: the portal is first taken off the bus, then its thread is ended and
    // waited for, and only then is the object deleted, when no slot can be running in it. In tests
    // that started no portal, quitting and waiting have nothing to do.
    void TearDown() override {
        if (_portalBus) {
            _portalBus->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            _portalBus->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        }
        _portalThread.quit();
        _portalThread.wait();
        _portal.reset();
    }

    // Puts a portal on the bus under the portal's well-known name. It answers from a thread of
    // its own, as a portal in another process would, while the theme waits for it.
    // The object is registered before it moves: exporting its signals gives it a child, which
    // can only be made in its own thread, and which then moves with it.
    template <class Portal> Portal* startPortal(std::unique_ptr<Portal> portal) {
        // The fixture owns the portal as a plain QObject; this pointer keeps its real type, so
        // that the test can reach its counter or held questions. It is valid until TearDown.
        Portal* raw = portal.get();
        _portal = std::move(portal);
        _portalBus = _bus.connect(QStringLiteral("portal"));
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(_portalBus->isConnected());
        EXPECT_TRUE(_portalBus->registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), raw,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        _portalThread.start();
        raw->moveToThread(&_portalThread);
        // The name comes last, so whoever finds the portal by its name also finds the object
        // exported and its thread started.
        EXPECT_TRUE(_portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return raw;
    }

    // Builds the signal by hand and sends it over the connection that owns the portal's name, so
    // any group, key and value can be tried and the portal object takes no part.
    void changeSetting(const QString& group, const QString& key, uint scheme) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        // Two strings and a variant, the signature SettingChanged has in the fake portal. The
        // value is wrapped once here, unlike an answer from Read.
        signal << group << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        ASSERT_TRUE(_portalBus->send(signal));
    }

    PrivateBus _bus;
    QThread _portalThread;
    std::unique_ptr<QObject> _portal;
    // Empty until startPortal is called, which is how TearDown knows whether there is anything to
    // unregister.
    std::optional<QDBusConnection> _portalBus;
};

TEST_F(SystemThemeOnABus, WithoutAPortalItStaysLight) {
    const QDBusConnection app = _bus.connect(QStringLiteral("app"));
    SystemTheme theme(app, nullptr);
    QSignalSpy changed(&theme, &SystemTheme::darkChanged);
    PrivateBus::settle(app);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(theme.isDark());
}

TEST_F(SystemThemeOnABus, IsInThePortalsSchemeFromTheStartAndFollowsItsChanges) {
    auto* portal = startPortal(std::make_unique<FakeSettingsPortal>(1));
    SystemTheme theme(_bus.connect(QStringLiteral("app")), nullptr);
    EXPECT_TRUE(theme.isDark()) << "the first frame is drawn in the desktop's scheme";
    // A single call means ReadOne was enough; Read is not asked on top of it.
    EXPECT_EQ(portal->calls.load(), 1);
    QSignalSpy changed(&theme, &SystemTheme::darkChanged);

    // This signal matches the scheme's group but not its key, and the next one the key but not the
    // group. Only the third matches in both, and its 2 means light.
    changeSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 0);
    changeSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 0);
    changeSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(theme.isDark());
    EXPECT_EQ(changed.count(), 1) << "other settings are not the colour scheme";
}

TEST_F(SystemThemeOnABus, APortalWithoutReadOneIsAskedOnce) {
    auto* portal = startPortal(std::make_unique<OldSettingsPortal>(1));
    SystemTheme theme(_bus.connect(QStringLiteral("app")), nullptr);
    EXPECT_TRUE(theme.isDark());
    // The ReadOne that failed is not counted, so the 1 is the call to Read, and its doubly wrapped
    // answer was enough to make the theme dark.
    EXPECT_EQ(portal->calls.load(), 1);
}

TEST_F(SystemThemeOnABus, NoPreferenceIsLight) {
    auto* portal = startPortal(std::make_unique<FakeSettingsPortal>(0));
    const QDBusConnection app = _bus.connect(QStringLiteral("app"));
    SystemTheme theme(app, nullptr);
    QSignalSpy changed(&theme, &SystemTheme::darkChanged);
    PrivateBus::settle(app);
    // The answer 0 means light, as does having no answer, so nothing changes and no signal may be
    // sent.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(theme.isDark());
    EXPECT_EQ(portal->calls.load(), 1);
}

TEST_F(SystemThemeOnABus, ASlowPortalIsNotWaitedForButItsLateAnswerCounts) {
    auto* portal = startPortal(std::make_unique<SlowSettingsPortal>());
    // The constructor gives up waiting after a limit of its own. The portal still holds that
    // question, so the repeat brings the number held to 2.
    SystemTheme theme(_bus.connect(QStringLiteral("app")), nullptr);
    EXPECT_FALSE(theme.isDark()) << "light until the portal answers";
    QSignalSpy changed(&theme, &SystemTheme::darkChanged);

    // The question that timed out is asked again, without a limit this time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->held() == 2; }, 5000));
    // Answers both the abandoned question and the repeated one. The spy was made before this, so
    // the change to dark cannot slip past it.
    portal->answerAll(1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(theme.isDark());
}

} // namespace

#include "system_theme_test.moc"
