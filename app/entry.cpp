// The entry the engine runs once the window and its plug-ins are there: starts the toolkit,
// waits for the window service and the version record, then shows the root of the interface.

#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QWidget>

#include "channel_window_service.h"
#include "icons.h"
#include "main.h"
#include "pending.h"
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

void showApp(vantrel::AppHost* host, const std::shared_ptr<ChannelWindowService>& windowService,
             vantrel::VersionInfo packageInfo) {
    QWidget* view = host->view();
    auto* app = new MyApp(
        AppServices{
            .windowService = *windowService,
            // Asked once: the folder does not change while the program runs, and the answer
            // must not depend on the engine, which may be gone before a last queued file
            // operation runs.
            .applicationSupportFolder =
                [folder = host->applicationSupportFolder()] { return Result<QString>(folder); },
            .packageInfo = std::move(packageInfo),
        },
        view);
    app->setObjectName(QStringLiteral("myApp"));
    // The window service lives as long as the root: this connection holds it and is let go
    // only once the root and everything inside it are gone.
    QObject::connect(app, &QObject::destroyed, app, [windowService] {});
    app->show();
}

} // namespace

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
