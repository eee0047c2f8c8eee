// The window-management plug-in on Windows: sizes the top-level window in logical pixels for the
// DPI of the monitor it is on, and holds it above other windows or lets it go.

#include "window_manager/window_manager_plugin.h"

#include <windows.h>

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine_project.h"

namespace {

using Json = nlohmann::json;

constexpr const char* channelName = "window_manager";

// A whole number of logical pixels that fits a window dimension.
bool ReadLength(const Json& arguments, const char* key, std::int32_t& length) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_number_integer()) {
        return false;
    }
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value == 0 ||
            value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
        length = static_cast<std::int32_t>(value);
        return true;
    }
    const auto value = found->get<std::int64_t>();
    if (value <= 0 || value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    length = static_cast<std::int32_t>(value);
    return true;
}

void SetSize(HWND window, const Json& arguments, VtReplyRef reply) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!ReadLength(arguments, "width", width) || !ReadLength(arguments, "height", height)) {
        VtReplyError(reply, "setSize needs a positive whole \"width\" and \"height\"");
        return;
    }
    const UINT dpi = VtGetDpiForMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    if (::SetWindowPos(window, nullptr, 0, 0, ScaleForDpi(width, dpi), ScaleForDpi(height, dpi),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) == FALSE) {
        VtReplyError(reply, "the window could not be resized");
        return;
    }
    VtReplySuccess(reply, "null");
}

void SetAlwaysOnTop(HWND window, const Json& arguments, VtReplyRef reply) {
    const auto found = arguments.find("alwaysOnTop");
    if (found == arguments.end() || !found->is_boolean()) {
        VtReplyError(reply, "setAlwaysOnTop needs a true or false \"alwaysOnTop\"");
        return;
    }
    HWND order = found->get<bool>() ? HWND_TOPMOST : HWND_NOTOPMOST;
    if (::SetWindowPos(window, order, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) ==
        FALSE) {
        VtReplyError(reply, "the window's stacking could not be changed");
        return;
    }
    VtReplySuccess(reply, "null");
}

void HandleMethod(const char* method, const char* argumentsJson, VtReplyRef reply,
                  void* userData) noexcept {
    try {
        const std::string name = method == nullptr ? "" : method;
        const Json arguments =
            Json::parse(argumentsJson == nullptr ? "{}" : argumentsJson, nullptr, false);
        if (arguments.is_discarded() || !arguments.is_object()) {
            VtReplyError(reply, (name + ": the arguments are not a JSON object").c_str());
            return;
        }
        if (name == "ensureInitialized") {
            VtReplySuccess(reply, "null");
            return;
        }
        if (name != "setSize" && name != "setAlwaysOnTop") {
            VtReplyError(reply, ("unknown method \"" + name + "\"").c_str());
            return;
        }
        // Looked up at each call: the engine's view gets its top-level window after the plug-ins
        // have been registered.
        HWND window = VtRegistrarGetTopLevelWindow(static_cast<VtPluginRegistrarRef>(userData));
        if (window == nullptr) {
            VtReplyError(reply, (name + ": there is no window yet").c_str());
            return;
        }
        if (name == "setSize") {
            SetSize(window, arguments, reply);
        } else {
            SetAlwaysOnTop(window, arguments, reply);
        }
    } catch (const std::exception& error) {
        VtReplyError(reply, error.what());
    }
}

} // namespace

void WindowManagerPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, channelName, HandleMethod, registrar);
}
