// The screen-information plug-in on Windows: every monitor with its bounds in logical pixels at
// its own DPI.

#include "screen_info/screen_info_plugin.h"

#include <windows.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

constexpr const char* channelName = "screen_info";

std::string utf8(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                             nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr,
                          nullptr);
    return out;
}

int logical(LONG physical, double scale) {
    return static_cast<int>(std::lround(static_cast<double>(physical) / scale));
}

BOOL CALLBACK addScreen(HMONITOR monitor, HDC /*context*/, LPRECT /*bounds*/, LPARAM data) {
    auto& screens = *reinterpret_cast<Json*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(monitor, &info) == FALSE) {
        return TRUE;
    }
    const double scale = VtGetDpiForMonitor(monitor) / 96.0;
    const RECT& bounds = info.rcMonitor;
    screens.push_back(Json{{"name", utf8(info.szDevice)},
                           {"x", logical(bounds.left, scale)},
                           {"y", logical(bounds.top, scale)},
                           {"width", logical(bounds.right - bounds.left, scale)},
                           {"height", logical(bounds.bottom - bounds.top, scale)},
                           {"scaleFactor", scale},
                           {"primary", (info.dwFlags & MONITORINFOF_PRIMARY) != 0}});
    return TRUE;
}

void handleMethod(const char* method, const char* /*argumentsJson*/, VtReplyRef reply,
                  void* /*userData*/) noexcept {
    try {
        const std::string name = method == nullptr ? "" : method;
        if (name != "getScreens") {
            VtReplyError(reply, ("unknown method \"" + name + "\"").c_str());
            return;
        }
        Json screens = Json::array();
        ::EnumDisplayMonitors(nullptr, nullptr, addScreen, reinterpret_cast<LPARAM>(&screens));
        VtReplySuccess(reply, screens.dump().c_str());
    } catch (const std::exception& error) {
        VtReplyError(reply, error.what());
    }
}

} // namespace

void ScreenInfoPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, channelName, handleMethod, nullptr);
}
