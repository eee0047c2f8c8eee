#pragma once

#include <cstdint>
#include <optional>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include "platform/desktop_services.h"

class QDBusPendingCallWatcher;

// Keeps the display awake through the session bus: the desktop portal's Inhibit with the idle
// flag, which every portal desktop serves and which works inside a sandbox, and where there is no
// portal (or it has no Inhibit), the screen saver's Inhibit, which older and smaller desktops
// serve. Every call is asynchronous; a request still on its way when the run stops is taken back
// as soon as its answer comes.
class DBusIdleInhibit final : public QObject, public IdleInhibitService {
    Q_OBJECT
public:
    // `applicationName` is how the screen saver lists the request.
    DBusIdleInhibit(const QDBusConnection& bus, QString applicationName, QObject* parent = nullptr);
    // Takes back a request that is held.
    ~DBusIdleInhibit() override;
    Q_DISABLE_COPY_MOVE(DBusIdleInhibit)

    void startInhibit() override;
    void stopInhibit() override;

    // Why the display stays on, as the desktop shows it to the user.
    static const QString reason;

private:
    void _ask();
    void _askScreenSaver();
    void _onPortalAnswer(QDBusPendingCallWatcher* answer);
    void _onScreenSaverAnswer(QDBusPendingCallWatcher* answer);
    void _release();

    QDBusConnection _bus;
    QString _applicationName;
    bool _wanted = false;
    // A request has been sent and its answer has not come yet.
    bool _asking = false;
    // The portal failed once: from then on the screen saver is asked straight away.
    bool _portalFailed = false;
    // What is held: the portal's request object, or the screen saver's cookie.
    std::optional<QDBusObjectPath> _portalRequest;
    std::optional<std::uint32_t> _screenSaverCookie;
};

// The dock's launcher entry: the running segment's fraction on the application's icon, and the
// icon marked urgent in overtime, through the launcher-entry signal that the docks and panels of
// the common desktops listen for. A bus that is not connected sends nothing.
class LauncherEntry final : public TaskbarService {
public:
    // `desktopId` is the installed desktop file's id, without ".desktop".
    LauncherEntry(const QDBusConnection& bus, const QString& desktopId);

    void showProgress(const TaskbarProgress& progress) override;

    const QString& applicationUri() const { return _applicationUri; }

private:
    QDBusConnection _bus;
    QString _applicationUri;
};
