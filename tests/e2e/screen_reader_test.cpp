
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"
#include "screen_reader.h"

namespace {

// The last message the program announced, or nothing.
QString lastAnnouncement(Accessibility& a11y) {
    const auto node = a11y.findIf([&](const Accessibility::Node& at) {
        return a11y.role(at) == QLatin1String("notification");
    });
    return node ? a11y.name(*node) : QString();
}

enum class Layout { TimerTab, ScheduleTab, Compact };

// Where the keys are typed: a tab clicked, as in the report that the keys died after any other
// key, or the compact layout.
class KeysWithAScreenReader : public testing::TestWithParam<Layout> {};

TEST_P(KeysWithAScreenReader, DriveTheScheduleAfterAnyOtherKey) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(talkWithTwoSegments));
    Program program(session, installedProgram());
    ASSERT_NE(program.waitForWindow(), 0u);
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(a11y.ready());
    // It keeps Insert, a screen reader's own modifier key, for itself.
    ScreenReader reader(session, {QStringLiteral("Insert")});
    ASSERT_TRUE(reader.listening());

    const QString tab =
        GetParam() == Layout::ScheduleTab ? QStringLiteral("Schedule") : QStringLiteral("Timer");
    const auto tabNode = a11y.waitFor(tab, QStringLiteral("page tab"));
    ASSERT_TRUE(tabNode.has_value()) << shown(a11y);
    click(session, a11y.settledExtents(*tabNode));
    if (GetParam() != Layout::ScheduleTab) {
        ASSERT_TRUE(a11y.waitFor(QStringLiteral("Start"), QStringLiteral("push button")))
            << shown(a11y);
    }
    if (GetParam() == Layout::Compact) {
        const auto compact = a11y.waitFor(QStringLiteral("Compact mode"));
        ASSERT_TRUE(compact.has_value()) << shown(a11y);
        ASSERT_TRUE(a11y.doAction(*compact));
        ASSERT_TRUE(waitUntil([&] {
            return !a11y.find(QStringLiteral("Timer"), QStringLiteral("page tab"));
        })) << "compact mode did not come; shown are "
            << shown(a11y);
    }

    struct Step {
        // By its name for xdotool, which is also the name the screen reader is told.
        const char* otherKey;
        const char* key;
        const char* announced;
    };
    // In the compact layout Tab goes on from the timer view to its buttons, which take Space as a
    // press of their own: there another key that moves nothing stands in for it.
    const Step steps[] = {
        {GetParam() == Layout::Compact ? "Up" : "Tab", "space", "Started"},
        {"Right", "Return", "Segment 2 of 2: Questions"},
        {"x", "space", "Paused"},
        {"Insert", "Return", "Started"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.otherKey);
        session.xdotool({"key", step.otherKey});
        // The screen reader had the key, pressed and released, before the program.
        ASSERT_TRUE(waitUntil([&] {
            return reader.keysSeen().endsWith(QString::fromLatin1(step.otherKey) + " up");
        })) << reader.keysSeen().join(", ").toStdString();
        session.xdotool({"key", step.key});
        ASSERT_TRUE(waitUntil([&] {
            return lastAnnouncement(a11y) == QLatin1String(step.announced);
        })) << step.key
            << " after " << step.otherKey << " did nothing: the last announcement is \""
            << lastAnnouncement(a11y).toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeysWithAScreenReader,
                         testing::Values(Layout::TimerTab, Layout::ScheduleTab, Layout::Compact),
                         [](const testing::TestParamInfo<Layout>& info) {
                             switch (info.param) {
                             case Layout::TimerTab:
                                 return "TimerTab";
                             case Layout::ScheduleTab:
                                 return "ScheduleTab";
                             case Layout::Compact:
                                 return "Compact";
                             }
                             return "";
                         });

} // namespace
