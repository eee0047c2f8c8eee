#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/engine.h"

// What the host hands the engine at start-up, the same on every platform.

using PathString = std::basic_string<VtPathChar>;

struct EngineProject {
    PathString assetsPath;                        // <data>/assets
    PathString icuDataPath;                       // <data>/icudtl.dat
    PathString appLibraryPath;                    // <data>/app.so
    std::string entryPoint;                       // empty: the application's default entry
    std::vector<std::string> entryPointArguments; // UTF-8, without the program name

    // The three relative paths inside `dataFolder` ("data"), joined with the platform's separator.
    static EngineProject FromDataFolder(const PathString& dataFolder);

    // The engine's view of the project. The result points into this project and into `argv`,
    // which must outlive it.
    VtEngineProperties Properties(std::vector<const char*>& argv) const;
};

// Logical pixels (1/96 inch).
struct WindowPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Logical pixels; the outer size, frame and title bar included.
struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A logical length at `dpi` (96 at 100 % scaling) in physical pixels: the product is formed in
// double precision and truncated toward zero, so 10 at 168 DPI gives 17. Results beyond the 32-bit
// range are clamped to it.
std::int32_t ScaleForDpi(std::int32_t logical, unsigned dpi);
