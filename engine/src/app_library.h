#pragma once

#include <optional>
#include <string>

#include "vantrel/app_api.h"
#include "vantrel/engine.h"

namespace vantrel::engine {

// The application code: a shared library and its entry.
class AppLibrary final {
public:
    // Loads `path` with every symbol bound at once and looks up `entryName`. Nothing when the file
    // is missing, is not a loadable library for this process or has no such entry.
    static std::optional<AppLibrary> load(const std::string& path, const std::string& entryName);

    VantrelAppEntry entry() const { return _entry; }

private:
    explicit AppLibrary(VantrelAppEntry entry)
        : _entry(entry) {}

    VantrelAppEntry _entry;
};

// `path` as an absolute path in UTF-8: a relative one is taken against the folder of the running
// executable, never the working directory. Null is the executable's folder itself.
std::string resolveAgainstExecutable(const VtPathChar* path);

} // namespace vantrel::engine
