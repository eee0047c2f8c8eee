/*
 * Builds a private X screen, home folder and optional session bus, runs the program in them, and
 * reads and works its controls over the accessibility bus. A TestSession starts the helper
 * processes one after another, and its environment() is what ties each later process to that
 * screen, home and bus. Program keeps a reference to its session, so the session must outlive it.
 * Accessibility finds the application once, in its constructor, and then asks the bus afresh for
 * each look-up, so nothing it reports is cached. Waits for a condition go through waitUntil(),
 * which keeps the test's own event loop turning.
 */
#include "e2e_support.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// The registry's root object has the running applications as its children; the search for the
// program starts there.
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
// Milliseconds that a single blocking call may take.
constexpr int callTimeout = 10000;
// States of the accessibility bus's state set: has the keyboard focus; on screen now.
constexpr int stateFocused = 12;
constexpr int stateShowing = 25;

// The first line a helper process writes on its standard output.
QString firstLine(QProcess& process, const char* what) {
    // The wait is cut into slices of 100 ms, so that a helper that dies is noticed long before the
    // 30 seconds are over.
    const QDeadlineTimer deadline(30000);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        // A false result alone may just mean that the slice passed without output; only together
        // with a stopped process is there nothing more to wait for.
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning) {
            break;
        }
    }
    // Asked again after the loop, so a line written just before the process ended still counts.
    if (!process.canReadLine()) {
        throw std::runtime_error(std::string("no answer from ") + what);
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Asks the process to end, and kills it if it is still there after 3 seconds. A process that is
// not running is left alone, so endDisplay() followed by the destructor stops Xvfb just once.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

const char* const talkWithTwoSegments = R"({
    "default": "Talk",
    "schedules": [
        {
            "title": "Talk",
            "timers": [
                {"name": "Welcome", "minutes": 5, "seconds": 0},
                {"name": "Questions", "minutes": 10, "seconds": 0}
            ]
        }
    ]
})";

const char* const weekWithIntro = R"({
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

// An empty file and an unreadable one give the same result.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The condition is tested before the clock, so one that already holds returns at once, even with a
// limit of 0. `done` is called many times and may block, in which case the wait can outlast its
// limit.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            // One last look, since the condition may have come true after the test at the top of
            // the loop.
            return done();
        }
        // Lets D-Bus handlers living in the test process run; without it a condition that depends
        // on them would not come true.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(10);
    }
    return true;
}

// The order matters: the folders come first because environment() points into them, then the
// screen, then the probe that connects to it, then the bus, whose environment names the screen. A
// helper that gives no answer ends the construction with an exception.
TestSession::TestSession(bool withSessionBus) {
    if (!_home.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
    for (const char* folder : {"data", "config", "cache", "runtime"}) {
        QDir(_home.path()).mkpath(QString::fromLatin1(folder));
    }
    // The XDG base directory rules want the runtime folder open to its owner alone.
    QFile::setPermissions(_home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A screen of its own on the first free display; "-retro" draws the classic stipple, so a
    // window's pixels that nobody painted stand out.
    _xvfb.setStandardErrorFile(QProcess::nullDevice());
    // With "-displayfd 1" the server picks a free display number and writes it to its standard
    // output; "-noreset" keeps it from resetting when its last client leaves.
    _xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp", "-retro", "-noreset"});
    // An answer of "99" becomes ":99". The number is written once the server takes connections, so
    // the probe can connect right away.
    _display = QStringLiteral(":") + firstLine(_xvfb, "Xvfb");
    _x11 = std::make_unique<X11Probe>(_display.toStdString());

    if (withSessionBus) {
        // _busAddress is still empty here, so this copy has no bus address, but it does carry the
        // private screen and home on to the services that the daemon starts.
        QProcessEnvironment environment = this->environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        _bus.setProcessEnvironment(environment);
        _bus.setStandardErrorFile(QProcess::nullDevice());
        // "--nofork" keeps the daemon a direct child, so that stop() reaches it; its address
        // arrives as the first line of output.
        _bus.start(QStringLiteral("dbus-daemon"),
                   {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        _busAddress = firstLine(_bus, "dbus-daemon");
    }
}

// Stops the users of the screen before the screen itself. The probe is let go while its server
// still runs, unless endDisplay() has already ended it.
TestSession::~TestSession() {
    stop(_windowManager);
    stop(_bus);
    _x11.reset();
    stop(_xvfb);
}

void TestSession::endDisplay() {
    stop(_xvfb);
}

QString TestSession::schedulesFile() const {
    return _home.filePath(QStringLiteral("data/Brellix/vantrel/Schedules.json"));
}

// Each step runs only if the one before succeeded: folders, opening (which empties an old file),
// the whole text written, and the flush, which brings out errors that buffering would hide until
// the file closes.
bool TestSession::storeSchedules(const QByteArray& text) const {
    const QString path = schedulesFile();
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size() && file.flush();
}

QByteArray TestSession::storedSchedules() const {
    return contentsOf(schedulesFile());
}

// Starts from the caller's environment, so that things like PATH stay, then takes out what could
// lead to the user's own desktop and puts in the private places. It is built anew on each call, so
// it has the bus address only once the daemon has given one.
QProcessEnvironment TestSession::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These would bring in the user's bus, Wayland display, theme or scaling, and with them other
    // looks and sizes.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
                             "XDG_SESSION_TYPE", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE",
                             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), _display);
    environment.insert(QStringLiteral("HOME"), _home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), _home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), _home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), _home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       _home.filePath(QStringLiteral("runtime")));
    // Without a bus the address stays removed rather than set to nothing. With one, the switch
    // makes Qt publish its controls even though no screen reader is running.
    if (!_busAddress.isEmpty()) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _busAddress);
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    }
    return environment;
}

void TestSession::xdotool(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    // waitForFinished() is also false for a process that could not start, so a missing xdotool
    // throws here too.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        throw std::runtime_error("xdotool " + arguments.join(' ').toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
    }
}

// False is kept for a twm that cannot be started, so that a test can tell this apart; one that
// starts but does not take the screen throws.
bool TestSession::startWindowManager() {
    _windowManager.setProcessEnvironment(environment());
    _windowManager.setStandardErrorFile(QProcess::nullDevice());
    _windowManager.start(QStringLiteral("twm"), {});
    if (!_windowManager.waitForStarted(10000)) {
        return false;
    }
    // The process runs before it has taken the screen: a window mapped in between is never
    // framed.
    if (!waitUntil([&] {
            // Also ends the wait when twm has exited; the second question after the wait tells the
            // two outcomes apart.
            return _x11->windowManagerRunning() || _windowManager.state() == QProcess::NotRunning;
        }) ||
        !_x11->windowManagerRunning()) {
        throw std::runtime_error("twm did not take the screen");
    }
    return true;
}

Program::Program(TestSession& session, const QString& executable, const QStringList& arguments,
                 const QProcessEnvironment& extraEnvironment)
    : _session(session) {
    QProcessEnvironment environment = session.environment();
    // Put in last, so a name given here replaces the session's value, as a test does for
    // ASAN_OPTIONS.
    environment.insert(extraEnvironment);
    _process.setProcessEnvironment(environment);
    _process.setWorkingDirectory(session.home());
    _process.start(executable, arguments);
    if (!_process.waitForStarted(10000)) {
        throw std::runtime_error("cannot start " + executable.toStdString());
    }
}

Program::~Program() {
    stop(_process);
}

std::optional<int> Program::waitForExit(int milliseconds) {
    // Nothing is returned for a timeout and also for an end by a signal. waitForFinished() is
    // false as well once QProcess has already noticed the end, so ask once, directly after causing
    // it.
    if (!_process.waitForFinished(milliseconds) || _process.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return _process.exitCode();
}

QByteArray Program::standardOutput() {
    return _process.readAllStandardOutput();
}

// Reading takes the text out of the buffer: a second call returns only what has arrived since.
QByteArray Program::standardError() {
    return _process.readAllStandardError();
}

// Gives up early with 0 when the process has ended, instead of sitting out the whole limit.
std::uint32_t Program::waitForWindow(const std::string& title, int milliseconds) {
    std::uint32_t window = 0;
    waitUntil(
        [&] {
            const auto windows = _session.x11().viewableWindows(title);
            window = windows.empty() ? 0 : windows.front();
            return window != 0 || _process.state() == QProcess::NotRunning;
        },
        milliseconds);
    return window;
}

QString accessibilityBusAddress(const TestSession& session) {
    // The display number keeps the connection name apart from those of other sessions in the same
    // test process.
    const QString connectionName = QStringLiteral("a11y-address-") + session.display();
    QString address;
    {
        // The inner block destroys the connection object and the reply before the connection is
        // closed by name below.
        QDBusConnection sessionBus =
            QDBusConnection::connectToBus(session.sessionBusAddress(), connectionName);
        const QDBusMessage reply =
            sessionBus.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                           "org.a11y.Bus", "GetAddress"),
                            QDBus::Block, callTimeout);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            address = reply.arguments().at(0).toString();
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return address;
}

// Does not throw when there is no accessibility bus or the application does not turn up: ready()
// is then false, and the look-ups find nothing.
Accessibility::Accessibility(const TestSession& session, const QString& applicationName)
    : _connectionName(QStringLiteral("a11y-") + session.display()) {
    const QString address = accessibilityBusAddress(session);
    if (address.isEmpty()) {
        return;
    }
    _bus = QDBusConnection::connectToBus(address, _connectionName);
    // The list is fetched again on each round, as the program registers itself some time after its
    // start.
    waitUntil([&] {
        for (const Node& application : children(Node{registryService, rootPath})) {
            if (name(application) == applicationName) {
                _application = application;
                return true;
            }
        }
        return false;
    });
}

Accessibility::~Accessibility() {
    // The held connection object goes first, so that closing by name is not left with a user.
    _bus.reset();
    QDBusConnection::disconnectFromBus(_connectionName);
}

// A failed call, for example on a control that has just gone, looks the same as a control without
// children, so a tree walk simply goes on.
QList<Accessibility::Node> Accessibility::children(const Node& node) {
    QList<Node> result;
    if (!_bus) {
        return result;
    }
    const QDBusMessage reply =
        _bus->call(QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                                  QStringLiteral("GetChildren")),
                   QDBus::Block, callTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return result;
    }
    // The reply is an array of pairs, service name and object path. QtDBus has no ready type for
    // it and leaves it as a QDBusArgument, which must be read in exactly this nesting.
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        result.append(Node{service, path.path()});
    }
    list.endArray();
    return result;
}

QString Accessibility::name(const Node& node) {
    return property(node, QStringLiteral("Name"));
}

QString Accessibility::description(const Node& node) {
    return property(node, QStringLiteral("Description"));
}

// Needs a connected _bus, which holds for a node that came from children(). An error reply gives
// an empty text.
QString Accessibility::property(const Node& node, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << accessibleInterface << name;
    const QDBusMessage reply = _bus->call(get, QDBus::Block, callTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    // Get wraps its result in a D-Bus variant, so there are two layers to take off before the
    // text.
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString();
}

QString Accessibility::role(const Node& node) {
    const QDBusMessage reply =
        _bus->call(QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                                  QStringLiteral("GetRoleName")),
                   QDBus::Block, callTimeout);
    return reply.arguments().isEmpty() ? QString() : reply.arguments().at(0).toString();
}

int Accessibility::indexInParent(const Node& node) {
    const QDBusMessage reply =
        _bus->call(QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                                  QStringLiteral("GetIndexInParent")),
                   QDBus::Block, callTimeout);
    return reply.arguments().isEmpty() ? -1 : reply.arguments().at(0).toInt();
}

bool Accessibility::showing(const Node& node) {
    return hasState(node, stateShowing);
}

bool Accessibility::hasFocus(const Node& node) {
    return hasState(node, stateFocused);
}

// The state set comes as 32-bit words, and only the first is read, so `state` must lie between 0
// and 31. For focus the mask is 1 << 12, which is 4096.
bool Accessibility::hasState(const Node& node, int state) {
    const QDBusMessage reply =
        _bus->call(QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                                  QStringLiteral("GetState")),
                   QDBus::Block, callTimeout);
    if (reply.arguments().isEmpty()) {
        return false;
    }
    QList<uint> words;
    const QVariant value = reply.arguments().at(0);
    // The array may arrive still packed or already as a list, depending on what QtDBus knows about
    // the type; both are taken.
    if (value.canConvert<QDBusArgument>()) {
        value.value<QDBusArgument>() >> words;
    } else {
        words = value.value<QList<uint>>();
    }
    return !words.isEmpty() && (words.at(0) & (1U << state)) != 0;
}

QRect Accessibility::extents(const Node& node) {
    QDBusMessage get = QDBusMessage::createMethodCall(node.service, node.path,
                                                      QStringLiteral("org.a11y.atspi.Component"),
                                                      QStringLiteral("GetExtents"));
    // Positions relative to the screen, not the window, are what click() needs for the pointer.
    get << uint(0); // screen coordinates
    const QDBusMessage reply = _bus->call(get, QDBus::Block, callTimeout);
    if (reply.arguments().isEmpty()) {
        return {};
    }
    int x = 0, y = 0, width = 0, height = 0;
    const QDBusArgument box = reply.arguments().at(0).value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

bool Accessibility::doAction(const Node& node) {
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path,
                                                       QStringLiteral("org.a11y.atspi.Action"),
                                                       QStringLiteral("DoAction"));
    call << 0;
    const QDBusMessage reply = _bus->call(call, QDBus::Block, callTimeout);
    // True only says that the control accepted the action; its effect may come later and has to be
    // waited for.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().at(0).toBool();
}

// Takes two equal readings 100 ms apart as rest. With x at 300, 120, 40 and 40 it returns the last
// after three pauses; a control still moving after 3 seconds gives its latest reading.
QRect Accessibility::settledExtents(const Node& node) {
    QRect last = extents(node);
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QThread::msleep(100);
        const QRect now = extents(node);
        if (now == last) {
            break;
        }
        last = now;
    }
    return last;
}

std::optional<Accessibility::Node> Accessibility::find(const QString& wanted,
                                                       const QString& wantedRole) {
    return findIf([&](const Node& node) {
        // The role is asked only for a control whose name fits, which saves a bus call for all the
        // others.
        return name(node) == wanted && (wantedRole.isEmpty() || role(node) == wantedRole);
    });
}

std::optional<Accessibility::Node>
Accessibility::findIf(const std::function<bool(const Node&)>& wanted) {
    if (!_application) {
        return std::nullopt;
    }
    // The walk starts below the application, so the application node itself is never a result.
    return findBelow(*_application, wanted, 0);
}

std::optional<Accessibility::Node> Accessibility::focused() {
    return findIf([this](const Node& node) { return hasFocus(node); });
}

std::optional<Accessibility::Node>
Accessibility::findBelow(const Node& node, const std::function<bool(const Node&)>& wanted,
                         int depth) {
    // Bounds the recursion, should the tree be very deep or lead back into itself.
    if (depth > 40) {
        return std::nullopt;
    }
    for (const Node& child : children(node)) {
        // The visibility call is made only for a match. A hidden match is passed over, but the
        // controls below it are still searched.
        if (wanted(child) && showing(child)) {
            return child;
        }
        // The child itself was tested first, so an outer control wins over a match inside it, and
        // an earlier branch over a later one.
        if (auto found = findBelow(child, wanted, depth + 1)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<Accessibility::Node>
Accessibility::waitFor(const QString& wanted, const QString& wantedRole, int milliseconds) {
    std::optional<Node> node;
    // Each round walks the whole tree again and stores its result, so after the wait `node` holds
    // the last answer, empty on a timeout.
    waitUntil([&] { return (node = find(wanted, wantedRole)).has_value(); }, milliseconds);
    return node;
}

QStringList Accessibility::shownNames() {
    QStringList names;
    if (_application) {
        collectNames(*_application, names, 0);
    }
    return names;
}

void Accessibility::collectNames(const Node& node, QStringList& names, int depth) {
    if (depth > 40) {
        return;
    }
    for (const Node& child : children(node)) {
        // A hidden control adds no name, yet the walk goes on below it, just as findBelow() does.
        // A shown button "Start" would be listed as "Start (push button)".
        if (showing(child)) {
            names << QStringLiteral("%1 (%2)").arg(name(child), role(child));
        }
        collectNames(child, names, depth + 1);
    }
}

std::string shown(Accessibility& accessibility) {
    return accessibility.shownNames().join(QStringLiteral(", ")).toStdString();
}

// Expects screen coordinates, as extents() gives them. A box at x 100 with width 50 covers 100 to
// 149, so the click lands at 124.
void click(TestSession& session, const QRect& extents) {
    const QPoint centre = extents.center();
    // "--sync" waits for the pointer to arrive before the button is pressed; otherwise the click
    // could land at the old place.
    session.xdotool({"mousemove", "--sync", QString::number(centre.x()),
                     QString::number(centre.y()), "click", "1"});
}
