#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QString>
#include <QTemporaryDir>

// Where the program is installed: the prefix that `cmake --install` laid out for these tests, or
// the one VANTREL_E2E_PREFIX names (the Debian package unpacked into a scratch root, its /usr).
inline std::string installedPrefix() {
    const char* prefix = std::getenv("VANTREL_E2E_PREFIX");
    return prefix != nullptr && *prefix != 0 ? std::string(prefix) : std::string(E2E_PREFIX);
}

inline QString installedProgram() {
    return QString::fromStdString(installedPrefix() + "/bin/vantrel");
}

// A copy of the installed program's own folder (the executable, its libraries and data/), in
// which a test may change the data without touching the installation.
class InstalledCopy final {
public:
    InstalledCopy() {
        std::filesystem::copy(installedPrefix() + "/lib/vantrel", _folder.path().toStdString(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path path(const std::string& relative) const {
        return std::filesystem::path(_folder.path().toStdString()) / relative;
    }
    QString program() const { return QString::fromStdString(path("vantrel").string()); }

private:
    QTemporaryDir _folder;
};
