#include "work_area.h"

#include <algorithm>

namespace {

// The start of a span of `length` from `start`, moved into the span of `areaLength` from
// `areaStart` by as little as it takes; `length` is at most `areaLength`. In 64 bits, so that no
// sum of 32-bit values overflows.
std::int32_t PlaceInside(std::int32_t start, std::int32_t length, std::int32_t areaStart,
                         std::int32_t areaLength) {
    const std::int64_t areaEnd = std::int64_t{areaStart} + areaLength;
    std::int64_t placed = start;
    if (placed + length > areaEnd) {
        placed = areaEnd - length;
    }
    placed = std::max<std::int64_t>(placed, areaStart);
    return static_cast<std::int32_t>(placed);
}

} // namespace

WindowRect FitIntoWorkArea(const WindowRect& window, const WindowRect& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) {
        return window;
    }
    WindowRect fitted;
    fitted.width = std::clamp(window.width, 0, workArea.width);
    fitted.height = std::clamp(window.height, 0, workArea.height);
    fitted.x = PlaceInside(window.x, fitted.width, workArea.x, workArea.width);
    fitted.y = PlaceInside(window.y, fitted.height, workArea.y, workArea.height);
    return fitted;
}

#ifdef _WIN32
WindowRect MonitorWorkArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || ::GetMonitorInfoW(monitor, &info) == FALSE) {
        return {};
    }
    const RECT& work = info.rcWork;
    return WindowRect{work.left, work.top, work.right - work.left, work.bottom - work.top};
}
#endif
