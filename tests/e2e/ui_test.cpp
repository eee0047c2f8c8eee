#include <QFile>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

// The accessible names of the controls the tests use: the labels the user reads.
const QString scheduleTab = QStringLiteral("Schedule");
const QString timerTab = QStringLiteral("Timer");
const QString nameField = QStringLiteral("Timer name");
const QString minutesField = QStringLiteral("Minutes");
const QString secondsField = QStringLiteral("Seconds");
const QString addButton = QStringLiteral("Add");
const QString menuButton = QStringLiteral("Menu");
const QString titleField = QStringLiteral("Schedule title");
const QString saveButton = QStringLiteral("Save");
const QString compactButton = QStringLiteral("Compact mode");

// The program with its window up and its controls reachable through the accessibility bus.
class Running {
public:
    explicit Running(TestSession& session)
        : program(session, installedProgram())
        , window(program.waitForWindow())
        , accessibility(session, QStringLiteral("Vantrel")) {}

    Program program;
    std::uint32_t window;
    Accessibility accessibility;
};

std::string shown(Accessibility& accessibility) {
    return accessibility.shownNames().join(QStringLiteral(", ")).toStdString();
}

// Clicks the named control, waiting for it to be shown first.
void press(TestSession& session, Accessibility& accessibility, const QString& name,
           const QString& role = {}) {
    const auto node = accessibility.waitFor(name, role);
    ASSERT_TRUE(node.has_value()) << name.toStdString() << " is not shown; shown are "
                                  << shown(accessibility);
    click(session, accessibility.settledExtents(*node));
}

// Types `text` into the named field, replacing what it held.
void fillIn(TestSession& session, Accessibility& accessibility, const QString& field,
            const QString& text) {
    press(session, accessibility, field, QStringLiteral("text"));
    session.xdotool({"key", "--clearmodifiers", "End", "shift+Home", "BackSpace"});
    session.xdotool({"type", "--delay", "20", text});
}

TEST(Keys, ReachTheScheduleWithoutAClick) {
    TestSession session(/*withSessionBus=*/true);
    Running running(session);
    ASSERT_NE(running.window, 0u);
    ASSERT_TRUE(running.accessibility.ready());
    ASSERT_TRUE(running.accessibility.waitFor(scheduleTab).has_value())
        << shown(running.accessibility);

    session.xdotool({"key", "ctrl+a"});
    EXPECT_TRUE(running.accessibility.waitFor(nameField, QStringLiteral("text")).has_value())
        << "Control+A did not open the segment editor; shown are " << shown(running.accessibility);
}

TEST(CompactMode, ShrinksTheWindowAboveAllOthersAndBack) {
    TestSession session(/*withSessionBus=*/true);
    Running running(session);
    ASSERT_NE(running.window, 0u);
    ASSERT_TRUE(running.accessibility.ready());
    X11Probe& x11 = session.x11();

    press(session, running.accessibility, timerTab);
    press(session, running.accessibility, compactButton);
    ASSERT_TRUE(waitUntil([&] {
        const auto windows = x11.viewableWindows("Vantrel");
        return windows.size() == 1 && x11.geometry(windows.front()) == ScreenRect{10, 10, 400, 250};
    })) << "the window did not shrink to 400 x 250 at (10, 10)";
    std::uint32_t window = x11.viewableWindows("Vantrel").front();
    EXPECT_TRUE(waitUntil([&] {
        const auto state = x11.atomProperty(window, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
    })) << "not held above other windows";

    press(session, running.accessibility, compactButton);
    ASSERT_TRUE(waitUntil([&] {
        const auto windows = x11.viewableWindows("Vantrel");
        return windows.size() == 1 && x11.geometry(windows.front()) == ScreenRect{10, 10, 400, 720};
    })) << "the window did not come back to 400 x 720 at (10, 10)";
    window = x11.viewableWindows("Vantrel").front();
    const auto state = x11.atomProperty(window, "_NET_WM_STATE");
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());

    x11.requestClose(window);
    EXPECT_EQ(running.program.waitForExit(), 0);
}

const char* const savedWeek = R"({
    "default": "Week",
    "schedules": [
        {
            "title": "Week",
            "timers": [
                {
                    "name": "Intro",
                    "minutes": 5,
                    "seconds": 30
                }
            ]
        }
    ]
})";

TEST(Schedule, ASegmentSavedThroughTheWindowIsStoredAndOpensAtTheNextStart) {
    TestSession session(/*withSessionBus=*/true);
    {
        Running running(session);
        ASSERT_NE(running.window, 0u);
        ASSERT_TRUE(running.accessibility.ready());
        Accessibility& a11y = running.accessibility;
        ASSERT_TRUE(a11y.waitFor(scheduleTab).has_value()) << shown(a11y);

        session.xdotool({"key", "ctrl+a"});
        fillIn(session, a11y, nameField, QStringLiteral("Intro"));
        fillIn(session, a11y, minutesField, QStringLiteral("5"));
        fillIn(session, a11y, secondsField, QStringLiteral("30"));
        press(session, a11y, addButton, QStringLiteral("push button"));
        ASSERT_TRUE(waitUntil([&] { return !a11y.find(nameField, QStringLiteral("text")); }))
            << "the editor did not close";

        // The menu's entries are not on the accessibility bus (a pop-up window of its own): the
        // keyboard picks the third one, "Save Schedule".
        press(session, a11y, menuButton);
        session.xdotool({"key", "--delay", "100", "Down", "Down", "Down", "Return"});
        fillIn(session, a11y, titleField, QStringLiteral("Week"));
        press(session, a11y, saveButton, QStringLiteral("push button"));

        ASSERT_TRUE(waitUntil([&] { return QFile::exists(session.schedulesFile()); }));
        QByteArray saved;
        waitUntil([&] {
            QFile file(session.schedulesFile());
            saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return saved == savedWeek;
        });
        EXPECT_EQ(saved.toStdString(), savedWeek);

        session.x11().requestClose(running.window);
        EXPECT_EQ(running.program.waitForExit(), 0);
    }

    Running again(session);
    ASSERT_NE(again.window, 0u);
    ASSERT_TRUE(again.accessibility.ready());
    EXPECT_TRUE(waitUntil([&] {
        for (const QString& name : again.accessibility.shownNames()) {
            if (name.contains(QStringLiteral("Intro"))) {
                return true;
            }
        }
        return false;
    })) << "the saved segment is not shown at the next start; shown are "
        << shown(again.accessibility);
}

} // namespace
