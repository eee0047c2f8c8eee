#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private session bus of our own, so that no test asks the user's desktop.
class PrivateBus {
public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            return;
        }
        // No service folders: nothing on this bus is started on demand, not even a real portal.
        QFile config(_dir.filePath(QStringLiteral("bus.conf")));
        if (!_dir.isValid() || !config.open(QIODevice::WriteOnly)) {
            return;
        }
        config.write(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        config.close();
        _daemon.start(daemon, {QStringLiteral("--config-file=") + config.fileName(),
                               QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!_daemon.waitForStarted(5000)) {
            return;
        }
        while (!_daemon.canReadLine() && _daemon.waitForReadyRead(5000)) {
        }
        _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : _names) {
            QDBusConnection::disconnectFromBus(name);
        }
        if (_daemon.state() != QProcess::NotRunning) {
            _daemon.terminate();
            _daemon.waitForFinished(5000);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return !_address.isEmpty(); }

    QDBusConnection connect(const QString& name) {
        _names << name;
        return QDBusConnection::connectToBus(_address, name);
    }

    // Returns once every reply sent to `connection` before now has been delivered: a round trip
    // to the bus itself comes back behind them.
    static void settle(const QDBusConnection& connection) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QDBusPendingCallWatcher watcher(connection.asyncCall(call));
        QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
        done.wait(5000);
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir _dir;
    QProcess _daemon;
    QString _address;
    QStringList _names;
};
