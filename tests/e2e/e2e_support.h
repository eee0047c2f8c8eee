#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "x11_probe.h"

// What the file at `path` holds; empty when it cannot be read.
QByteArray contentsOf(const QString& path);

// Schedules files the tests start from. "Talk": "Welcome" 5:00 and "Questions" 10:00.
extern const char* const talkWithTwoSegments;
// "Week": "Intro" 5:30, in the very bytes the program writes for it.
extern const char* const weekWithIntro;

// Runs the Qt event loop until `done` holds or `milliseconds` have passed; returns `done()`.
// The time is only a limit for a fault: generous, as the machine may be busy.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 30000);

// A private world for one run of the program: a home folder and per-user folders in a temporary
// folder (no test touches the data of the user running it), a virtual screen of its own, and on
// request a session bus with the accessibility bus behind it.
class TestSession final {
public:
    explicit TestSession(bool withSessionBus = false);
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    const QString& display() const { return _display; }
    const QString& sessionBusAddress() const { return _busAddress; }
    QString home() const { return _home.path(); }
    // Where the program keeps its schedules.
    QString schedulesFile() const;
    // Puts `text` in the schedules file, with the folders above it; false when it cannot.
    [[nodiscard]] bool storeSchedules(const QByteArray& text) const;
    // What the schedules file holds now; empty when there is none.
    QByteArray storedSchedules() const;
    QProcessEnvironment environment() const;
    X11Probe& x11() { return *_x11; }

    // Ends the virtual screen under whatever runs on it, as the end of a session or a remote
    // display that drops does; the probe is of no use after it.
    void endDisplay();
    // Runs xdotool on this session's screen and waits for it.
    void xdotool(const QStringList& arguments);
    // Starts twm on this session's screen and waits until it manages the screen, so that a
    // window mapped afterwards is framed; false when there is no twm to run.
    bool startWindowManager();

private:
    QTemporaryDir _home;
    QProcess _xvfb;
    QProcess _bus;
    QProcess _windowManager;
    QString _display;
    QString _busAddress;
    std::unique_ptr<X11Probe> _x11;
};

// The installed program, started in a session.
class Program final {
public:
    Program(TestSession& session, const QString& executable, const QStringList& arguments = {},
            const QProcessEnvironment& extraEnvironment = {});
    ~Program();

    // The exit code, or nothing when it has not ended within the time.
    std::optional<int> waitForExit(int milliseconds = 30000);
    QByteArray standardOutput();
    QByteArray standardError();
    qint64 processId() const { return _process.processId(); }
    // The program's one top-level window once it is mapped, or 0 if none appears in time.
    std::uint32_t waitForWindow(const std::string& title = "Vantrel", int milliseconds = 30000);

private:
    TestSession& _session;
    QProcess _process;
};

// The address of the accessibility bus behind the session's bus, or empty when there is none.
QString accessibilityBusAddress(const TestSession& session);

// Finds the program's controls through the accessibility bus, by their accessible names, as a
// screen reader would, and tells where they are on the screen.
class Accessibility final {
public:
    struct Node {
        QString service;
        QString path;
    };

    // Waits for the application named `applicationName` to appear on the accessibility bus.
    Accessibility(const TestSession& session, const QString& applicationName);
    ~Accessibility();

    bool ready() const { return _application.has_value(); }
    // The first control shown on screen named `wanted` (and of `wantedRole`, e.g. "push button",
    // "text", "page tab", "menu item", "dialog", when given), in a depth-first walk.
    std::optional<Node> find(const QString& wanted, const QString& wantedRole = {});
    // Waits until `find` succeeds.
    std::optional<Node> waitFor(const QString& wanted, const QString& wantedRole = {},
                                int milliseconds = 30000);
    // The first control shown on screen for which `wanted` holds, in a depth-first walk.
    std::optional<Node> findIf(const std::function<bool(const Node&)>& wanted);
    // The control that has the keyboard focus, or nothing.
    std::optional<Node> focused();
    QRect extents(const Node& node);
    // Runs the control's first action (a button's "Press"), as a screen reader does: no pointer
    // moves and no key is pressed.
    bool doAction(const Node& node);
    // The extents once the control has stopped moving (sheets and tabs slide in).
    QRect settledExtents(const Node& node);
    QString name(const Node& node);
    QString description(const Node& node);
    QString role(const Node& node);
    // The controls inside `node`, in order.
    QList<Node> children(const Node& node);
    // The position of `node` among its parent's children, from 0; -1 when unknown.
    int indexInParent(const Node& node);
    bool showing(const Node& node);
    bool hasFocus(const Node& node);
    // Every name shown, for messages when a look-up fails.
    QStringList shownNames();

private:
    std::optional<Node> findBelow(const Node& node, const std::function<bool(const Node&)>& wanted,
                                  int depth);
    QString property(const Node& node, const QString& name);
    bool hasState(const Node& node, int state);
    void collectNames(const Node& node, QStringList& names, int depth);

    QString _connectionName;
    std::optional<QDBusConnection> _bus;
    std::optional<Node> _application;
};

// Every name the program shows, for a message when a look-up fails.
std::string shown(Accessibility& accessibility);

// Clicks the middle of a control.
void click(TestSession& session, const QRect& extents);
