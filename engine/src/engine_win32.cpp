// The engine's Windows side: the Qt runtime started for the first view, the view as a child window
// of the host's top-level window, the application code loaded with LoadLibraryW, paths against
// the executable's folder, the font list read again, the top-level window's messages, the
// monitors' DPI, and the version and folder services read from the executable's version resource.

#include "engine_win32.h"

#include <windows.h>

#include <shellscalingapi.h>
#include <shlobj.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "app_library.h"
#include "engine_core.h"
#include "system_fonts.h"
#include "vantrel/engine.h"
#include "view_controller.h"

namespace vantrel::engine {

namespace {

std::wstring executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The process's QApplication, made for the first view controller and ended with the last one: on
// Windows the host owns only its window and the message loop, whose dispatching also serves the
// hidden windows through which Qt posts its events and runs its timers.
struct Runtime {
    char programName[sizeof VANTREL_PRODUCT_NAME] = VANTREL_PRODUCT_NAME;
    int argc = 1;
    char* argv[2] = {programName, nullptr};
    std::unique_ptr<QApplication> application;
    int users = 0;
};

// Never destroyed: the application is ended by the last view controller, never by a destructor
// run at exit, when a process that ends without closing its window (exit() from anywhere) would
// delete it under the widgets that still live.
Runtime& runtime() {
    static Runtime* const instance = new Runtime;
    return *instance;
}

// One string of the version resource's first language, or empty.
QString versionString(const std::vector<char>& resource, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT size = 0;
    if (::VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &translations, &size) ==
            FALSE ||
        size < sizeof(Translation)) {
        return {};
    }
    const auto* first = static_cast<const Translation*>(translations);
    wchar_t path[64];
    ::swprintf(path, sizeof(path) / sizeof(path[0]), L"\\StringFileInfo\\%04x%04x\\%ls",
               first->language, first->codePage, name);
    void* value = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(resource.data(), path, &value, &length) == FALSE || length == 0) {
        return {};
    }
    // The length counts the terminating null.
    return QString::fromWCharArray(static_cast<const wchar_t*>(value),
                                   static_cast<qsizetype>(length) - 1);
}

// The executable's version information block, read once.
const std::vector<char>& versionResource() {
    static const std::vector<char> resource = [] {
        const std::wstring path = executablePath();
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
        std::vector<char> block(size);
        if (size == 0 || ::GetFileVersionInfoW(path.c_str(), 0, size, block.data()) == FALSE) {
            block.clear();
        }
        return block;
    }();
    return resource;
}

QString roamingAppDataFolder() {
    wchar_t* folder = nullptr;
    QString path;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
        path = QDir::fromNativeSeparators(QString::fromWCharArray(folder));
    }
    ::CoTaskMemFree(folder);
    return path;
}

// A font file of the system's, or empty when the fonts folder has none.
QString anySystemFontFile() {
    wchar_t* folder = nullptr;
    QString found;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::wstring extension = entry.path().extension().wstring();
            if (_wcsicmp(extension.c_str(), L".ttf") == 0 ||
                _wcsicmp(extension.c_str(), L".otf") == 0) {
                found = QString::fromStdWString(entry.path().wstring());
                break;
            }
        }
    }
    ::CoTaskMemFree(folder);
    return found;
}

HWND nativeHandle(const QWidget* widget) {
    return reinterpret_cast<HWND>(widget->winId());
}

RECT clientArea(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return client;
}

// The screen Qt keeps for `monitor`, found by the device name both go by; null when Qt has none.
QScreen* screenOf(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || ::GetMonitorInfoW(monitor, &info) == FALSE) {
        return nullptr;
    }
    const QString name = QString::fromWCharArray(info.szDevice);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

// Puts the view on the screen of `monitor`, so that it is laid out and drawn at that monitor's
// scale. Qt follows a window of its own to a monitor of another scale only when Windows tells
// that window of the new DPI (WM_DPICHANGED), which it tells top-level windows alone. True when
// the view was on another screen.
bool followMonitor(EngineView* view, HMONITOR monitor) {
    QWindow* window = view->windowHandle();
    QScreen* screen = screenOf(monitor);
    if (window == nullptr || screen == nullptr || window->screen() == screen) {
        return false;
    }
    window->setScreen(screen);
    return true;
}

// Gives the view's window the whole client area of its parent, unless it has it already.
void fillClientArea(HWND view) {
    HWND parent = ::GetAncestor(view, GA_PARENT);
    const RECT client = clientArea(parent);
    RECT now{};
    ::GetWindowRect(view, &now);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&now), 2);
    if (::EqualRect(&now, &client) == FALSE) {
        ::SetWindowPos(view, nullptr, 0, 0, client.right, client.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Disables the host's window while a modal dialog blocks the view, as Windows does with the owner
// of a modal dialog: clicks on the window then bring the dialog forward instead of raising the
// window over it. The window is enabled again before the dialog goes, so that Windows gives the
// activation back to it.
class ModalStateMirror final : public QObject {
public:
    explicit ModalStateMirror(QWindow* view)
        : QObject(view)
        , _view(view) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == _view &&
            (type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked)) {
            HWND view = reinterpret_cast<HWND>(_view->winId());
            HWND host = ::GetAncestor(view, GA_ROOT);
            if (host != nullptr && host != view) {
                ::EnableWindow(host, type == QEvent::WindowBlocked ? FALSE : TRUE);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow* _view;
};

} // namespace

bool retainRuntime() {
    Runtime& state = runtime();
    if (state.users == 0 && QCoreApplication::instance() == nullptr) {
        QCoreApplication::setOrganizationName(QStringLiteral(VANTREL_ORGANIZATION));
        QCoreApplication::setApplicationName(QStringLiteral(VANTREL_PRODUCT_NAME));
        // Only the program's name is handed to Qt: no command-line argument is ever taken as a Qt
        // option, so all of them reach the application unchanged.
        state.application = std::make_unique<QApplication>(state.argc, state.argv);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    ++state.users;
    return true;
}

void releaseRuntime() {
    Runtime& state = runtime();
    if (state.users > 0 && --state.users == 0) {
        state.application.reset();
    }
}

void prepareNativeView(EngineView* view) {
    // Made as a window of its own without a frame; the host makes it its child right after.
    view->setWindowFlags(Qt::FramelessWindowHint);
    view->setAttribute(Qt::WA_NativeWindow);
    view->winId();
    new ModalStateMirror(view->windowHandle());
}

void adoptHostWindow(ViewController& controller) {
    EngineView* view = controller.view();
    if (view == nullptr) {
        return;
    }
    HWND native = nativeHandle(view);
    HWND parent = ::GetAncestor(native, GA_PARENT);
    if (parent == nullptr || parent == ::GetDesktopWindow() ||
        controller.hostWindow() == reinterpret_cast<WId>(parent)) {
        return;
    }
    controller.setHostWindow(reinterpret_cast<WId>(parent));
    const RECT client = clientArea(parent);
    if (followMonitor(view, ::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST))) {
        // The view was made at the scale of the primary screen. Qt reads a window's size in the
        // new scale only when the size changes: one pixel less first.
        ::SetWindowPos(native, nullptr, 0, 0, client.right, client.bottom - 1,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // To Qt the view stays a window of its own (so that its dialogs can name it as the window they
    // belong to), inside a native parent: Qt takes such a window for an embedded one, placed in its
    // parent's client area and mapped to the screen through the system, once its place in the Z
    // order changes. Hence the Z order in this first move to the whole client area.
    ::SetWindowPos(native, HWND_TOP, 0, 0, client.right, client.bottom,
                   SWP_NOACTIVATE | SWP_NOREDRAW);
    view->show();
}

void followDpiChange(ViewController& controller, const RECT& suggested) {
    EngineView* view = controller.view();
    if (view == nullptr) {
        return;
    }
    // Before the host's window takes the suggested rectangle, so that the new size of the view
    // that follows is taken at the new scale.
    followMonitor(view, ::MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
    // Then Windows tells the view itself of the new DPI (WM_DPICHANGED_AFTERPARENT), and a
    // toolkit that scales its window's size for it would make the view outgrow the client area,
    // which its parent has already laid out: once that is done, the view fills it again.
    QMetaObject::invokeMethod(
        view, [view] { fillClientArea(nativeHandle(view)); }, Qt::QueuedConnection);
}

bool isOnScreen(const QWidget* view) {
    return ::IsWindowVisible(nativeHandle(view)) != FALSE;
}

void closeHostWindow(EngineView* view) {
    HWND native = nativeHandle(view);
    HWND root = ::GetAncestor(native, GA_ROOT);
    // Until the host has embedded the view there is no window of its to close. Posted: the host's
    // window procedure, which may shut the engine down, must not run inside the engine's call.
    if (root != nullptr && root != native) {
        ::PostMessageW(root, WM_CLOSE, 0, 0);
    }
}

std::optional<AppLibrary> AppLibrary::load(const std::string& path, const std::string& entryName) {
    const std::wstring widePath = QString::fromStdString(path).toStdWString();
    HMODULE module = ::LoadLibraryW(widePath.c_str());
    if (module == nullptr) {
        return std::nullopt;
    }
    FARPROC symbol = ::GetProcAddress(module, entryName.c_str());
    if (symbol == nullptr) {
        ::FreeLibrary(module);
        return std::nullopt;
    }
    // The module stays loaded for good: Qt holds pointers into it for as long as the process runs.
    return AppLibrary(reinterpret_cast<VantrelAppEntry>(reinterpret_cast<void (*)()>(symbol)));
}

std::string resolveAgainstExecutable(const VtPathChar* path) {
    const std::filesystem::path given(path != nullptr ? path : L"");
    std::filesystem::path resolved = given;
    if (!given.is_absolute()) {
        const std::wstring executable = executablePath();
        if (!executable.empty()) {
            resolved = (std::filesystem::path(executable).parent_path() / given).lexically_normal();
        }
    }
    return QString::fromStdWString(resolved.wstring()).toStdString();
}

void reloadSystemFonts() {
    // Qt lists the fonts again only after its font database was invalidated, and the one public
    // way to do that is to remove an application font. Registering a system font's file as one
    // and removing it again leaves the fonts as they were, the application's own included.
    const QString file = anySystemFontFile();
    if (file.isEmpty()) {
        return;
    }
    const int id = QFontDatabase::addApplicationFont(file);
    if (id >= 0) {
        QFontDatabase::removeApplicationFont(id);
    }
}

VersionInfo Engine::versionInfo() const {
    // ProductVersion is "<version>+<build number>+..."; a missing part is an empty text.
    const QStringList parts =
        versionString(versionResource(), L"ProductVersion").split(QLatin1Char('+'));
    return VersionInfo{parts.value(0).toStdString(), parts.value(1).toStdString()};
}

QString Engine::applicationSupportFolder() const {
    const std::vector<char>& resource = versionResource();
    return QDir(roamingAppDataFolder())
        .filePath(versionString(resource, L"CompanyName") + QLatin1Char('/') +
                  versionString(resource, L"ProductName"));
}

} // namespace vantrel::engine

using vantrel::engine::ViewController;

extern "C" {

VtNativeWindow VtViewGetNativeWindow(VtViewRef view) {
    if (view == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(reinterpret_cast<QWidget*>(view)->winId());
}

VtNativeWindow VtRegistrarGetTopLevelWindow(VtPluginRegistrarRef registrar) {
    if (registrar == nullptr) {
        return nullptr;
    }
    QWidget* view = reinterpret_cast<vantrel::engine::Registrar*>(registrar)->engine->view();
    if (view == nullptr) {
        return nullptr;
    }
    HWND root = ::GetAncestor(reinterpret_cast<HWND>(view->winId()), GA_ROOT);
    // Until the host has embedded the view, the view's own window is no top-level window of the
    // application.
    return root != reinterpret_cast<HWND>(view->winId()) ? root : nullptr;
}

bool VtViewControllerHandleTopLevelWindowProc(VtViewControllerRef controller, HWND window,
                                              UINT message, WPARAM wparam, LPARAM lparam,
                                              LRESULT* result) {
    if (controller == nullptr || result == nullptr) {
        return false;
    }
    auto* viewController = reinterpret_cast<ViewController*>(controller);
    vantrel::engine::adoptHostWindow(*viewController);
    if (message == WM_DPICHANGED && lparam != 0) {
        vantrel::engine::followDpiChange(*viewController, *reinterpret_cast<const RECT*>(lparam));
    }
    // The application sees the top-level window's messages (the system's setting changes among
    // them) through Qt's native event filters, as it sees those of Qt's own windows.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return false;
    }
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = static_cast<DWORD>(::GetMessageTime());
    const DWORD position = ::GetMessagePos();
    msg.pt = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    qintptr filtered = 0;
    if (dispatcher->filterNativeEvent(QByteArrayLiteral("windows_generic_MSG"), &msg, &filtered)) {
        *result = static_cast<LRESULT>(filtered);
        return true;
    }
    // The application has the last word on a close: the window stays while it asks the user.
    if (message == WM_CLOSE && !viewController->engine()->closeAllowed()) {
        *result = 0;
        return true;
    }
    return false;
}

UINT VtGetDpiForMonitor(HMONITOR monitor) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor == nullptr ||
        FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) {
        return USER_DEFAULT_SCREEN_DPI;
    }
    return dpiX;
}

} // extern "C"
