/*
 * Reads the light or dark choice from the registry at construction, and again when a matching
 * setting-change message passes the application's native event filter.
 */
#include "platform/system_theme.h"

#include <cwchar>

#include <QCoreApplication>

#include <windows.h>

namespace {

// AppsUseLightTheme is 0 when the user chose dark for applications; missing means light.
bool appsUseDarkTheme() {
    DWORD value = 1;
    DWORD size = sizeof(value);
    // A value of another type than DWORD fails the call and so counts as light.
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

} // namespace

SystemTheme::SystemTheme(QObject* parent)
    : QObject(parent)
    , _dark(appsUseDarkTheme()) {
    // The application object must exist by now.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

SystemTheme::~SystemTheme() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool SystemTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const auto* msg = static_cast<const MSG*>(message);
    // This message may come without a text, so `lParam` is checked before it is read as a string.
    if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
        std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"ImmersiveColorSet") == 0) {
        _set(appsUseDarkTheme());
    }
    // The message is only watched: false lets it go on to its window.
    return false;
}
