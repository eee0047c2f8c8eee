/*
 * Finds the user's data folder from two environment variables, with the password database as the
 * last resort for the home folder.
 */
#include "data_folder.h"

#include <vector>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace vantrel::engine {

namespace {

QString userDatabaseHomeOfThisUser() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to give; 16384 bytes then serve.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return QFile::decodeName(found->pw_dir);
}

} // namespace

QString xdgDataHome(const QString& xdgDataHomeVariable, const QString& homeVariable,
                    const std::function<QString()>& userDatabaseHome) {
    if (QDir::isAbsolutePath(xdgDataHomeVariable)) {
        return QDir::cleanPath(xdgDataHomeVariable);
    }
    QString home = QDir::isAbsolutePath(homeVariable) ? homeVariable : userDatabaseHome();
    // Without this check an unknown home would give "/.local/share", a folder at the root.
    if (!QDir::isAbsolutePath(home)) {
        return {};
    }
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

QString xdgDataHome() {
    // The lookup is passed uncalled, so the database is read only when HOME is needed and not
    // absolute.
    return xdgDataHome(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"),
                       userDatabaseHomeOfThisUser);
}

} // namespace vantrel::engine
