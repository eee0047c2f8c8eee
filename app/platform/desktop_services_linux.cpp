#include "platform/desktop_services_linux.h"

#include <utility>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// The portal's flag for the session going idle: the screen blanking, locking or dimming.
constexpr uint inhibitIdle = 8;

const QString launcherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
// The docks listen for the signal on any object path; this one is the usual one.
const QString launcherEntryPath = QStringLiteral("/com/canonical/unity/launcherentry/vantrel");

} // namespace

const QString DBusIdleInhibit::reason = QStringLiteral("A schedule is running");

DBusIdleInhibit::DBusIdleInhibit(const QDBusConnection& bus, QString applicationName,
                                 QObject* parent)
    : QObject(parent)
    , _bus(bus)
    , _applicationName(std::move(applicationName)) {}

DBusIdleInhibit::~DBusIdleInhibit() {
    // A request still on its way when the program ends is taken back by the desktop when the
    // program's bus connection closes.
    _release();
}

void DBusIdleInhibit::startInhibit() {
    _wanted = true;
    if (_asking || _portalRequest || _screenSaverCookie || !_bus.isConnected()) {
        return;
    }
    _ask();
}

void DBusIdleInhibit::stopInhibit() {
    _wanted = false;
    _release();
}

void DBusIdleInhibit::_ask() {
    if (_portalFailed) {
        _askScreenSaver();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
        QStringLiteral("Inhibit"));
    // No parent window: the portal needs one only for a question to the user, and for the idle
    // flag it asks none.
    call << QString() << inhibitIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    _asking = true;
    auto* answer = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, &DBusIdleInhibit::_onPortalAnswer);
}

void DBusIdleInhibit::_askScreenSaver() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("Inhibit"));
    call << _applicationName << reason;
    _asking = true;
    auto* answer = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            &DBusIdleInhibit::_onScreenSaverAnswer);
}

void DBusIdleInhibit::_onPortalAnswer(QDBusPendingCallWatcher* answer) {
    answer->deleteLater();
    _asking = false;
    const QDBusPendingReply<QDBusObjectPath> reply = *answer;
    if (reply.isValid()) {
        _portalRequest = reply.value();
        if (!_wanted) {
            _release();
        }
        return;
    }
    // No portal, or one without Inhibit.
    _portalFailed = true;
    if (_wanted) {
        _askScreenSaver();
    }
}

void DBusIdleInhibit::_onScreenSaverAnswer(QDBusPendingCallWatcher* answer) {
    answer->deleteLater();
    _asking = false;
    const QDBusPendingReply<uint> reply = *answer;
    if (reply.isValid()) {
        _screenSaverCookie = reply.value();
        if (!_wanted) {
            _release();
        }
        return;
    }
    // Nothing on the bus keeps the display awake; the next run asks the portal first again, in
    // case one has started since.
    _portalFailed = false;
}

void DBusIdleInhibit::_release() {
    // Neither answer is waited for: there is nothing to do about a refusal.
    if (_portalRequest) {
        _bus.send(QDBusMessage::createMethodCall(portalService, _portalRequest->path(),
                                                 QStringLiteral("org.freedesktop.portal.Request"),
                                                 QStringLiteral("Close")));
        _portalRequest.reset();
    }
    if (_screenSaverCookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("UnInhibit"));
        call << *_screenSaverCookie;
        _bus.send(call);
        _screenSaverCookie.reset();
    }
}

LauncherEntry::LauncherEntry(const QDBusConnection& bus, const QString& desktopId)
    : _bus(bus)
    , _applicationUri(QStringLiteral("application://") + desktopId + QStringLiteral(".desktop")) {}

void LauncherEntry::showProgress(const TaskbarProgress& progress) {
    if (!_bus.isConnected()) {
        return;
    }
    QDBusMessage update = QDBusMessage::createSignal(launcherEntryPath, launcherEntryInterface,
                                                     QStringLiteral("Update"));
    // Every property each time, so that a dock that starts in the middle of a run, or missed a
    // signal, is right from the next one on.
    update << _applicationUri
           << QVariantMap{
                  {QStringLiteral("progress"),
                   static_cast<double>(progress.left) / TaskbarProgress::scale},
                  {QStringLiteral("progress-visible"), progress.shown},
                  {QStringLiteral("urgent"), progress.shown && progress.overtime},
              };
    _bus.send(update);
}
