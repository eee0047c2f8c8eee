// The window-management plug-in on Windows: sizes the top-level window in logical pixels for the
// DPI of the monitor it is on, inside that monitor's work area, and holds it above other windows
// or lets it go.

#include "window_manager/window_manager_plugin.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "engine_project.h"
#include "window_manager/window_manager_protocol.h"
#include "work_area.h"

namespace {

using window_manager::Call;

void setSize(HWND window, const Call& call, VtReplyRef reply) {
    HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = VtGetDpiForMonitor(monitor);
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    // The window keeps its place unless the new size would make it stick out of the part of its
    // monitor that the taskbar leaves free; it is then moved, and shrunk if need be, into it.
    const WindowRect frame =
        FitIntoWorkArea(WindowRect{bounds.left, bounds.top, ScaleForDpi(call.width, dpi),
                                   ScaleForDpi(call.height, dpi)},
                        MonitorWorkArea(monitor));
    if (::SetWindowPos(window, nullptr, frame.x, frame.y, frame.width, frame.height,
                       SWP_NOZORDER | SWP_NOACTIVATE) == FALSE) {
        VtReplyError(reply, "The window could not be resized.");
        return;
    }
    VtReplySuccess(reply, "null");
}

void setAlwaysOnTop(HWND window, const Call& call, VtReplyRef reply) {
    HWND order = call.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    if (::SetWindowPos(window, order, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) ==
        FALSE) {
        VtReplyError(reply, "The window's stacking could not be changed.");
        return;
    }
    VtReplySuccess(reply, "null");
}

void handleMethod(const char* method, const char* argumentsJson, VtReplyRef reply,
                  void* userData) noexcept {
    try {
        std::string error;
        const std::optional<Call> call = window_manager::readCall(method, argumentsJson, error);
        if (!call) {
            VtReplyError(reply, error.c_str());
            return;
        }
        if (call->method == Call::Method::EnsureInitialized) {
            VtReplySuccess(reply, "null");
            return;
        }
        // Looked up at each call: the engine's view gets its top-level window after the plug-ins
        // have been registered.
        HWND window = VtRegistrarGetTopLevelWindow(static_cast<VtPluginRegistrarRef>(userData));
        if (window == nullptr) {
            VtReplyError(reply, window_manager::noWindowError);
            return;
        }
        if (call->method == Call::Method::SetSize) {
            setSize(window, *call, reply);
        } else {
            setAlwaysOnTop(window, *call, reply);
        }
    } catch (const std::exception& error) {
        VtReplyError(reply, error.what());
    }
}

} // namespace

void WindowManagerPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, window_manager::channel, handleMethod, registrar);
}
