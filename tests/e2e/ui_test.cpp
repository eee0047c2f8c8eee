#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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

    // Whether the window is mapped and the program is on the accessibility bus.
    testing::AssertionResult up() const {
        if (window == 0) {
            return testing::AssertionFailure() << "no window";
        }
        if (!accessibility.ready()) {
            return testing::AssertionFailure() << "the program is not on the accessibility bus";
        }
        return testing::AssertionSuccess();
    }
    // Whether the program is up and shows the control named `control`, waiting for it.
    testing::AssertionResult shows(const QString& control) {
        testing::AssertionResult result = up();
        if (result && !accessibility.waitFor(control).has_value()) {
            result = testing::AssertionFailure()
                     << control.toStdString() << " is not shown; shown are "
                     << shown(accessibility);
        }
        return result;
    }

    Program program;
    std::uint32_t window;
    Accessibility accessibility;
};

// Whether a control shown has `text` in its name (a row's name holds the segment's name and more).
bool showsText(Accessibility& accessibility, const QString& text) {
    const QStringList names = accessibility.shownNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& name) { return name.contains(text); });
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
    ASSERT_TRUE(running.shows(scheduleTab));

    session.xdotool({"key", "ctrl+a"});
    EXPECT_TRUE(running.accessibility.waitFor(nameField, QStringLiteral("text")).has_value())
        << "Control+A did not open the segment editor; shown are " << shown(running.accessibility);
}

// The outer box of the program's one window: its frame where a window manager made one.
std::optional<ScreenRect> outerBox(X11Probe& x11) {
    const auto windows = x11.viewableWindows("Vantrel");
    if (windows.size() != 1) {
        return std::nullopt;
    }
    return x11.geometry(x11.frameOf(windows.front()));
}

bool holdsAbove(X11Probe& x11, std::uint32_t window) {
    const auto state = x11.atomProperty(window, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
}

// Presses the named button through the accessibility bus, leaving the pointer where it is.
void pressWithoutPointer(Accessibility& accessibility, const QString& name) {
    const auto node = accessibility.waitFor(name, QStringLiteral("push button"));
    ASSERT_TRUE(node.has_value()) << name.toStdString() << " is not shown; shown are "
                                  << shown(accessibility);
    ASSERT_TRUE(accessibility.doAction(*node)) << name.toStdString();
}

// With no window manager, and under one that frames windows but knows nothing of the "above"
// state (twm): what the program asks for and what the keys do must not depend on either. The
// switches are pressed through the accessibility bus and the pointer rests on a place inside the
// window in both layouts, so that twm, whose keyboard focus follows the pointer, keeps the keys
// on the window.
class CompactMode : public testing::TestWithParam<bool> {};

TEST_P(CompactMode, KeepsItsWindowAndItsKeysBothWays) {
    TestSession session(/*withSessionBus=*/true);
    if (GetParam() && !session.startWindowManager()) {
        GTEST_SKIP() << "no window manager (twm) to run";
    }
    ASSERT_TRUE(session.storeSchedules(talkWithTwoSegments));
    Running running(session);
    ASSERT_TRUE(running.up());
    Accessibility& a11y = running.accessibility;
    X11Probe& x11 = session.x11();

    press(session, a11y, timerTab);
    ASSERT_TRUE(a11y.waitFor(QStringLiteral("Start")).has_value()) << shown(a11y);
    session.xdotool({"mousemove", "--sync", "200", "120"});
    pressWithoutPointer(a11y, compactButton);
    ASSERT_TRUE(waitUntil([&] {
        return outerBox(x11) == ScreenRect{10, 10, 400, 250};
    })) << "the window did not shrink to 400 x 250 at (10, 10)";
    EXPECT_EQ(x11.viewableWindows("Vantrel").front(), running.window)
        << "the switch made a new window";
    // The size and the "above" state are asked for one after the other.
    EXPECT_TRUE(waitUntil([&] {
        return x11.lastStateRequest(running.window, "_NET_WM_STATE_ABOVE") == true;
    })) << "the window manager was not asked to hold the window above the others";

    // No click after the switch: the keys go to the schedule at once.
    session.xdotool({"key", "space"});
    EXPECT_TRUE(a11y.waitFor(QStringLiteral("Advance")).has_value())
        << "Space did not start the schedule; shown are " << shown(a11y);
    session.xdotool({"key", "Return"});
    EXPECT_TRUE(a11y.waitFor(QStringLiteral("Stop")).has_value())
        << "Enter did not advance the schedule; shown are " << shown(a11y);

    pressWithoutPointer(a11y, compactButton);
    ASSERT_TRUE(waitUntil([&] {
        return outerBox(x11) == ScreenRect{10, 10, 400, 720};
    })) << "the window did not come back to 400 x 720 at (10, 10)";
    EXPECT_TRUE(waitUntil([&] {
        return x11.lastStateRequest(running.window, "_NET_WM_STATE_ABOVE") == false;
    })) << "the window manager was not asked to let the window go";
    EXPECT_FALSE(holdsAbove(x11, running.window));

    session.xdotool({"key", "space"});
    EXPECT_TRUE(a11y.waitFor(QStringLiteral("Start")).has_value())
        << "Space did not pause the schedule; shown are " << shown(a11y);
    EXPECT_TRUE(a11y.find(scheduleTab).has_value()) << "Space left the normal layout";
    EXPECT_EQ(outerBox(x11), (ScreenRect{10, 10, 400, 720}));

    EXPECT_EQ(x11.viewableWindows("Vantrel").front(), running.window);
    // The window, or the frame a window manager put around it, was mapped once.
    const std::vector<std::uint32_t> maps = x11.maps();
    EXPECT_EQ(std::count(maps.begin(), maps.end(), x11.frameOf(running.window)), 1)
        << "the window was unmapped and mapped again";
    EXPECT_EQ(x11.textProperty(running.window, "_GTK_THEME_VARIANT"), "light")
        << "the title bar's look was lost";

    x11.requestClose(running.window);
    EXPECT_EQ(running.program.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, CompactMode, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderTwm" : "WithoutWindowManager";
                         });

// Every dialog belongs to the program's window: the window manager keeps it above that window
// and minimises it with it. The menu button is pressed through the accessibility bus and the
// keyboard picks the entry (the menu is a pop-up window of its own, whose entries are not on the
// accessibility bus); without a window manager nobody gives the keyboard back to the window
// when a dialog goes, so no key is sent to the window itself.
TEST(Dialogs, AreTransientForTheProgramsWindow) {
    TestSession session(/*withSessionBus=*/true);
    Running running(session);
    ASSERT_TRUE(running.shows(scheduleTab));
    Accessibility& a11y = running.accessibility;

    struct Row {
        QStringList entryKeys;
        std::string title;
    };
    const Row rows[] = {
        {{"Down"}, "Confirm"},
        {{"Down", "Down"}, "Load schedule"},
        {{"Down", "Down", "Down"}, "Save schedule"},
        {{"Up"}, "About Vantrel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        pressWithoutPointer(a11y, menuButton);
        ASSERT_TRUE(waitUntil([&] { return session.x11().popupShown(); })) << "no menu opened";
        QStringList keys{"key", "--delay", "100"};
        keys.append(row.entryKeys);
        keys.append(QStringLiteral("Return"));
        session.xdotool(keys);
        std::vector<std::uint32_t> dialogs;
        ASSERT_TRUE(waitUntil([&] {
            dialogs = session.x11().viewableWindows(row.title);
            return dialogs.size() == 1;
        })) << "no dialog \""
            << row.title << "\"";
        EXPECT_EQ(session.x11().windowProperty(dialogs.front(), "WM_TRANSIENT_FOR"),
                  std::optional<std::uint32_t>(running.window));
        session.xdotool({"key", "Escape"});
        ASSERT_TRUE(waitUntil([&] { return session.x11().viewableWindows(row.title).empty(); }));
    }
}

// Adds the segment "Intro", 5:30, through the segment editor that Control+A opens.
void addIntro(TestSession& session, Accessibility& a11y) {
    session.xdotool({"key", "ctrl+a"});
    fillIn(session, a11y, nameField, QStringLiteral("Intro"));
    fillIn(session, a11y, minutesField, QStringLiteral("5"));
    fillIn(session, a11y, secondsField, QStringLiteral("30"));
    press(session, a11y, addButton, QStringLiteral("push button"));
    ASSERT_TRUE(waitUntil([&] { return !a11y.find(nameField, QStringLiteral("text")); }))
        << "the editor did not close";
}

TEST(Schedule, ASegmentSavedThroughTheWindowIsStoredAndOpensAtTheNextStart) {
    TestSession session(/*withSessionBus=*/true);
    {
        Running running(session);
        ASSERT_TRUE(running.shows(scheduleTab));
        Accessibility& a11y = running.accessibility;

        addIntro(session, a11y);

        // The menu's entries are not on the accessibility bus (a pop-up window of its own): the
        // keyboard picks the third one, "Save Schedule".
        press(session, a11y, menuButton);
        ASSERT_TRUE(waitUntil([&] { return session.x11().popupShown(); })) << "no menu opened";
        session.xdotool({"key", "--delay", "100", "Down", "Down", "Down", "Return"});
        fillIn(session, a11y, titleField, QStringLiteral("Week"));
        press(session, a11y, saveButton, QStringLiteral("push button"));

        ASSERT_TRUE(waitUntil([&] { return QFile::exists(session.schedulesFile()); }));
        waitUntil([&] { return session.storedSchedules() == weekWithIntro; });
        EXPECT_EQ(session.storedSchedules().toStdString(), weekWithIntro);

        session.x11().requestClose(running.window);
        EXPECT_EQ(running.program.waitForExit(), 0);
    }

    Running again(session);
    ASSERT_TRUE(again.up());
    EXPECT_TRUE(waitUntil([&] { return showsText(again.accessibility, QStringLiteral("Intro")); }))
        << "the saved segment is not shown at the next start; shown are "
        << shown(again.accessibility);
}

// Two programs, each on a screen of its own, save into one schedules file at the same moment,
// on a disk so slow that their saves overlap: both schedules are stored, and neither program
// says it could not save.
TEST(Schedule, TwoProgramsSavingAtOnceBothKeepTheirSave) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString file = data.filePath(QStringLiteral("Brellix/vantrel/Schedules.json"));
    QProcessEnvironment slowDisk;
    slowDisk.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    slowDisk.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SLOW_SYNC_PATH));
    slowDisk.insert(QStringLiteral("VANTREL_TEST_SLOW_SYNC_MS"), QStringLiteral("1000"));

    struct Window {
        TestSession session{/*withSessionBus=*/true};
        std::unique_ptr<Program> program;
        std::unique_ptr<Accessibility> accessibility;
    };
    Window windows[2];
    const QString titles[2] = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    for (int i = 0; i < 2; ++i) {
        Window& window = windows[i];
        window.program =
            std::make_unique<Program>(window.session, installedProgram(), QStringList{}, slowDisk);
        ASSERT_NE(window.program->waitForWindow(), 0u);
        window.accessibility =
            std::make_unique<Accessibility>(window.session, QStringLiteral("Vantrel"));
        Accessibility& a11y = *window.accessibility;
        ASSERT_TRUE(a11y.ready());
        ASSERT_TRUE(a11y.waitFor(scheduleTab).has_value()) << shown(a11y);
        press(window.session, a11y, menuButton);
        ASSERT_TRUE(waitUntil([&] { return window.session.x11().popupShown(); }))
            << "no menu opened";
        window.session.xdotool({"key", "--delay", "100", "Down", "Down", "Down", "Return"});
        fillIn(window.session, a11y, titleField, titles[i]);
    }
    // Both saves start within moments of each other; each takes a second at least.
    std::optional<Accessibility::Node> saves[2];
    for (int i = 0; i < 2; ++i) {
        saves[i] = windows[i].accessibility->waitFor(saveButton, QStringLiteral("push button"));
        ASSERT_TRUE(saves[i].has_value());
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(windows[i].accessibility->doAction(*saves[i]));
    }

    QByteArray saved;
    EXPECT_TRUE(waitUntil([&] {
        saved = contentsOf(file);
        return saved.contains("\"title\": \"Alpha\"") && saved.contains("\"title\": \"Beta\"");
    })) << saved.toStdString();
    for (Window& window : windows) {
        EXPECT_FALSE(window.accessibility->find(QStringLiteral("Not saved")).has_value())
            << shown(*window.accessibility);
    }
}

TEST(Closing, AScheduleThatWasNeverSavedAsksFirst) {
    TestSession session(/*withSessionBus=*/true);
    Running running(session);
    ASSERT_TRUE(running.shows(scheduleTab));
    Accessibility& a11y = running.accessibility;
    addIntro(session, a11y);

    // Cancel keeps the window, and the segment in it.
    session.x11().requestClose(running.window);
    ASSERT_TRUE(
        a11y.waitFor(QStringLiteral("Save this schedule before closing?"), QStringLiteral("dialog"))
            .has_value())
        << shown(a11y);
    pressWithoutPointer(a11y, QStringLiteral("Cancel"));
    ASSERT_TRUE(waitUntil([&] { return !a11y.find(QStringLiteral("Don't Save")); }));
    EXPECT_EQ(session.x11().viewableWindows("Vantrel"), std::vector<std::uint32_t>{running.window});
    EXPECT_TRUE(showsText(a11y, QStringLiteral("Intro"))) << shown(a11y);

    // Don't Save lets the window go, with exit code 0, and writes nothing.
    session.x11().requestClose(running.window);
    pressWithoutPointer(a11y, QStringLiteral("Don't Save"));
    EXPECT_EQ(running.program.waitForExit(), 0);
    EXPECT_FALSE(QFile::exists(session.schedulesFile()));
    EXPECT_EQ(running.program.standardError().toStdString(), "");
}

const char* const twoSchedules = R"({
    "default": "Weekly review",
    "schedules": [
        {
            "title": "Weekly review",
            "timers": [
                {"name": "Welcome", "minutes": 2, "seconds": 0},
                {"name": "Numbers", "minutes": 10, "seconds": 0},
                {"name": "Roadmap", "minutes": 15, "seconds": 0},
                {"name": "Hiring", "minutes": 5, "seconds": 0},
                {"name": "Risks", "minutes": 10, "seconds": 0},
                {"name": "Wrap-up", "minutes": 3, "seconds": 0}
            ]
        },
        {
            "title": "Daily standup",
            "timers": [
                {"name": "Round the table", "minutes": 12, "seconds": 0},
                {"name": "Blockers", "minutes": 3, "seconds": 0}
            ]
        }
    ]
})";

// The names of the segments stored under `title`.
QStringList storedNames(const QByteArray& text, const QString& title) {
    QStringList names;
    const QJsonArray schedules = QJsonDocument::fromJson(text).object()["schedules"].toArray();
    for (const auto& entry : schedules) {
        const QJsonObject schedule = entry.toObject();
        if (schedule["title"].toString() != title) {
            continue;
        }
        const QJsonArray timers = schedule["timers"].toArray();
        for (const auto& timer : timers) {
            names << timer.toObject()["name"].toString();
        }
    }
    return names;
}

// Load one schedule, then Save with the title the dialog proposes, which is still the other's:
// the program asks before it gives the other stored schedule these segments. No writes nothing;
// Yes replaces them.
TEST(Schedule, ASaveAfterALoadAsksBeforeItReplacesAnotherSchedule) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(twoSchedules));
    Running running(session);
    ASSERT_TRUE(running.shows(QStringLiteral("Roadmap")));
    Accessibility& a11y = running.accessibility;

    // With no window manager to give the keyboard back to the window after a dialog, the menu
    // (which takes the keyboard itself) opens the dialogs, and their buttons are clicked.
    const auto chooseFromMenu = [&](int entry) {
        press(session, a11y, menuButton);
        ASSERT_TRUE(waitUntil([&] { return session.x11().popupShown(); })) << "no menu opened";
        QStringList keys{"key", "--delay", "100"};
        for (int down = 0; down < entry; ++down) {
            keys << QStringLiteral("Down");
        }
        session.xdotool(keys << QStringLiteral("Return"));
    };
    chooseFromMenu(2);
    press(session, a11y, QStringLiteral("Daily standup"));
    ASSERT_TRUE(a11y.waitFor(QStringLiteral("Round the table")).has_value()) << shown(a11y);
    // The load made it the default: the file is written before the save is asked for.
    ASSERT_TRUE(waitUntil(
        [&] { return session.storedSchedules().contains("\"default\": \"Daily standup\""); }));
    const QByteArray loaded = session.storedSchedules();

    const QString question =
        QStringLiteral("Replace the saved schedule \u201cWeekly review\u201d?");
    for (const char* answer : {"No", "Yes"}) {
        chooseFromMenu(3);
        ASSERT_TRUE(a11y.waitFor(titleField, QStringLiteral("text")).has_value()) << shown(a11y);
        // The dialog proposes the title the schedule had before the load.
        press(session, a11y, saveButton, QStringLiteral("push button"));
        ASSERT_TRUE(a11y.waitFor(question).has_value())
            << "the save did not ask; shown are " << shown(a11y);
        EXPECT_EQ(session.storedSchedules(), loaded) << "written before the answer";
        press(session, a11y, QString::fromLatin1(answer), QStringLiteral("push button"));
        ASSERT_TRUE(waitUntil([&] { return !a11y.find(question).has_value(); }));
    }
    ASSERT_TRUE(waitUntil([&] {
        return storedNames(session.storedSchedules(), QStringLiteral("Weekly review")) ==
               QStringList{"Round the table", "Blockers"};
    })) << session.storedSchedules().toStdString();
    EXPECT_EQ(storedNames(session.storedSchedules(), QStringLiteral("Daily standup")),
              (QStringList{"Round the table", "Blockers"}));

    session.x11().requestClose(running.window);
    EXPECT_EQ(running.program.waitForExit(), 0);
}

} // namespace
