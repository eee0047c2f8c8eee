#include "platform/desktop_services.h"

// The desktop services of each platform, made for the entry from the classes in
// desktop_services_linux.* and desktop_services_win32.*.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#ifdef _WIN32
#include <QAbstractNativeEventFilter>

#include "platform/desktop_services_win32.h"
#else
#include "color_scheme.h"
#include "platform/desktop_services_linux.h"
#endif

#ifdef _WIN32

namespace {

// Hands the shell's word that it has made the window's taskbar button (at start, and again
// after Explorer restarts) to the taskbar service. The host passes its top-level window's
// messages through the application's native event filters.
class TaskbarButtonCreatedFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    TaskbarButtonCreatedFilter(std::weak_ptr<Win32Taskbar> taskbar, QObject* parent)
        : QObject(parent)
        , _taskbar(std::move(taskbar)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TaskbarButtonCreatedFilter() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
    Q_DISABLE_COPY_MOVE(TaskbarButtonCreatedFilter)

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "windows_generic_MSG" &&
            static_cast<const MSG*>(message)->message == Win32Taskbar::buttonCreatedMessage()) {
            if (const std::shared_ptr<Win32Taskbar> taskbar = _taskbar.lock()) {
                taskbar->buttonCreated();
            }
        }
        return false;
    }

private:
    std::weak_ptr<Win32Taskbar> _taskbar;
};

} // namespace

DesktopServices systemDesktopServices(QWidget* view) {
    // The taskbar button belongs to the host's top-level window, which the view is a child of.
    auto taskbar = std::make_shared<Win32Taskbar>([view = QPointer<QWidget>(view)]() -> HWND {
        if (!view) {
            return nullptr;
        }
        const auto native = reinterpret_cast<HWND>(view->winId());
        const HWND root = ::GetAncestor(native, GA_ROOT);
        return root != native ? root : nullptr;
    });
    new TaskbarButtonCreatedFilter(taskbar, view);
    return DesktopServices{
        .idleInhibit = std::make_shared<Win32IdleInhibit>(),
        .taskbar = std::move(taskbar),
    };
}

#else

DesktopServices systemDesktopServices(QWidget*) {
    const QDBusConnection bus = colorScheme::sessionBusIfAny();
    if (!bus.isConnected()) {
        return {};
    }
    // The installed desktop entry's id, which the engine gives the toolkit; the same id where the
    // page runs without the engine.
    QString desktopId = QGuiApplication::desktopFileName();
    if (desktopId.isEmpty()) {
        desktopId = QStringLiteral(VANTREL_APP_ID);
    }
    return DesktopServices{
        .idleInhibit = std::make_shared<DBusIdleInhibit>(bus, QCoreApplication::applicationName()),
        .taskbar = std::make_shared<LauncherEntry>(bus, desktopId),
    };
}

#endif
