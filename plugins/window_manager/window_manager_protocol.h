#pragma once

// What the window-management plug-ins answer on their channel, read and checked the same way on
// every platform (the methods are listed in window_manager_plugin.h). A call that fails a check
// is answered with the error text readCall gives, and changes nothing.

#include <optional>
#include <string>

namespace window_manager {

inline constexpr const char* channel = "window_manager";

// The longest side a window may be given, in logical pixels: the most Qt can size a widget to.
inline constexpr int maximumLength = 16777215;

struct Call {
    enum class Method { EnsureInitialized, SetSize, SetAlwaysOnTop };
    Method method = Method::EnsureInitialized;
    // SetSize: the outer size in logical pixels, each from 1 to maximumLength.
    int width = 0;
    int height = 0;
    // SetAlwaysOnTop: whether the window is held above others.
    bool alwaysOnTop = false;
};

// The call `method` with `argumentsJson`, JSON text that must be an object (none counts as {}).
// A call that is not one of the plug-in's, or whose arguments are malformed, gives no call, and
// `error` says what is wrong.
std::optional<Call> readCall(const char* method, const char* argumentsJson, std::string& error);

// The answer to a well-formed call that comes before the top-level window exists.
inline constexpr const char* noWindowError = "There is no window to manage yet.";

} // namespace window_manager
