// The application's root shown straight in a Qt window, without the engine and its host: with
// bare_window and the program itself, it splits the start-up time between Qt, the application's
// interface and the engine.

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include "main.h"
#include "platform/window_service.h"
#include "schedule_repo.h"

namespace {

class ReadyWindowService final : public WindowService {
public:
    Pending<Done> ensureInitialized() override { return Pending<Done>::ready(Done{}); }
    Pending<Done> setSize(int, int) override { return Pending<Done>::ready(Done{}); }
    Pending<Done> setAlwaysOnTop(bool) override { return Pending<Done>::ready(Done{}); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ScheduleRepo repository([] {
        return Result<QString>(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) +
                               QStringLiteral("/" VANTREL_ORGANIZATION "/" VANTREL_PRODUCT_NAME));
    });
    QWidget window;
    window.setWindowTitle(QStringLiteral("Direct"));
    window.move(10, 10);
    window.resize(400, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MyApp(
        AppServices{
            .windowService = std::make_shared<ReadyWindowService>(),
            .repository = repository,
            .packageInfo = {VANTREL_VERSION, VANTREL_BUILD_NUMBER},
            .desktop = systemDesktopServices(&window),
            // Shown at the page's first frame, as the host shows the program's window.
            .firstFrame = {.ready =
                               [&window] {
                                   window.show();
                               }},
        },
        &window));
    return QApplication::exec();
}
