#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

// Where a window lies on the screen: its outer rectangle, frame and title bar included, in the
// pixels of the screen it is measured on.
struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const WindowRect&) const = default;
};

// `window` as it may lie in `workArea`, the part of a monitor that the taskbar and docked bars
// leave free: unchanged where it fits, otherwise shrunk to the work area's width or height where
// it is wider or taller, and moved in by as little as it takes where it then sticks out. A work
// area without an inside leaves the window as it is.
WindowRect FitIntoWorkArea(const WindowRect& window, const WindowRect& workArea);

#ifdef _WIN32
// The work area of `monitor` in physical pixels; without an inside when the system cannot tell it.
WindowRect MonitorWorkArea(HMONITOR monitor);
#endif
