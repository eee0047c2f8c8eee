#pragma once

// Windows fitted into the work area of their monitor, the same on every platform. The sizes are
// those of the start-up window (400 x 720 logical pixels) and of compact mode (400 x 250) at the
// usual scales, on the monitors people have.

#include <cstdint>
#include <limits>

#include "work_area.h"

struct WorkAreaCase {
    const char* label;
    WindowRect window;
    WindowRect workArea;
    WindowRect fitted;
};

inline constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

inline constexpr WorkAreaCase workAreaCases[] = {
    {"FitsAndStaysWhereItIs", {10, 10, 400, 720}, {0, 0, 1920, 1040}, {10, 10, 400, 720}},
    {"FillsTheWorkAreaExactly", {0, 0, 1920, 1040}, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},
    {"At150PercentOnALaptopIsShrunkAboveTheTaskbar",
     {15, 15, 600, 1080},
     {0, 0, 1920, 1008},
     {15, 0, 600, 1008}},
    {"At175PercentOnALaptopIsShrunkAboveTheTaskbar",
     {17, 17, 700, 1260},
     {0, 0, 1920, 996},
     {17, 0, 700, 996}},
    {"CompactAt175PercentFits", {17, 17, 700, 437}, {0, 0, 1920, 996}, {17, 17, 700, 437}},
    {"BelowATaskbarAtTheTop", {15, 15, 600, 1080}, {0, 72, 1920, 1008}, {15, 72, 600, 1008}},
    {"BesideATaskbarOnTheLeft", {10, 10, 400, 720}, {72, 0, 1848, 1080}, {72, 10, 400, 720}},
    {"PastTheRightAndBottomOfAMonitorRightOfThePrimary",
     {3100, 500, 400, 720},
     {1920, 0, 1280, 1024},
     {2800, 304, 400, 720}},
    {"OnAMonitorLeftOfThePrimary",
     {-5000, -5000, 400, 250},
     {-1280, 0, 1280, 1024},
     {-1280, 0, 400, 250}},
    {"WiderThanTheWorkArea", {10, 10, 800, 300}, {0, 0, 640, 480}, {0, 10, 640, 300}},
    {"LargestValuesDoNotOverflow",
     {largest, largest, largest, largest},
     {0, 0, 1920, 1080},
     {0, 0, 1920, 1080}},
    {"AWorkAreaWithoutAnInsideChangesNothing",
     {15, 15, 600, 1080},
     {0, 0, 0, 0},
     {15, 15, 600, 1080}},
};
