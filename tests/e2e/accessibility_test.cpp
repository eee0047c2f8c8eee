#include <QRegularExpression>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

// A segment of five seconds, so that the countdown runs into overtime within the test.
const char* const shortAgenda = R"({
    "default": "Drill",
    "schedules": [
        {
            "title": "Drill",
            "timers": [
                {"name": "Warm-up", "minutes": 0, "seconds": 5},
                {"name": "Main set", "minutes": 10, "seconds": 0}
            ]
        }
    ]
})";

// What a screen reader reads of the control described as `description`, each time it changes,
// until what it reads matches `last`.
QStringList readUntil(Accessibility& a11y, const QString& description,
                      const QRegularExpression& last) {
    QStringList read;
    waitUntil(
        [&] {
            const auto node = a11y.findIf(
                [&](const Accessibility::Node& at) { return a11y.description(at) == description; });
            if (node) {
                const QString now = a11y.name(*node);
                if (read.isEmpty() || read.back() != now) {
                    read << now;
                }
            }
            return !read.isEmpty() && last.match(read.back()).hasMatch();
        },
        20000);
    return read;
}

// The last message the program announced, or nothing.
QString lastAnnouncement(Accessibility& a11y) {
    const auto node = a11y.findIf([&](const Accessibility::Node& at) {
        return a11y.role(at) == QLatin1String("notification");
    });
    return node ? a11y.name(*node) : QString();
}

TEST(ScreenReader, ReadsTheCountdownTheBehindFigureAndTheRunAsTheyChange) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(shortAgenda));
    Program program(session, installedProgram());
    ASSERT_NE(program.waitForWindow(), 0u);
    // The application is announced by its name.
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(a11y.ready());
    ASSERT_TRUE(a11y.waitFor(QStringLiteral("Warm-up")).has_value()) << shown(a11y);

    // The first focus is on a control with a name: the tabs, which a screen reader names after
    // the selected one.
    const auto first = a11y.focused();
    ASSERT_TRUE(first.has_value()) << shown(a11y);
    EXPECT_EQ(a11y.name(*first).toStdString(), "Schedule");
    EXPECT_EQ(a11y.role(*first).toStdString(), "page tab list");

    // Right to the Timer tab, Space to start: all from the keyboard.
    session.xdotool({"key", "Right"});
    ASSERT_TRUE(a11y.waitFor(QStringLiteral("Pause"), QStringLiteral("push button")).has_value())
        << shown(a11y);
    session.xdotool({"key", "space"});
    EXPECT_TRUE(waitUntil([&] { return lastAnnouncement(a11y) == QLatin1String("Started"); }))
        << lastAnnouncement(a11y).toStdString();

    // The countdown read as it runs down past zero, and the behind line once it shows.
    const QStringList countdown = readUntil(a11y, QStringLiteral("Time left in the segment"),
                                            QRegularExpression(QStringLiteral("^-00:0\\d$")));
    ASSERT_GE(countdown.size(), 2) << countdown.join(", ").toStdString();
    EXPECT_TRUE(countdown.back().startsWith(QStringLiteral("-00:0")))
        << countdown.join(", ").toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^00:0[0-5]$")).match(countdown.front()).hasMatch())
        << countdown.join(", ").toStdString();
    const QStringList behind = readUntil(a11y, QStringLiteral("Behind schedule"),
                                         QRegularExpression(QStringLiteral("^00:0\\d behind$")));
    ASSERT_FALSE(behind.isEmpty());
    EXPECT_TRUE(behind.back().endsWith(QStringLiteral(" behind")))
        << behind.join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return lastAnnouncement(a11y) == QLatin1String("Overtime: Warm-up");
    })) << lastAnnouncement(a11y).toStdString();
    const auto bar = a11y.find(QStringLiteral("Part of the segment left"));
    ASSERT_TRUE(bar.has_value()) << shown(a11y);
    EXPECT_EQ(a11y.description(*bar).toStdString(), "Overtime");

    session.xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] {
        return lastAnnouncement(a11y) == QLatin1String("Segment 2 of 2: Main set");
    })) << lastAnnouncement(a11y).toStdString();
    EXPECT_TRUE(waitUntil([&] { return a11y.find(QStringLiteral("Main set")).has_value(); }));

    // F10 opens the menu; the arrows and Enter choose "Save Schedule" in it.
    session.xdotool({"key", "F10"});
    session.xdotool({"key", "--delay", "100", "Down", "Down", "Return"});
    EXPECT_TRUE(a11y.waitFor(QStringLiteral("Schedule title"), QStringLiteral("text")).has_value())
        << shown(a11y);
}

// The names of the list items of `list`, in order, each checked to stand at its own position.
QStringList listItems(Accessibility& a11y, const Accessibility::Node& list) {
    QStringList names;
    const QList<Accessibility::Node> items = a11y.children(list);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (a11y.role(items[i]) == QLatin1String("list item") &&
            a11y.indexInParent(items[i]) == i) {
            names << a11y.name(items[i]);
        }
    }
    return names;
}

TEST(ScreenReader, ReadsTheListsAsListsAndWhereAMovedRowWent) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(shortAgenda));
    Program program(session, installedProgram());
    ASSERT_NE(program.waitForWindow(), 0u);
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(a11y.ready());

    const auto list = a11y.waitFor(QStringLiteral("Schedule"), QStringLiteral("list"));
    ASSERT_TRUE(list.has_value()) << shown(a11y);
    ASSERT_TRUE(waitUntil([&] { return listItems(a11y, *list).size() == 2; }));
    EXPECT_EQ(listItems(a11y, *list), (QStringList{"Warm-up", "Main set"}));

    // From the tabs to the list with Tab; Alt+Down moves the first row one down and says where.
    session.xdotool({"key", "Tab"});
    session.xdotool({"key", "alt+Down"});
    EXPECT_TRUE(waitUntil([&] {
        return lastAnnouncement(a11y) == QLatin1String("Warm-up moved to position 2 of 2");
    })) << lastAnnouncement(a11y).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return listItems(a11y, *list) == QStringList{"Main set", "Warm-up"};
    })) << listItems(a11y, *list).join(", ").toStdString();

    // The Summary list is a list too.
    session.xdotool({"key", "shift+Tab", "Right", "Right", "Tab"});
    const auto summary =
        a11y.waitFor(QStringLiteral("Time spent per segment"), QStringLiteral("list"));
    ASSERT_TRUE(summary.has_value()) << shown(a11y);
    // Its rows read the name, then the time spent.
    EXPECT_TRUE(waitUntil([&] {
        const QStringList rows = listItems(a11y, *summary);
        return rows.size() == 2 && rows[0].startsWith(QStringLiteral("Main set")) &&
               rows[1].startsWith(QStringLiteral("Warm-up"));
    })) << listItems(a11y, *summary).join(" | ").toStdString();
}

} // namespace
