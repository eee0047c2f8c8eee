#pragma once

#include <functional>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPushButton>

class QKeyEvent;
class QShortcut;
class QWidget;
class Schedule;

// The three commands that drive a schedule. An intent names a command and carries no data; the
// action installed for its type in reach of the sender decides what the command does.
struct AddTimerIntent {};
struct StartStopTimerIntent {};
struct AdvanceTimerIntent {};

// Gives the schedule that is live at the moment an action runs.
using ScheduleSource = std::function<Schedule&()>;

// The home page's tabs, by their place in its tab bar.
inline constexpr int scheduleTab = 0;
inline constexpr int timerTab = 1;
inline constexpr int summaryTab = 2;

// Opens the segment editor for a new segment, but only while the Schedule tab is the selected
// one. In compact mode the hidden tab selection still counts.
class AddTimerAction final {
public:
    using Intent = AddTimerIntent;

    // `selectedTab` reports the tab selector's selected index; `openEditor` opens the segment
    // editor in its bottom sheet and appends the segment it gives to the live schedule.
    AddTimerAction(std::function<int()> selectedTab, std::function<void()> openEditor);

    void invoke(const AddTimerIntent& intent) const;

private:
    std::function<int()> _selectedTab;
    std::function<void()> _openEditor;
};

// Starts a stopped schedule and pauses a running one.
class StartStopTimerAction final {
public:
    using Intent = StartStopTimerIntent;

    explicit StartStopTimerAction(Schedule& schedule);
    explicit StartStopTimerAction(ScheduleSource schedule);

    void invoke(const StartStopTimerIntent& intent) const;

private:
    ScheduleSource _schedule;
};

// Starts a stopped schedule, moves a running one to its next segment, and pauses it on its last
// segment (or with no current segment) instead of wrapping round to the first.
class AdvanceTimerAction final {
public:
    using Intent = AdvanceTimerIntent;

    explicit AdvanceTimerAction(Schedule& schedule);
    explicit AdvanceTimerAction(ScheduleSource schedule);

    void invoke(const AdvanceTimerIntent& intent) const;

private:
    ScheduleSource _schedule;
};

// The actions installed on one widget, by intent type. Everything inside that widget reaches
// them: a lookup walks from a widget up through its parents to the nearest scope that has an
// action for the intent's type.
class ActionScope final : public QObject {
    Q_OBJECT
public:
    // The scope attached to `host`, made on first use; it lives as long as `host`.
    static ActionScope* of(QWidget* host);

    // Installs `action` for `Action::Intent`, replacing an action installed before for it.
    template <class Action> void install(Action action) {
        using Intent = typename Action::Intent;
        _install(typeid(Intent), [action = std::move(action)](const void* intent) {
            action.invoke(*static_cast<const Intent*>(intent));
        });
    }
    template <class Intent> void remove() { _remove(typeid(Intent)); }
    template <class Intent> bool handles() const { return _actions.contains(typeid(Intent)); }

    // Runs the action installed here for `Intent`; false when there is none.
    template <class Intent> bool invoke(const Intent& intent) const {
        return _invoke(typeid(Intent), &intent);
    }

    // The nearest scope at or above `widget` with an action for `Intent`, or null.
    template <class Intent> static ActionScope* find(const QWidget* widget) {
        return _find(widget, typeid(Intent));
    }

    QWidget* host() const;

private:
    using Handler = std::function<void(const void*)>;

    explicit ActionScope(QWidget* host);

    void _install(std::type_index intent, Handler handler);
    void _remove(std::type_index intent);
    bool _invoke(std::type_index intent, const void* data) const;
    void _updateButtons() const;
    static ActionScope* _find(const QWidget* widget, std::type_index intent);

    std::unordered_map<std::type_index, Handler> _actions;

    friend class IntentButton;
};

// Invokes the action for `intent` in reach of `from`; false when there is none.
template <class Intent> bool invokeAction(const QWidget* from, const Intent& intent = {}) {
    ActionScope* scope = ActionScope::find<Intent>(from);
    return scope && scope->invoke(intent);
}

// Makes `button` a button of the page: it takes the keyboard focus from Tab only, so that a click
// leaves the keys where they were, and while it has the focus Space and Enter press it, as on
// every desktop (TimerKeyBindings leaves both keys to a focused button).
void makePageButton(QPushButton* button);

// A push button that sends one intent when clicked, a button of the page (makePageButton). It is
// enabled exactly while an action for that intent is in reach: it looks again when it is shown (a
// widget moved to another parent is hidden until shown there), when it is itself moved, and when an
// action is installed in or removed from a scope above it.
class IntentButton final : public QPushButton {
    Q_OBJECT
public:
    template <class Intent>
    // clang-tidy misreads this delegating constructor as one that leaves the fields unset.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
    IntentButton(Intent intent, QWidget* parent)
        : IntentButton(
              typeid(Intent), [intent](const ActionScope& scope) { scope.invoke(intent); },
              parent) {}

    // Enables the button exactly when an action for its intent is in reach.
    void updateEnabled();

protected:
    bool event(QEvent* event) override;

private:
    IntentButton(std::type_index intent, std::function<void(const ActionScope&)> send,
                 QWidget* parent);
    void _send();

    std::type_index _intent;
    std::function<void(const ActionScope&)> _sender;
};

// The keys of the home page's other commands. None of them is taken by a desktop, and none
// collides with the three keys above.
namespace CommandKeys {
// Opens the main menu; the Menu key does as well.
inline QKeySequence menu() {
    return QKeySequence(Qt::Key_F10);
}
inline QKeySequence resetTimers() {
    return QKeySequence(Qt::ControlModifier | Qt::Key_R);
}
inline QKeySequence compactMode() {
    return QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_M);
}
// The platform's keys for paste and copy (Control+V and Control+C among them): paste segments and
// copy the schedule on the Schedule tab, copy the summary on the Summary tab.
inline QList<QKeySequence> paste() {
    return QKeySequence::keyBindings(QKeySequence::Paste);
}
inline QList<QKeySequence> copy() {
    return QKeySequence::keyBindings(QKeySequence::Copy);
}
} // namespace CommandKeys

// A tooltip that names the command's keys: "Reset timers (Ctrl+R)".
QString withKeys(const QString& tip, const QKeySequence& keys);

// Binds the keys on `scope` and everything inside it, while the keyboard focus is there:
// Control+A sends AddTimerIntent, Enter (either Enter key) AdvanceTimerIntent and Space
// StartStopTimerIntent, to the actions in reach of the focused widget. A binding fires when
// exactly its keys are down: any further key or modifier keeps it from firing. A key held down
// fires again with each automatic repeat. Space and Enter typed into a text field stay there,
// Space and Enter on a focused button press the button, and nothing fires while a modal dialog,
// an open menu or a window outside the scope has the keyboard.
class TimerKeyBindings final : public QObject {
    Q_OBJECT
public:
    explicit TimerKeyBindings(QWidget* scope);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One physical key, as far as a key event tells: a press and its release carry the same scan
    // code where the platform gives one, the same virtual key on Windows, and otherwise at least
    // the same Qt key when Shift has not changed in between.
    struct PhysicalKey {
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        int key = 0;

        static PhysicalKey of(const QKeyEvent& event);
        bool isSame(const PhysicalKey& other) const;
    };

    template <class Intent> void _bind(QKeyCombination keys);
    template <class Intent> void _fire();
    void _pressed(const PhysicalKey& key, const QEvent& event);
    void _released(const PhysicalKey& key);
    void _moveToFront();

    QWidget* _scope;
    // Keys other than modifiers that are down right now, and the one that went down last.
    QList<PhysicalKey> _keysDown;
    PhysicalKey _lastKey;
    // The key that a shortcut override sent by code has just put down: it comes off again if the
    // key press that follows is sent by code too.
    std::optional<PhysicalKey> _putDownByCode;
    bool _frontQueued = false;
};
