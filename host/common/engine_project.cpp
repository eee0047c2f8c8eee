/*
 * Turns a data folder into the engine's start-up paths, lends the project's strings to the engine
 * as a C struct of raw pointers, and scales logical lengths to physical pixels.
 */
#include "engine_project.h"

#include <cmath>
#include <limits>

namespace {

#ifdef _WIN32
constexpr VtPathChar separator = L'\\';
PathString Literal(const char* text) {
    PathString out;
    for (; *text != '\0'; ++text) {
        // Widens one char at a time, which is right only for ASCII text such as the names below.
        out.push_back(static_cast<VtPathChar>(*text));
    }
    return out;
}
#else
constexpr VtPathChar separator = '/';
PathString Literal(const char* text) {
    return text;
}
#endif

} // namespace

EngineProject EngineProject::FromDataFolder(const PathString& dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + separator + Literal("assets");
    project.icuDataPath = dataFolder + separator + Literal("icudtl.dat");
    project.appLibraryPath = dataFolder + separator + Literal("app.so");
    return project;
}

VtEngineProperties EngineProject::Properties(std::vector<const char*>& argv) const {
    // Emptied first, so that a reused vector carries no old arguments into the count below.
    argv.clear();
    for (const std::string& argument : entryPointArguments) {
        argv.push_back(argument.c_str());
    }
    VtEngineProperties properties{};
    properties.structSize = sizeof(VtEngineProperties);
    properties.assetsPath = assetsPath.c_str();
    properties.icuDataPath = icuDataPath.c_str();
    properties.appLibraryPath = appLibraryPath.c_str();
    properties.entryPoint = entryPoint.c_str();
    properties.entryPointArgc = static_cast<int>(argv.size());
    properties.entryPointArgv = argv.empty() ? nullptr : argv.data();
    return properties;
}

std::int32_t ScaleForDpi(std::int32_t logical, unsigned dpi) {
    // For example, -10 at 168 DPI is -17.5 and becomes -17.
    const double scaled = std::trunc(static_cast<double>(logical) * (dpi / 96.0));
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    // Compared while still a double, since converting an out-of-range double to an integer is
    // undefined; a double holds both limits exactly.
    if (scaled >= high) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (scaled <= low) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(scaled);
}
