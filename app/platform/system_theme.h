#pragma once

#include <QObject>

#ifdef _WIN32
#include <QAbstractNativeEventFilter>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#endif

// Follows the operating system's light or dark setting. The setting is read when the object is
// made, so that the first frame is already in the desktop's scheme; darkChanged tells when the
// user changes the setting later. Where nothing answers, it is light.
//   Linux: the XDG desktop portal's appearance setting "color-scheme" on the session bus
//          (1 = prefer dark), and its SettingChanged signal. The constructor waits for the
//          portal's answer for at most firstAnswerMilliseconds; an answer that comes later
//          still counts, as a change.
//   Windows: the registry value AppsUseLightTheme of the current user, read again on the
//          system's "ImmersiveColorSet" setting-change message.
class SystemTheme final : public QObject
#ifdef _WIN32
    ,
                          public QAbstractNativeEventFilter
#endif
{
    Q_OBJECT
public:
    explicit SystemTheme(QObject* parent = nullptr);
#ifndef _WIN32
    // Asks the portal on `bus`; a bus that is not connected leaves the theme light at once.
    SystemTheme(const QDBusConnection& bus, QObject* parent);
    static constexpr int firstAnswerMilliseconds = 100;
#endif
    ~SystemTheme() override;
    Q_DISABLE_COPY_MOVE(SystemTheme)

    bool isDark() const {
        return _dark;
    }

Q_SIGNALS:
    void darkChanged(bool dark);

#ifndef _WIN32
private Q_SLOTS:
    // Connected by name, as Qt D-Bus signals can only be: SettingChanged(group, key, value).
    void _onSettingChanged(const QDBusMessage& message);
#endif

private:
    void _set(bool dark);
#ifdef _WIN32
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
#else
    void _takeAnswer(const QDBusMessage& reply);
    void _readLater();
    QDBusConnection _bus;
#endif
    bool _dark = false;
};
