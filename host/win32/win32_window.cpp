#include "win32_window.h"

#include <dwmapi.h>

#include <cstdint>

#include "resources/resource.h"
#include "vantrel/engine.h"
#include "work_area.h"

namespace {

constexpr const wchar_t* windowClassName = L"HOST_RUNNER_WIN32_WINDOW";

// The desktop window manager's attribute that asks for the dark title bar (Windows 10 20H1 on;
// older headers lack its name).
constexpr DWORD immersiveDarkModeAttribute = 20;

constexpr const wchar_t* personalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* appsUseLightThemeValue = L"AppsUseLightTheme";

// Window objects that exist. The class is unregistered only when the last one goes, so that a
// window being destroyed never takes the class away from another one.
std::int32_t liveWindowCount = 0;

// Registers the window class on first use and unregisters it on request. Only the thread that owns
// the windows touches it, so it needs no lock.
class WindowClassRegistry {
public:
    static WindowClassRegistry& Instance() {
        static WindowClassRegistry registry;
        return registry;
    }

    const wchar_t* GetWindowClass() {
        if (!_registered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = Win32Window::WindowProcedure;
            windowClass.cbClsExtra = 0;
            windowClass.cbWndExtra = 0;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            windowClass.hbrBackground = nullptr;
            windowClass.lpszMenuName = nullptr;
            windowClass.lpszClassName = windowClassName;
            // A failed registration shows up as a failed window creation.
            ::RegisterClassW(&windowClass);
            _registered = true;
        }
        return windowClassName;
    }

    void UnregisterWindowClass() {
        ::UnregisterClassW(windowClassName, nullptr);
        _registered = false;
    }

private:
    WindowClassRegistry() = default;

    bool _registered = false;
};

// Scales the non-client area (title bar, frame) with the DPI where the system offers it; later
// systems do so for every PerMonitorV2 process and may no longer export the function.
void EnableFullDpiSupportIfAvailable(HWND window) {
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    if (user32 == nullptr) {
        return;
    }
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Through void(*)(): the one function type that converts to any other without a warning.
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void (*)()>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr) {
        enable(window);
    }
    ::FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window() {
    ++liveWindowCount;
}

Win32Window::~Win32Window() {
    --liveWindowCount;
    // A derived window shuts its own part down in its destructor; from here OnDestroying would
    // reach only this class's, which has nothing to do.
    DestroyHandle();
}

bool Win32Window::Open(const std::wstring& title, const WindowPoint& origin,
                       const WindowSize& size) {
    Destroy();

    const wchar_t* windowClass = WindowClassRegistry::Instance().GetWindowClass();

    // The origin picks the monitor as it is given: logical and physical pixels agree closely
    // enough for that.
    const POINT target{origin.x, origin.y};
    HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = VtGetDpiForMonitor(monitor);

    // Scaled, the window may be taller than the monitor (400 x 720 at 150 % on a 1080-pixel
    // laptop screen): it is then fitted into the part that the taskbar leaves free, so that
    // nothing of it lies under the taskbar or off the screen.
    const WindowRect frame =
        FitIntoWorkArea(WindowRect{ScaleForDpi(origin.x, dpi), ScaleForDpi(origin.y, dpi),
                                   ScaleForDpi(size.width, dpi), ScaleForDpi(size.height, dpi)},
                        MonitorWorkArea(monitor));
    HWND window = ::CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x,
                                    frame.y, frame.width, frame.height, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return false;
    }

    ApplyTitleBarTheme(window);
    return OnCreated();
}

bool Win32Window::Show() {
    return ::ShowWindow(_windowHandle, SW_SHOWNORMAL) != FALSE;
}

void Win32Window::Destroy() {
    OnDestroying();
    DestroyHandle();
}

void Win32Window::DestroyHandle() {
    if (_windowHandle != nullptr) {
        ::DestroyWindow(_windowHandle);
        _windowHandle = nullptr;
    }
    if (liveWindowCount == 0) {
        WindowClassRegistry::Instance().UnregisterWindowClass();
    }
}

void Win32Window::EmbedChild(HWND child) {
    _childHandle = child;
    // SetParent leaves the style alone: a window made as a pop-up (as a toolkit makes a window
    // that has no parent yet) would stay one inside the client area, and Windows would activate it
    // on its own, away from this window. A child window it must be, before it moves in.
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    ::SetWindowLongPtrW(child, GWL_STYLE,
                        static_cast<LONG_PTR>((style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD));
    ::SetParent(child, _windowHandle);
    const RECT frame = ClientBounds();
    ::MoveWindow(child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 TRUE);
    // The focus in a child activates the window it is in: a window that is not the active one
    // (still hidden, as while it waits for its first frame) gives it when it is activated.
    if (::GetActiveWindow() == _windowHandle) {
        ::SetFocus(_childHandle);
    }
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed) {
    _quitWhenClosed = quitWhenClosed;
}

RECT Win32Window::ClientBounds() const {
    RECT frame{};
    ::GetClientRect(_windowHandle, &frame);
    return frame;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* that = static_cast<Win32Window*>(creation->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        EnableFullDpiSupportIfAvailable(window);
        that->_windowHandle = window;
    } else if (auto* that =
                   reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return that->HandleMessage(window, message, wparam, lparam);
    }
    // Messages before the non-client create message (the min/max size query) have no object yet.
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        _windowHandle = nullptr;
        Destroy();
        if (_quitWhenClosed) {
            ::PostQuitMessage(0);
        }
        return 0;

    case WM_SIZE: {
        const RECT frame = ClientBounds();
        if (_childHandle != nullptr) {
            ::MoveWindow(_childHandle, frame.left, frame.top, frame.right - frame.left,
                         frame.bottom - frame.top, TRUE);
        }
        return 0;
    }

    case WM_ACTIVATE:
        // Deactivation too: the content keeps the focus for when the window comes back.
        if (_childHandle != nullptr) {
            ::SetFocus(_childHandle);
        }
        return 0;

    case WM_DPICHANGED: {
        // The rectangle Windows suggests keeps the window's size in logical pixels, which on a
        // monitor of a higher scale may no longer fit (a window as tall as a 100 % screen, moved
        // to a laptop at 175 %): it is then fitted into that monitor's work area.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        const WindowRect frame = FitIntoWorkArea(
            WindowRect{suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top},
            MonitorWorkArea(::MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST)));
        ::SetWindowPos(window, nullptr, frame.x, frame.y, frame.width, frame.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;

    default:
        break;
    }
    // Once the destroy message has cleared the handle, the last messages (non-client destroy)
    // still belong to the window they were sent to.
    return ::DefWindowProcW(_windowHandle != nullptr ? _windowHandle : window, message, wparam,
                            lparam);
}

bool Win32Window::OnCreated() {
    return true;
}

void Win32Window::OnDestroying() {}

void Win32Window::ApplyTitleBarTheme(HWND window) {
    DWORD lightApps = 0;
    DWORD size = sizeof(lightApps);
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue,
                                          RRF_RT_REG_DWORD, nullptr, &lightApps, &size);
    if (status != ERROR_SUCCESS) {
        return;
    }
    const BOOL dark = lightApps == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &dark, sizeof(dark));
}
