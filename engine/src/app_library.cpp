#include "app_library.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

namespace vantrel::engine {

std::optional<AppLibrary> AppLibrary::load(const std::string& path, const std::string& entryName) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::nullopt;
    }
    void* symbol = dlsym(handle, entryName.c_str());
    if (symbol == nullptr) {
        dlclose(handle);
        return std::nullopt;
    }
    // The handle is kept open for good: Qt holds pointers into the library (meta-objects,
    // metatypes, queued calls of its lambdas) for as long as the process runs.
    return AppLibrary(reinterpret_cast<VantrelAppEntry>(symbol));
}

std::string resolveAgainstExecutable(const VtPathChar* path) {
    const std::filesystem::path given(path != nullptr ? path : "");
    if (given.is_absolute()) {
        return given.string();
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return given.string();
    }
    return (executable.parent_path() / given).lexically_normal().string();
}

} // namespace vantrel::engine
