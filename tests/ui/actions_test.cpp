#include "actions.h"

#include <cstdint>
#include <memory>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include "manual_clock.h"
#include "schedule.h"

using namespace std::chrono_literals;

class ActionsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void advanceAction_data();
    void advanceAction();
    void startStopAction();
    void actionsWorkOnTheScheduleLiveWhenTheyRun();
    void addTimerActionOnlyOnTheScheduleTab_data();
    void addTimerActionOnlyOnTheScheduleTab();

    void nearestActionInReachHandlesTheIntent();
    void buttonIsEnabledExactlyWhileAnActionIsInReach();

    void keyBindings_data();
    void keyBindings();
    void bindingsFireOnEveryAutoRepeat();
    void anotherKeyHeldKeepsABindingFromFiring();
    void keysDownFollowThePhysicalKeys_data();
    void keysDownFollowThePhysicalKeys();
    void keysHeldBackByTheAccessibilityBridgeComeUp_data();
    void keysHeldBackByTheAccessibilityBridgeComeUp();
    void aKeyWhoseReleaseWentAstrayHoldsNothingBack();
    void bindingsWorkWhereverTheFocusIsInTheScope();
    void focusedButtonTakesSpaceAndEnter();
    void textFieldKeepsSpaceAndEnter();
    void nothingFiresWhileAModalDialogIsOpen();
    void nothingFiresWithTheFocusOutsideTheScope();
    void keysDriveTheSchedule();
};

namespace {

// Counts the intents that reach it.
template <class IntentType> struct Counting {
    using Intent = IntentType;
    // Points outside the object, so a const invoke can still count and the tally stays readable
    // after the temporary passed to install is gone.
    int* count;
    void invoke(const Intent&) const { ++*count; }
};

struct Counts {
    int add = 0;
    int startStop = 0;
    int advance = 0;
};

// The scope's actions keep pointers into counts, so counts must stay alive for as long as they can
// be invoked.
void installCounting(QWidget* scope, Counts& counts) {
    ActionScope* actions = ActionScope::of(scope);
    actions->install(Counting<AddTimerIntent>{&counts.add});
    actions->install(Counting<StartStopTimerIntent>{&counts.startStop});
    actions->install(Counting<AdvanceTimerIntent>{&counts.advance});
}

// A window holding the scope with a button and a text field inside, and a panel beside the
// scope that is not part of it (as the bottom sheet is not).
struct KeyFixture {
    QWidget window;
    QWidget* scope = new QWidget(&window);
    QPushButton* inside = new QPushButton(QStringLiteral("Inside"), scope);
    QWidget* plain = new QWidget(scope);
    QLineEdit* field = new QLineEdit(scope);
    QWidget* outside = new QWidget(&window);
    QPushButton* outsideButton = new QPushButton(QStringLiteral("Outside"), outside);
    Counts counts;

    KeyFixture() {
        auto* scopeLayout = new QVBoxLayout(scope);
        scopeLayout->addWidget(inside);
        scopeLayout->addWidget(field);
        scopeLayout->addWidget(plain);
        plain->setFocusPolicy(Qt::StrongFocus);
        makePageButton(inside);
        auto* outsideLayout = new QVBoxLayout(outside);
        outsideLayout->addWidget(outsideButton);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(scope);
        layout->addWidget(outside);
        scope->setFocusPolicy(Qt::StrongFocus);
        new TimerKeyBindings(scope);
    }

    // Call this before sending keys, since they go to whichever widget has the focus. It reports
    // failure as a bool because QVERIFY only returns from the function it stands in, so the check
    // has to be made in the test itself.
    bool show() {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            return false;
        }
        scope->setFocus();
        return scope->hasFocus();
    }
};

// Sends a key the way the keyboard does: to the widget that has the focus.
void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The focus widget is looked up for every key, so a test can move the focus between two
    // clicks.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// One key event. From the keyboard it is spontaneous, as the window system delivers it; sent by
// code it is not, and a key press sent by code brings the shortcut override that Qt sends first.
struct Stroke {
    QEvent::Type type = QEvent::KeyPress;
    bool fromKeyboard = true;
    int key = 0;
    quint32 scanCode = 0;
    quint32 virtualKey = 0;
    bool autoRepeat = false;
};

void send(QWidget* to, const Stroke& stroke) {
    QKeyEvent event(stroke.type, stroke.key, Qt::NoModifier, stroke.scanCode, stroke.virtualKey, 0,
                    QString(), stroke.autoRepeat);
    if (stroke.fromKeyboard) {
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(to, &event);
    } else {
        QCoreApplication::sendEvent(to, &event);
    }
}

// A key going down as the keyboard sends it: the shortcut override, then the key press.
void pressOnKeyboard(QWidget* to, int key, quint32 scanCode, quint32 virtualKey = 0) {
    send(to, {QEvent::ShortcutOverride, true, key, scanCode, virtualKey});
    send(to, {QEvent::KeyPress, true, key, scanCode, virtualKey});
}

void releaseOnKeyboard(QWidget* to, int key, quint32 scanCode, quint32 virtualKey = 0) {
    send(to, {QEvent::KeyRelease, true, key, scanCode, virtualKey});
}

// Holds key presses and releases back as the accessibility bridge does while a screen reader
// listens: it takes each one that comes from the keyboard, before the widgets see it, and sends a
// copy once the screen reader has answered (here: posted for the next turn of the event loop),
// except the keys the screen reader keeps for itself. Installed after the bindings, it sees the
// keys first, as the bridge does once a screen reader starts listening.
class HoldingBridge final : public QObject {
public:
    explicit HoldingBridge(QList<int> kept)
        : _kept(std::move(kept)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Key events held back so far, copies sent or not.
    int held = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !event->spontaneous()) {
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        ++held;
        if (!_kept.contains(key.key())) {
            QCoreApplication::postEvent(
                watched, new QKeyEvent(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                       key.isAutoRepeat(), key.count()));
        }
        return true;
    }

private:
    QList<int> _kept;
};

} // namespace

Q_DECLARE_METATYPE(QList<Stroke>)

void ActionsTest::advanceAction_data() {
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("removedFromEnd");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<int>("indexAfter");

    QTest::addRow("stopped: starts without advancing") << 3 << false << 0 << 0 << true << 0;
    QTest::addRow("stopped on the last: starts there") << 3 << false << 2 << 0 << true << 2;
    QTest::addRow("running on the first of three") << 3 << true << 0 << 0 << true << 1;
    QTest::addRow("running on the second of three") << 3 << true << 1 << 0 << true << 2;
    QTest::addRow("running on the last: pauses") << 3 << true << 2 << 0 << false << 2;
    QTest::addRow("running and empty: pauses") << 0 << true << 0 << 0 << false << 0;
    // Three segments are walked to index 2 and the last is then removed, leaving two. The index
    // still reads 2, past the end, and advancing must pause without moving it.
    QTest::addRow("running past the end: pauses") << 3 << true << 2 << 1 << false << 2;
}

void ActionsTest::advanceAction() {
    QFETCH(int, segments);
    QFETCH(bool, running);
    QFETCH(int, index);
    QFETCH(int, removedFromEnd);
    QFETCH(bool, runningAfter);
    QFETCH(int, indexAfter);

    ManualClock clock;
    Schedule schedule(clock);
    for (int i = 0; i < segments; ++i) {
        schedule.append(std::make_shared<Timer>("Segment", 1, 0, clock));
    }
    // Walk a running schedule to `index`, as the user would.
    schedule.start();
    // Each advance of a running schedule moves one segment on, so the rows keep the index below
    // the number of segments; one more advance on the last would pause instead.
    for (int i = 0; i < index; ++i) {
        schedule.advance();
    }
    // Removal has to follow the walk: with the segment already gone, the index could not get past
    // the end.
    for (int i = 0; i < removedFromEnd; ++i) {
        schedule.remove(std::int64_t(schedule.timers().size()) - 1);
    }
    // Pausing comes last because the walk needs a running schedule, and a pause keeps the index
    // reached.
    if (!running) {
        schedule.pause();
    }
    // Remembered so that the check at the end can tell whether the schedule moved off this
    // segment. It is null when the index has no segment, as in the empty and past-the-end rows.
    const TimerPtr before = schedule.currentSegment();

    AdvanceTimerAction(schedule).invoke(AdvanceTimerIntent{});
    QCOMPARE(schedule.running(), runningAfter);
    QCOMPARE(schedule.currentIndex(), indexAfter);
    // Exactly the current segment counts while the schedule runs.
    for (const TimerPtr& timer : schedule.timers()) {
        QCOMPARE(timer->isRunning(), runningAfter && timer == schedule.currentSegment());
    }
    if (before && before != schedule.currentSegment()) {
        QVERIFY(!before->isRunning());
    }
}

void ActionsTest::startStopAction() {
    ManualClock clock;
    Schedule schedule(clock);
    // The segment shares the schedule's clock, so one advance of the clock is seen by both.
    auto segment = std::make_shared<Timer>("Talk", 5, 0, clock);
    schedule.append(segment);
    const StartStopTimerAction action(schedule);

    action.invoke(StartStopTimerIntent{});
    QVERIFY(schedule.running());
    QVERIFY(segment->isRunning());
    clock.advance(3s);

    action.invoke(StartStopTimerIntent{});
    QVERIFY(!schedule.running());
    QVERIFY(!segment->isRunning());
    // Only the three seconds between the two invocations count, and pausing keeps the reading and
    // the place.
    QCOMPARE(segment->elapsed(), Duration{3s});
    QCOMPARE(schedule.currentIndex(), 0);
}

void ActionsTest::actionsWorkOnTheScheduleLiveWhenTheyRun() {
    ManualClock clock;
    Schedule first(clock);
    Schedule second(clock);
    // The source captures this pointer by reference, so changing it later redirects actions that
    // already exist.
    Schedule* live = &first;
    const ScheduleSource source = [&live]() -> Schedule& {
        return *live;
    };
    const StartStopTimerAction startStop(source);
    const AdvanceTimerAction advance(source);

    // Both actions were built while the first schedule was live. An action that looked up its
    // schedule on construction would start the first one here.
    live = &second;
    startStop.invoke(StartStopTimerIntent{});
    QVERIFY(second.running());
    // The second schedule is running but has no segments, so advancing pauses it. That makes the
    // effect visible without adding timers.
    advance.invoke(AdvanceTimerIntent{});
    QVERIFY(!second.running());
    QVERIFY(!first.running());
}

void ActionsTest::addTimerActionOnlyOnTheScheduleTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("opened");
    QTest::addRow("Schedule tab") << scheduleTab << 1;
    QTest::addRow("Timer tab") << timerTab << 0;
    QTest::addRow("Summary tab") << summaryTab << 0;
}

void ActionsTest::addTimerActionOnlyOnTheScheduleTab() {
    QFETCH(int, tab);
    QFETCH(int, opened);
    int editors = 0;
    // The action gets callbacks rather than values: one tells it the current tab, the other stands
    // in for opening the editor and counts its calls.
    const AddTimerAction action([tab] { return tab; }, [&editors] { ++editors; });
    action.invoke(AddTimerIntent{});
    QCOMPARE(editors, opened);
}

void ActionsTest::nearestActionInReachHandlesTheIntent() {
    QWidget outer;
    auto* inner = new QWidget(&outer);
    auto* leaf = new QWidget(inner);
    Counts outerCounts;
    Counts innerCounts;
    installCounting(&outer, outerCounts);
    // The inner scope handles only the advance intent, while the outer one handles all three, so
    // the lookup can be seen to work per intent type.
    ActionScope::of(inner)->install(Counting<AdvanceTimerIntent>{&innerCounts.advance});

    QVERIFY(invokeAction(leaf, AdvanceTimerIntent{}));
    // The inner scope has no action for this intent, so the search must go on to the outer scope
    // instead of stopping at the nearest one.
    QVERIFY(invokeAction(leaf, StartStopTimerIntent{}));
    QCOMPARE(innerCounts.advance, 1);
    QCOMPARE(outerCounts.advance, 0);
    QCOMPARE(outerCounts.startStop, 1);

    // Removing the inner action uncovers the outer one for the same intent; its count goes from 0
    // to 1.
    ActionScope::of(inner)->remove<AdvanceTimerIntent>();
    QVERIFY(invokeAction(leaf, AdvanceTimerIntent{}));
    QCOMPARE(outerCounts.advance, 1);

    QWidget stranger;
    // With no scope on the widget or above it, nothing runs and the call returns false.
    QVERIFY(!invokeAction(&stranger, AdvanceTimerIntent{}));
    // Asking twice must give the same scope. Tests here call of() again on one widget to install
    // or remove further actions and would lose the earlier ones otherwise.
    QCOMPARE(ActionScope::of(&outer), ActionScope::of(&outer));
}

void ActionsTest::buttonIsEnabledExactlyWhileAnActionIsInReach() {
    QWidget home;
    QWidget elsewhere;
    auto* panel = new QWidget(&elsewhere);
    auto* button = new IntentButton(StartStopTimerIntent{}, panel);
    elsewhere.show();
    home.show();
    QVERIFY(!button->isEnabled());
    // A click with nothing in reach does nothing.
    QTest::mouseClick(button, Qt::LeftButton);

    Counts counts;
    // This scope is neither above the button nor able to handle its intent, so the button stays
    // disabled.
    ActionScope::of(&home)->install(Counting<AdvanceTimerIntent>{&counts.advance});
    QVERIFY(!button->isEnabled());

    // Moved into reach of a scope that handles its intent.
    ActionScope::of(&home)->install(Counting<StartStopTimerIntent>{&counts.startStop});
    panel->setParent(&home);
    panel->show();
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(counts.startStop, 1);
    QCOMPARE(counts.advance, 0);

    // The action is taken away while the button is in view.
    ActionScope::of(&home)->remove<StartStopTimerIntent>();
    // Checked without running the event loop, so the button has to update as part of the removal
    // itself; the same holds for the install that follows.
    QVERIFY(!button->isEnabled());
    // And installed again.
    ActionScope::of(&home)->install(Counting<StartStopTimerIntent>{&counts.startStop});
    QVERIFY(button->isEnabled());

    // Moved out of reach again: a widget moved to another parent is hidden until shown there.
    panel->setParent(&elsewhere);
    panel->show();
    QVERIFY(!button->isEnabled());
}

// Modifiers must match exactly: adding Shift or Alt to Control+A, or any of the tried modifiers to
// Space or Enter, keeps the binding from firing.
void ActionsTest::keyBindings_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("add");
    QTest::addColumn<int>("startStop");
    QTest::addColumn<int>("advance");

    // Qt Test checks a value's type against its column's, so a single Qt::KeyboardModifier has to
    // be converted to the Qt::KeyboardModifiers flags type first.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::addRow("Control+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << 0
                               << 0;
    QTest::addRow("Control+Shift+A")
        << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 0
        << 0;
    QTest::addRow("Control+Alt+A")
        << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 0 << 0 << 0;
    QTest::addRow("A alone") << Qt::Key_A << none << 0 << 0 << 0;
    QTest::addRow("Space") << Qt::Key_Space << none << 0 << 1 << 0;
    QTest::addRow("Shift+Space") << Qt::Key_Space << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0
                                 << 0 << 0;
    QTest::addRow("Control+Space")
        << Qt::Key_Space << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0 << 0;
    QTest::addRow("Enter") << Qt::Key_Return << none << 0 << 0 << 1;
    // The keypad's Enter has its own key code and carries KeypadModifier, so this modifier must
    // not count as a mismatch the way Shift, Control or Alt does.
    QTest::addRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0
                                  << 0 << 1;
    QTest::addRow("Alt+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::AltModifier) << 0 << 0
                               << 0;
    QTest::addRow("Control+Enter")
        << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0 << 0;
}

void ActionsTest::keyBindings() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, add);
    QFETCH(int, startStop);
    QFETCH(int, advance);

    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    click(key, modifiers);
    QCOMPARE(f.counts.add, add);
    QCOMPARE(f.counts.startStop, startStop);
    QCOMPARE(f.counts.advance, advance);
}

void ActionsTest::bindingsFireOnEveryAutoRepeat() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    QWidget* focus = QApplication::focusWidget();
    // The second argument tells press from release and the last marks an auto-repeat. One real
    // press and two repeats give three calls, and the release adds none.
    QTest::simulateEvent(focus, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
    QTest::simulateEvent(focus, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QTest::simulateEvent(focus, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCOMPARE(f.counts.startStop, 3);
    QTest::simulateEvent(focus, false, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
    QCOMPARE(f.counts.startStop, 3);
}

void ActionsTest::anotherKeyHeldKeepsABindingFromFiring() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    // A press without a release leaves B held, which must block all three bindings, even though B
    // itself is bound to nothing.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_B);
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.counts.startStop, 0);
    QCOMPARE(f.counts.advance, 0);
    QCOMPARE(f.counts.add, 0);

    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_B);
    // Releasing B is enough to make the bindings work again; none of the blocked presses is made
    // up for, so the count is 1.
    click(Qt::Key_Space);
    QCOMPARE(f.counts.startStop, 1);

    // Two bound keys at once: the second does not fire while the first is held.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    click(Qt::Key_Return);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.counts.startStop, 2);
    QCOMPARE(f.counts.advance, 0);
}

void ActionsTest::keysDownFollowThePhysicalKeys_data() {
    QTest::addColumn<QList<Stroke>>("strokes");
    QTest::addColumn<bool>("down");

    constexpr auto override = QEvent::ShortcutOverride;
    constexpr auto press = QEvent::KeyPress;
    constexpr auto release = QEvent::KeyRelease;
    // X's scan code, and its virtual key on X11 (a key symbol).
    constexpr quint32 x = 53;
    constexpr quint32 xSymbol = 0x78;
    const Stroke xDown{override, true, Qt::Key_X, x, xSymbol};
    const Stroke xPress{press, true, Qt::Key_X, x, xSymbol};
    const Stroke xUp{release, true, Qt::Key_X, x, xSymbol};
    // The copies that the accessibility bridge sends of a press and a release it held back.
    const Stroke xPressCopy{press, false, Qt::Key_X, x, xSymbol};
    const Stroke xUpCopy{release, false, Qt::Key_X, x, xSymbol};

    QTest::addRow("pressed and released") << QList<Stroke>{xDown, xPress, xUp} << false;
    QTest::addRow("pressed") << QList<Stroke>{xDown, xPress} << true;
    QTest::addRow("repeating: X11 sends a release between repeats")
        << QList<Stroke>{xDown,
                         xPress,
                         {release, true, Qt::Key_X, x, xSymbol, true},
                         {override, true, Qt::Key_X, x, xSymbol, true},
                         {press, true, Qt::Key_X, x, xSymbol, true}}
        << true;
    QTest::addRow("pressed with Shift, released without: ! then 1")
        << QList<Stroke>{{override, true, Qt::Key_Exclam, 10, 0x21},
                         {press, true, Qt::Key_Exclam, 10, 0x21},
                         {release, true, Qt::Key_1, 10, 0x31}}
        << false;
    QTest::addRow("Windows input without scan codes: the virtual key")
        << QList<Stroke>{{override, true, Qt::Key_Exclam, 0, 0x31},
                         {press, true, Qt::Key_Exclam, 0, 0x31},
                         {release, true, Qt::Key_1, 0, 0x31}}
        << false;
    QTest::addRow("pressed without native codes, released with them")
        << QList<Stroke>{{override, true, Qt::Key_B, 0, 0},
                         {press, true, Qt::Key_B, 0, 0},
                         {release, true, Qt::Key_B, 56, 0x62}}
        << false;
    QTest::addRow("pressed with native codes, released without them")
        << QList<Stroke>{{override, true, Qt::Key_B, 56, 0x62},
                         {press, true, Qt::Key_B, 56, 0x62},
                         {release, false, Qt::Key_B, 0, 0}}
        << false;
    // The bridge's filter ahead of the bindings': they see the keyboard's shortcut override,
    // then Qt's override for the copy of the press, without native codes, and the copies.
    QTest::addRow("held back and sent again by the bridge")
        << QList<Stroke>{xDown, xPressCopy, xUpCopy} << false;
    QTest::addRow("held back by the bridge, the press sent again")
        << QList<Stroke>{xDown, xPressCopy} << true;
    // The bindings' filter ahead of the bridge's: they see the keyboard's events, then the copies.
    QTest::addRow("seen, then sent again by the bridge")
        << QList<Stroke>{xDown, xPress, xUp, xPressCopy, xUpCopy} << false;
    QTest::addRow("seen, then sent again by the bridge while still down")
        << QList<Stroke>{xDown, xPress, xPressCopy} << true;
    QTest::addRow("a press sent by code, never released")
        << QList<Stroke>{{press, false, Qt::Key_B, 0, 0}} << false;
    QTest::addRow("two keys down, one released")
        << QList<Stroke>{xDown,
                         xPress,
                         {override, true, Qt::Key_B, 56, 0x62},
                         {press, true, Qt::Key_B, 56, 0x62},
                         xUp}
        << true;
}

void ActionsTest::keysDownFollowThePhysicalKeys() {
    QFETCH(QList<Stroke>, strokes);
    QFETCH(bool, down);

    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    for (const Stroke& stroke : std::as_const(strokes)) {
        send(QApplication::focusWidget(), stroke);
    }
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    QCOMPARE(f.counts.startStop, down ? 0 : 1);
    QCOMPARE(f.counts.advance, down ? 0 : 1);
}

void ActionsTest::keysHeldBackByTheAccessibilityBridgeComeUp_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("pressedInAPopup");
    QTest::addColumn<bool>("releasedInAPopup");

    QTest::addRow("Tab") << int(Qt::Key_Tab) << quint32(23) << false << false << false;
    QTest::addRow("Right") << int(Qt::Key_Right) << quint32(114) << false << false << false;
    QTest::addRow("a letter") << int(Qt::Key_X) << quint32(53) << false << false << false;
    QTest::addRow("a key the screen reader keeps")
        << int(Qt::Key_Insert) << quint32(118) << true << false << false;
    // A menu or a pop-up takes the keyboard while it is open; the copies of the keys held back
    // while it was open go to it, and are lost when it is gone by the time they come.
    QTest::addRow("pressed in the window, released in a pop-up")
        << int(Qt::Key_X) << quint32(53) << false << false << true;
    QTest::addRow("pressed in a pop-up, released in the window")
        << int(Qt::Key_X) << quint32(53) << false << true << false;
}

void ActionsTest::keysHeldBackByTheAccessibilityBridgeComeUp() {
    QFETCH(int, key);
    QFETCH(quint32, scanCode);
    QFETCH(bool, kept);
    QFETCH(bool, pressedInAPopup);
    QFETCH(bool, releasedInAPopup);

    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    QWidget* page = QApplication::focusWidget();
    // Never shown: an open pop-up keeps the bindings from firing.
    auto popup = std::make_unique<QWidget>(nullptr, Qt::Popup);
    HoldingBridge bridge(kept ? QList<int>{key} : QList<int>{});

    pressOnKeyboard(pressedInAPopup ? popup.get() : page, key, scanCode);
    if (pressedInAPopup) {
        popup.reset();
    }
    // The screen reader answers before the next key.
    QCoreApplication::sendPostedEvents();
    click(Qt::Key_Space);
    QCOMPARE(f.counts.startStop, 0);

    releaseOnKeyboard(releasedInAPopup ? popup.get() : page, key, scanCode);
    popup.reset();
    QCoreApplication::sendPostedEvents();
    QVERIFY(bridge.held > 0);
    // Tab may have moved the keyboard to a button, which takes Space and Enter as a press of its
    // own: the keys are sent to the page again.
    page->setFocus();
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    QCOMPARE(f.counts.startStop, 1);
    QCOMPARE(f.counts.advance, 1);
}

void ActionsTest::aKeyWhoseReleaseWentAstrayHoldsNothingBack() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    // Enter opens a dialog (as it does on a menu's entry), and the window system hands its
    // release to no window of the program's: it is never seen.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.counts.advance, 1);
    QDialog dialog(&f.window);
    dialog.setModal(true);
    dialog.open();
    dialog.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
    dialog.close();
    f.window.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), f.window.windowHandle());
    f.scope->setFocus();
    click(Qt::Key_Space);
    QCOMPARE(f.counts.startStop, 1);
}

void ActionsTest::bindingsWorkWhereverTheFocusIsInTheScope() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    f.plain->setFocus();
    QCOMPARE(QApplication::focusWidget(), f.plain);
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.counts.startStop, 1);
    QCOMPARE(f.counts.advance, 1);
    QCOMPARE(f.counts.add, 1);
}

// What every desktop does: Space and Enter press the button that has the keyboard, and only
// then does the schedule take them again. Control+A stays the page's.
void ActionsTest::focusedButtonTakesSpaceAndEnter() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    f.inside->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), f.inside);
    int clicks = 0;
    connect(f.inside, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    click(Qt::Key_Space);
    QCOMPARE(clicks, 1);
    click(Qt::Key_Return);
    click(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks, 3);
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.counts.startStop, 0);
    QCOMPARE(f.counts.advance, 0);
    QCOMPARE(f.counts.add, 1);
}

void ActionsTest::textFieldKeepsSpaceAndEnter() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    f.field->setFocus();
    bool returned = false;
    connect(f.field, &QLineEdit::returnPressed, this, [&returned] { returned = true; });

    // The typed text already contains one space and the next key adds another, which gives "a b "
    // with a trailing space.
    QTest::keyClicks(f.field, QStringLiteral("a b"));
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    click(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.field->text(), "a b ");
    QVERIFY(returned);
    QCOMPARE(f.counts.startStop, 0);
    QCOMPARE(f.counts.advance, 0);

    // Control+A selects the field's text instead of opening the editor.
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.field->selectedText(), "a b ");
    QCOMPARE(f.counts.add, 0);

    // Back outside the field the bindings work again.
    f.scope->setFocus();
    click(Qt::Key_Space);
    QCOMPARE(f.counts.startStop, 1);
}

void ActionsTest::nothingFiresWhileAModalDialogIsOpen() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());

    // Declared after the fixture so that it is destroyed first. The window is its parent and would
    // otherwise try to delete an object on the stack.
    QDialog dialog(&f.window);
    // Not connected to anything, so a Space or Enter that presses it leaves the dialog open for
    // the remaining keys.
    auto* answer = new QPushButton(QStringLiteral("Yes"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(answer);
    dialog.setModal(true);
    // Returns at once, unlike exec(), so the test can go on sending keys while the dialog is up.
    dialog.open();
    // The window system gives the keyboard to the dialog, as it does on a desktop.
    dialog.activateWindow();
    // Activation may arrive later through the event loop, so this waits for it; otherwise the keys
    // could still go to the window behind.
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.counts.startStop, 0);
    QCOMPARE(f.counts.advance, 0);
    QCOMPARE(f.counts.add, 0);

    dialog.close();
    f.window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f.window);
    f.scope->setFocus();
    click(Qt::Key_Space);
    QCOMPARE(f.counts.startStop, 1);
}

void ActionsTest::nothingFiresWithTheFocusOutsideTheScope() {
    KeyFixture f;
    installCounting(f.scope, f.counts);
    QVERIFY(f.show());
    // The focus stays in the same active window but outside the scope, so a binding that covered
    // the whole window would fire here.
    f.outsideButton->setFocus();
    click(Qt::Key_Space);
    click(Qt::Key_Return);
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.counts.startStop, 0);
    QCOMPARE(f.counts.advance, 0);
    QCOMPARE(f.counts.add, 0);
}

void ActionsTest::keysDriveTheSchedule() {
    KeyFixture f;
    ManualClock clock;
    Schedule schedule(clock);
    for (const char* name : {"One", "Two", "Three"}) {
        schedule.append(std::make_shared<Timer>(name, 1, 0, clock));
    }
    // Captured by reference below, so the test can switch tabs after the action is installed.
    int tab = timerTab;
    int editors = 0;
    ActionScope* actions = ActionScope::of(f.scope);
    actions->install(AddTimerAction([&tab] { return tab; }, [&editors] { ++editors; }));
    actions->install(StartStopTimerAction(schedule));
    actions->install(AdvanceTimerAction(schedule));
    QVERIFY(f.show());

    // Space toggles: the first press starts the schedule and the second pauses it, which leaves it
    // stopped at index 0 for the Enter steps.
    click(Qt::Key_Space);
    QVERIFY(schedule.running());
    click(Qt::Key_Space);
    QVERIFY(!schedule.running());

    // Enter starts without advancing, walks to the last segment and pauses there.
    click(Qt::Key_Return);
    QVERIFY(schedule.running());
    QCOMPARE(schedule.currentIndex(), 0);
    // These two presses move the index from 0 to 1 and then to 2, the last of three; only the next
    // one pauses.
    click(Qt::Key_Return);
    click(Qt::Key_Return);
    QCOMPARE(schedule.currentIndex(), 2);
    QVERIFY(schedule.running());
    click(Qt::Key_Return);
    QCOMPARE(schedule.currentIndex(), 2);
    QVERIFY(!schedule.running());

    click(Qt::Key_A, Qt::ControlModifier);
    // Control+A is bound, but the action opens no editor on the Timer tab. The same key works once
    // the tab changes.
    QCOMPARE(editors, 0);
    tab = scheduleTab;
    click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editors, 1);
}

// Supplies a main that creates the QApplication and runs the slots. The .moc file is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ActionsTest)
#include "actions_test.moc"
