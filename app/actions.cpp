#include "actions.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWindow>

#include "schedule.h"

AddTimerAction::AddTimerAction(std::function<int()> selectedTab, std::function<void()> openEditor)
    : _selectedTab(std::move(selectedTab))
    , _openEditor(std::move(openEditor)) {}

void AddTimerAction::invoke(const AddTimerIntent&) const {
    if (_selectedTab() != scheduleTab) {
        return;
    }
    _openEditor();
}

StartStopTimerAction::StartStopTimerAction(Schedule& schedule)
    : _schedule([&schedule]() -> Schedule& { return schedule; }) {}

StartStopTimerAction::StartStopTimerAction(ScheduleSource schedule)
    : _schedule(std::move(schedule)) {}

void StartStopTimerAction::invoke(const StartStopTimerIntent&) const {
    Schedule& schedule = _schedule();
    if (schedule.running()) {
        schedule.pause();
    } else {
        schedule.start();
    }
}

AdvanceTimerAction::AdvanceTimerAction(Schedule& schedule)
    : _schedule([&schedule]() -> Schedule& { return schedule; }) {}

AdvanceTimerAction::AdvanceTimerAction(ScheduleSource schedule)
    : _schedule(std::move(schedule)) {}

void AdvanceTimerAction::invoke(const AdvanceTimerIntent&) const {
    Schedule& schedule = _schedule();
    const auto last = static_cast<std::int64_t>(schedule.timers().size()) - 1;
    if (!schedule.running()) {
        schedule.start();
    } else if (schedule.currentIndex() < last) {
        schedule.advance();
    } else {
        // On the last segment, past the end or with no segments: finish rather than wrap round.
        schedule.pause();
    }
}

ActionScope::ActionScope(QWidget* host)
    : QObject(host) {
    setObjectName(QStringLiteral("actionScope"));
}

ActionScope* ActionScope::of(QWidget* host) {
    if (auto* scope = host->findChild<ActionScope*>(QString(), Qt::FindDirectChildrenOnly)) {
        return scope;
    }
    return new ActionScope(host);
}

QWidget* ActionScope::host() const {
    return static_cast<QWidget*>(parent());
}

void ActionScope::_install(std::type_index intent, Handler handler) {
    const bool added = !_actions.contains(intent);
    _actions.insert_or_assign(intent, std::move(handler));
    if (added) {
        _updateButtons();
    }
}

void ActionScope::_remove(std::type_index intent) {
    if (_actions.erase(intent) > 0) {
        _updateButtons();
    }
}

bool ActionScope::_invoke(std::type_index intent, const void* data) const {
    const auto found = _actions.find(intent);
    if (found == _actions.end()) {
        return false;
    }
    // Copied first: an action may install or remove actions while it runs.
    const Handler handler = found->second;
    handler(data);
    return true;
}

void ActionScope::_updateButtons() const {
    for (IntentButton* button : host()->findChildren<IntentButton*>()) {
        button->updateEnabled();
    }
}

ActionScope* ActionScope::_find(const QWidget* widget, std::type_index intent) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        auto* scope = at->findChild<ActionScope*>(QString(), Qt::FindDirectChildrenOnly);
        if (scope != nullptr && scope->_actions.contains(intent)) {
            return scope;
        }
    }
    return nullptr;
}

void makePageButton(QPushButton* button) {
    button->setFocusPolicy(Qt::TabFocus);
    // Outside a dialog a push button takes Enter only when it is an "auto default" one; no
    // button of the page is ever the default button, so this changes nothing else.
    button->setAutoDefault(true);
}

IntentButton::IntentButton(std::type_index intent, std::function<void(const ActionScope&)> send,
                           QWidget* parent)
    : QPushButton(parent)
    , _intent(intent)
    , _sender(std::move(send)) {
    makePageButton(this);
    connect(this, &QPushButton::clicked, this, &IntentButton::_send);
    updateEnabled();
}

void IntentButton::updateEnabled() {
    setEnabled(ActionScope::_find(this, _intent) != nullptr);
}

bool IntentButton::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        updateEnabled();
    }
    return QPushButton::event(event);
}

void IntentButton::_send() {
    if (ActionScope* scope = ActionScope::_find(this, _intent)) {
        _sender(*scope);
    } else {
        setEnabled(false);
    }
}

QString withKeys(const QString& tip, const QKeySequence& keys) {
    return QStringLiteral("%1 (%2)").arg(tip, keys.toString(QKeySequence::NativeText));
}

namespace {

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool isTextField(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// Whether `key` pressed while `widget` has the focus is the widget's own: Space and Enter typed
// into a text field, Space on a button, and Enter on a button that Enter presses.
bool ownsKey(const QWidget* widget, int key) {
    if (isTextField(widget)) {
        return true;
    }
    if (key == Qt::Key_Space) {
        return qobject_cast<const QAbstractButton*>(widget) != nullptr;
    }
    const auto* button = qobject_cast<const QPushButton*>(widget);
    return button != nullptr && button->autoDefault();
}

} // namespace

TimerKeyBindings::PhysicalKey TimerKeyBindings::PhysicalKey::of(const QKeyEvent& event) {
    return PhysicalKey{event.nativeScanCode(), event.nativeVirtualKey(), event.key()};
}

bool TimerKeyBindings::PhysicalKey::isSame(const PhysicalKey& other) const {
    // The surest identity that both carry. The Qt key comes last: a key pressed with Shift and
    // released without it has another one (1 and !).
    if (scanCode != 0 && other.scanCode != 0) {
        return scanCode == other.scanCode;
    }
    if (virtualKey != 0 && other.virtualKey != 0) {
        return virtualKey == other.virtualKey;
    }
    return key == other.key;
}

TimerKeyBindings::TimerKeyBindings(QWidget* scope)
    : QObject(scope)
    , _scope(scope) {
    setObjectName(QStringLiteral("timerKeyBindings"));
    _bind<AddTimerIntent>(Qt::ControlModifier | Qt::Key_A);
    _bind<AdvanceTimerIntent>(QKeyCombination(Qt::Key_Return));
    _bind<AdvanceTimerIntent>(QKeyCombination(Qt::Key_Enter));
    _bind<StartStopTimerIntent>(QKeyCombination(Qt::Key_Space));
    // Sees every key of the application: a binding must not fire while another key is down,
    // wherever that key went.
    qApp->installEventFilter(this);
    // A key's release may report nowhere when the keyboard moves to another window between its
    // press and its release (a dialog that the press opened or closed): what was held then is
    // forgotten, so that it cannot hold the bindings back for good.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { _keysDown.clear(); });
}

template <class Intent> void TimerKeyBindings::_bind(QKeyCombination keys) {
    auto* shortcut = new QShortcut(QKeySequence(keys), _scope);
    // Only while the keyboard focus is on the scope or inside it: not while a modal dialog, a
    // bottom sheet of its own window or another window has it.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, &TimerKeyBindings::_fire<Intent>);
}

template <class Intent> void TimerKeyBindings::_fire() {
    // An open menu takes the keys it knows (arrows, Enter); Space must not reach the schedule
    // through it either.
    if (QApplication::activePopupWidget() != nullptr) {
        return;
    }
    for (const PhysicalKey& key : std::as_const(_keysDown)) {
        if (!key.isSame(_lastKey)) {
            return;
        }
    }
    QWidget* from = QApplication::focusWidget();
    if (from == nullptr || (from != _scope && !_scope->isAncestorOf(from))) {
        from = _scope;
    }
    invokeAction<Intent>(from);
}

bool TimerKeyBindings::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        _moveToFront();
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isModifierKey(key.key())) {
            break;
        }
        _pressed(PhysicalKey::of(key), *event);
        // A text field inside the scope keeps the Space and Enter typed into it, and a focused
        // button takes them as a press: taking the override makes the key go to the widget
        // instead of the bindings.
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        const bool fieldKey =
            key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (event->type() == QEvent::ShortcutOverride && fieldKey && modifiers == Qt::NoModifier &&
            watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (ownsKey(widget, key.key()) && _scope->isAncestorOf(widget)) {
                event->accept();
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease: {
        _moveToFront();
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (!key.isAutoRepeat() && !isModifierKey(key.key())) {
            _released(PhysicalKey::of(key));
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        // Keys released while another application had the keyboard never report here.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
            _keysDown.clear();
            _putDownByCode.reset();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A key goes down with a shortcut override, and then a key press unless a shortcut took the key.
// From the keyboard both are spontaneous and carry the key's native codes; Qt passes the override
// on to the focused widget's parents as well, no longer spontaneous. A key press sent by code (the
// accessibility bridge's copies among them) is not spontaneous, and Qt sends it an override of its
// own first, without native codes: what that override put down comes off again with the press.
void TimerKeyBindings::_pressed(const PhysicalKey& key, const QEvent& event) {
    const bool override = event.type() == QEvent::ShortcutOverride;
    if (_putDownByCode && !_putDownByCode->isSame(key)) {
        _putDownByCode.reset();
    }
    if (!override && _putDownByCode) {
        const PhysicalKey byCode = *_putDownByCode;
        _putDownByCode.reset();
        if (!event.spontaneous()) {
            _keysDown.removeIf([&byCode](const PhysicalKey& down) { return down.isSame(byCode); });
            return;
        }
    }
    const auto down = std::find_if(_keysDown.begin(), _keysDown.end(),
                                   [&key](const PhysicalKey& at) { return at.isSame(key); });
    if (down != _keysDown.end()) {
        // What the first event lacked, a later one of the same press may give.
        down->scanCode = down->scanCode != 0 ? down->scanCode : key.scanCode;
        down->virtualKey = down->virtualKey != 0 ? down->virtualKey : key.virtualKey;
    } else if (override || event.spontaneous()) {
        _keysDown.append(key);
        if (!event.spontaneous()) {
            _putDownByCode = key;
        }
    }
    if (override) {
        _lastKey = key;
    }
}

// Every release counts, sent by code or not: while the accessibility bridge is in front of the
// bindings, the copy it sends is the only release they see (see _moveToFront).
void TimerKeyBindings::_released(const PhysicalKey& key) {
    _putDownByCode.reset();
    _keysDown.removeIf([&key](const PhysicalKey& down) { return down.isSame(key); });
}

// An application-wide filter in front of the bindings' may hold key events back or take them.
// While a screen reader listens, the accessibility bridge keeps each key press and release until
// the screen reader has answered and then sends a copy, or none for a key that the screen reader
// keeps for a command of its own; and it puts its filter in front whenever a listener comes or
// goes. So after each key the bindings put theirs back in front, to see the keys as the keyboard
// sends them: on the next turn of the event loop, not while the filters are being called.
void TimerKeyBindings::_moveToFront() {
    if (_frontQueued) {
        return;
    }
    _frontQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _frontQueued = false;
            qApp->installEventFilter(this);
        },
        Qt::QueuedConnection);
}
