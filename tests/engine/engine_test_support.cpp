/*
 * Opens the test application's library to collect its functions, and starts an engine over
 * whichever library the options name. Both default to TEST_APP_PATH, so what a test reads through
 * TestApp, such as the last host, is what the entry run by the engine has set.
 */
#include "engine_test_support.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <dlfcn.h>

namespace {

template <typename Function> Function symbol(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (address == nullptr) {
        throw std::runtime_error(std::string("test app has no ") + name);
    }
    return reinterpret_cast<Function>(address);
}

} // namespace

const TestApp& TestApp::get() {
    // The lookup runs once; if it throws, the static stays uninitialised and the next call tries
    // again.
    static const TestApp app = [] {
        // Opening a library that is already loaded gives the same copy with the same globals, so
        // it does not matter whether the test or the engine opens it first.
        void* library = dlopen(TEST_APP_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            throw std::runtime_error(dlerror());
        }
        TestApp functions;
        functions.lastHost = symbol<decltype(functions.lastHost)>(library, "test_app_last_host");
        functions.entryRuns = symbol<decltype(functions.entryRuns)>(library, "test_app_entry_runs");
        functions.reset = symbol<decltype(functions.reset)>(library, "test_app_reset");
        functions.showRoot = symbol<decltype(functions.showRoot)>(library, "test_app_show_root");
        return functions;
    }();
    return app;
}

VtViewControllerRef startEngine(const StartOptions& options) {
    // These pointers borrow from options, so the strings must stay unchanged until the create
    // calls below have returned.
    std::vector<const char*> argv;
    for (const std::string& argument : options.arguments) {
        argv.push_back(argument.c_str());
    }
    VtEngineProperties properties{};
    properties.structSize = sizeof(properties);
    properties.assetsPath = "data/assets";
    properties.icuDataPath = "data/icudtl.dat";
    properties.appLibraryPath = options.appPath.c_str();
    properties.entryPoint = options.entryPoint.c_str();
    properties.entryPointArgc = static_cast<int>(argv.size());
    properties.entryPointArgv = argv.empty() ? nullptr : argv.data();
    return VtViewControllerCreate(options.size.width(), options.size.height(),
                                  VtEngineCreate(&properties));
}
