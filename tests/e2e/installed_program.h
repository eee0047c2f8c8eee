#pragma once

#include <filesystem>
#include <string>

#include <QString>
#include <QTemporaryDir>

// The program as `cmake --install` laid it out for these tests.
inline QString installedProgram() {
    return QStringLiteral(E2E_PREFIX "/bin/vantrel");
}

// A copy of the installed program's own folder (the executable, its libraries and data/), in
// which a test may change the data without touching the installation.
class InstalledCopy final {
public:
    InstalledCopy() {
        std::filesystem::copy(E2E_PREFIX "/lib/vantrel", _folder.path().toStdString(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path path(const std::string& relative) const {
        return std::filesystem::path(_folder.path().toStdString()) / relative;
    }
    QString program() const { return QString::fromStdString(path("vantrel").string()); }

private:
    QTemporaryDir _folder;
};
