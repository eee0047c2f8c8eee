#include <optional>
#include <ostream>
#include <string>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

// How the display goes away under the running program.
struct DisplayLoss {
    const char* label;
    void (*cut)(TestSession& session, std::uint32_t window);
};

void PrintTo(const DisplayLoss& loss, std::ostream* out) {
    *out << loss.label;
}

class WhenTheDisplayGoes : public testing::TestWithParam<DisplayLoss> {};

// Qt ends the process itself when its connection to the display breaks, from inside the event
// loop, with the window and everything in it still there: the process must end with that status,
// not with a crash on the way out, and leave the schedules as they were.
TEST_P(WhenTheDisplayGoes, TheProgramEndsWithoutACrashAndWritesNothing) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(weekWithIntro));
    // Everything the process made is still in place when it ends this way, on purpose, so what
    // the leak check would list then are no leaks; the sanitizers' other checks stay on.
    QProcessEnvironment sanitizers;
    sanitizers.insert(QStringLiteral("ASAN_OPTIONS"),
                      qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    Program program(session, installedProgram(), {}, sanitizers);
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.standardError().toStdString();
    {
        Accessibility a11y(session, QStringLiteral("Vantrel"));
        ASSERT_TRUE(a11y.ready());
        ASSERT_TRUE(a11y.waitFor(QStringLiteral("Intro")).has_value())
            << "the stored schedule is not shown";
    }

    GetParam().cut(session, window);

    const std::optional<int> status = program.waitForExit();
    const std::string errors = program.standardError().toStdString();
    ASSERT_TRUE(status.has_value())
        << "the program did not end by itself, or ended by a signal: " << errors;
    EXPECT_GT(*status, 0) << "a lost display is no normal end";
    EXPECT_LT(*status, 128);
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(session.storedSchedules(), QByteArray(weekWithIntro));
    EXPECT_EQ(QDir(QFileInfo(session.schedulesFile()).path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Schedules.json")});
}

INSTANTIATE_TEST_SUITE_P(Losses, WhenTheDisplayGoes,
                         testing::Values(DisplayLoss{"TheXServerEnds",
                                                     [](TestSession& session, std::uint32_t) {
                                                         session.endDisplay();
                                                     }},
                                         DisplayLoss{
                                             "TheConnectionIsKilled",
                                             [](TestSession& session, std::uint32_t window) {
                                                 session.x11().killClient(window);
                                             }}),
                         [](const auto& info) { return info.param.label; });

} // namespace
