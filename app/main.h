#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "stopwatch.h"
#include "vantrel/app_api.h"

class WindowService;

// What the application's root needs from the platform, handed in by the entry.
struct AppServices {
    WindowService& windowService;
    // The application-support folder service: where the schedules file lives.
    std::function<QString()> applicationSupportFolder;
    // The version record, read once before the first screen.
    vantrel::VersionInfo packageInfo;
    const Clock& clock = steadyClock();
};

// The root of the user interface: the themes, following the system's light or dark setting, and
// the home page.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    MyApp(AppServices services, QWidget* parent);
};
