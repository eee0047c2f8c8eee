#include "platform/system_theme.h"

// What every platform shares; each platform's own way of reading the setting is in
// system_theme_linux.cpp and system_theme_win32.cpp.

void SystemTheme::_set(bool dark) {
    if (dark == _dark) {
        return;
    }
    _dark = dark;
    Q_EMIT darkChanged(dark);
}
