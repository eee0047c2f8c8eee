/*
 * Checks, case by case, which folder xdgDataHome picks from its three sources. An absolute
 * XDG_DATA_HOME wins and loses its trailing slash; otherwise .local/share is added to an absolute
 * HOME or, failing that, to the home from the user database. Each row of the table runs as a test
 * of its own.
 */
#include "data_folder.h"

#include <gtest/gtest.h>

namespace {

struct DataFolderCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    // What the user database gives for the user's home, asked only when HOME does not serve.
    const char* userDatabaseHome;
    const char* expected;
};

class DataFolderTest : public testing::TestWithParam<DataFolderCase> {};

// The database home is passed as a callable, so the function decides whether to ask for it.
TEST_P(DataFolderTest, FollowsTheBaseDirectoryRules) {
    const DataFolderCase& given = GetParam();
    EXPECT_EQ(vantrel::engine::xdgDataHome(
                  QString::fromUtf8(given.xdgDataHome), QString::fromUtf8(given.home),
                  [&] { return QString::fromUtf8(given.userDatabaseHome); }),
              QString::fromUtf8(given.expected));
}

const DataFolderCase cases[] = {
    {"AbsoluteXdgDataHome", "/data/me", "/home/me", "/home/db", "/data/me"},
    {"AbsoluteWithATrailingSlash", "/data/me/", "/home/me", "/home/db", "/data/me"},
    {"RelativeXdgDataHomeIsIgnored", "data", "/home/me", "/home/db", "/home/me/.local/share"},
    {"DotRelativeXdgDataHomeIsIgnored", "./data", "/home/me", "/home/db", "/home/me/.local/share"},
    {"EmptyXdgDataHome", "", "/home/me", "/home/db", "/home/me/.local/share"},
    {"NoHomeTakesTheUserDatabases", "", "", "/home/db", "/home/db/.local/share"},
    {"RelativeHomeTakesTheUserDatabases", "", "me", "/home/db", "/home/db/.local/share"},
    {"NoHomeAnywhereIsNoFolder", "rel", "", "", ""},
};

// The case names become test names, so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, DataFolderTest, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
