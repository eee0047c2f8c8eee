// The entry the engine runs once the window and its plug-ins are there: starts the toolkit,
// waits for the window service and the version record, then shows the root of the interface.

#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include "main.h"
#include "platform/channel_window_service.h"
#include "platform/desktop_services.h"
#include "schedule_repo.h"
#include "storage/pending.h"
#include "style/icons.h"
#include "vantrel/app_api.h"

namespace {

// Takes the place of the first screen when a start-up step fails, so that the window still
// opens and tells why.
void showStartupError(QWidget* view, const Error& error) {
    auto* label =
        new QLabel(QStringLiteral("ERROR: ") + QString::fromStdString(error.message), view);
    label->setObjectName(QStringLiteral("startupError"));
    label->setAccessibleName(QStringLiteral("Start-up error"));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->show();
}

Pending<vantrel::VersionInfo> readVersion(const vantrel::AppHost& host) {
    return Pending<vantrel::VersionInfo>::ready(host.versionInfo());
}

void showApp(vantrel::AppHost* host, std::shared_ptr<ChannelWindowService> windowService,
             vantrel::VersionInfo packageInfo) {
    // The program's one repository, made here, once, over the engine's folder and the steady
    // clock. It lives until the process ends (the pointer keeps it reachable), so that no file
    // operation still queued outlives it. The folder is asked once: it does not change while the
    // program runs, and the answer must not depend on the engine, which may be gone before a
    // last queued file operation runs.
    static ScheduleRepo* const repository = new ScheduleRepo(
        [folder = host->applicationSupportFolder()] { return Result<QString>(folder); },
        steadyClock());
    // The window opens once the home page shows the stored default schedule, or after a bound.
    host->deferFirstFrame();
    auto* app = new MyApp(
        AppServices{
            .windowService = std::move(windowService),
            .repository = *repository,
            .packageInfo = std::move(packageInfo),
            .desktop = systemDesktopServices(host->view()),
            .firstFrame = {.ready =
                               [host] {
                                   host->allowFirstFrame();
                               }},
        },
        host->view());
    app->setObjectName(QStringLiteral("myApp"));
    app->show();
    // Closing the window asks the page first, which keeps it open while it asks whether to save
    // the schedule, and closes it once the answer lets it.
    host->setCloseHandler([app = QPointer<MyApp>(app), host] {
        return app.isNull() || app->homePage().mayClose([host] { host->closeWindow(); });
    });
}

} // namespace

// The name the engine looks the entry up by (VANTREL_APP_ENTRY_NAME).
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" VANTREL_APP_EXPORT void vantrel_app_main(vantrel::AppHost* host) {
    QWidget* view = host->view();

    // The toolkit: the one locale the interface is written for, and the name a screen reader and
    // a task switcher give the application (the data folder does not depend on it).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication::setApplicationName(MyApp::title);

    auto windowService = std::make_shared<ChannelWindowService>(*host);
    windowService->ensureInitialized().then(
        view, [host, view, windowService](const Result<Done>& initialized) {
            if (!initialized) {
                showStartupError(view, initialized.error());
                return;
            }
            readVersion(*host).then(
                view, [host, view, windowService](const Result<vantrel::VersionInfo>& version) {
                    if (!version) {
                        showStartupError(view, version.error());
                        return;
                    }
                    showApp(host, windowService, version.value());
                });
        });
}
