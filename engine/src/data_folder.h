#pragma once

#include <functional>

#include <QString>

namespace vantrel::engine {

// The user's data folder by the XDG base-directory rules: $XDG_DATA_HOME when it is an absolute
// path, else ~/.local/share. A relative or empty XDG_DATA_HOME is invalid and ignored, so the
// folder never depends on where the program was started. The home folder is $HOME when that is
// an absolute path, else the one the user database gives (`userDatabaseHome`); empty when neither
// is known, never the root folder.
QString xdgDataHome(const QString& xdgDataHomeVariable, const QString& homeVariable,
                    const std::function<QString()>& userDatabaseHome);

// The same from this process's environment and the user database's entry for its user.
QString xdgDataHome();

} // namespace vantrel::engine
