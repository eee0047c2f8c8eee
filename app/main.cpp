#include "main.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "actions.h"
#include "platform/desktop_status.h"
#include "platform/system_theme.h"
#include "platform/window_service.h"
#include "schedule_repo.h"
#include "style/icons.h"
#include "theme.h"
#include "ui/about_box.h"
#include "ui/clipboard_commands.h"
#include "ui/confirm_action.h"
#include "ui/schedule_commands.h"
#include "ui/schedule_view.h"
#include "ui/summary_view.h"
#include "ui/timer_edit.h"
#include "ui/timer_view.h"
#include "ui/widgets/announcer.h"
#include "ui/widgets/circular_progress.h"
#include "ui/widgets/sliding_tabs.h"

const char* const buildDate = VANTREL_BUILD_DATE;
const QString MyApp::title = QStringLiteral(VANTREL_DISPLAY_NAME);

namespace {

const char* const tabNames[] = {"Schedule", "Timer", "Summary"};
constexpr int tabCount = 3;

constexpr QSize normalSize{VANTREL_WINDOW_WIDTH, VANTREL_WINDOW_HEIGHT};
constexpr QSize compactSize{400, 250};

QPushButton* iconButton(QWidget* parent, IconName icon, const QString& name,
                        const QString& accessibleName, const QKeySequence& keys = {}) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(materialIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(accessibleName);
    button->setToolTip(keys.isEmpty() ? accessibleName : withKeys(accessibleName, keys));
    setStyleProperty(button, "buttonStyle", "icon");
    makePageButton(button);
    return button;
}

// An action whose effect on the schedule is told, once it has run, to those who follow the run:
// a screen reader and the desktop.
template <class Action> class Observed final {
public:
    using Intent = typename Action::Intent;

    Observed(Action action, std::function<void()> afterwards)
        : _action(std::move(action))
        , _afterwards(std::move(afterwards)) {}

    void invoke(const Intent& intent) const {
        _action.invoke(intent);
        _afterwards();
    }

private:
    Action _action;
    std::function<void()> _afterwards;
};

// The schedule `held` points to when it is called: whichever is live by then.
ScheduleSource live(const std::shared_ptr<Schedule>& held) {
    return [&held]() -> Schedule& {
        return *held;
    };
}

// A key that works while the keyboard focus is in `scope`.
QShortcut* scopedShortcut(const QKeySequence& keys, QWidget* scope) {
    auto* shortcut = new QShortcut(keys, scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    return shortcut;
}

} // namespace

MyHomePage::MyHomePage(ScheduleRepo& repo, WindowService& windowService,
                       vantrel::VersionInfo packageInfo, const Clock& clock, QWidget* parent,
                       DesktopServices desktop, const WallClock& wallClock, FirstFrame firstFrame)
    : QWidget(parent)
    , _repo(repo)
    , _windowService(windowService)
    , _packageInfo(std::move(packageInfo))
    , _clock(clock)
    , _wallClock(wallClock)
    , _schedule(std::make_shared<Schedule>(clock))
    , _tabs(new TabSelector(tabCount, this))
    , _desktopStatus(new DesktopStatus(live(_schedule), std::move(desktop), this)) {
    setObjectName(QStringLiteral("homePage"));
    // The page itself is no stop of the keyboard: the focus goes to its controls (_focusFirst).
    setFocusPolicy(Qt::NoFocus);

    // The controls are made in reading order, which is the order the keyboard visits them in.
    _layouts = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_layouts);
    _layouts->addWidget(_makeNormalLayout());
    _layouts->addWidget(_makeCompactLayout());

    _installActions();
    _addMenuCommands();
    connect(scopedShortcut(CommandKeys::compactMode(), this), &QShortcut::activated, this,
            &MyHomePage::toggleSize);

    connect(_tabs, &TabSelector::changed, this, &MyHomePage::_onTabControllerChange);
    _setup();
    _layOut();
    _holdFirstFrame(std::move(firstFrame));
}

MyHomePage::~MyHomePage() = default;

QWidget* MyHomePage::_makeNormalLayout() {
    // The normal layout: app bar, tabs, body and the floating add button.
    _normal = new QWidget(_layouts);
    _normal->setObjectName(QStringLiteral("normalLayout"));
    auto* column = new QVBoxLayout(_normal);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(_makeAppBar());
    column->addWidget(_makeBody(), 1);
    _makeAddButton();
    _normal->installEventFilter(this);
    return _normal;
}

QWidget* MyHomePage::_makeAppBar() {
    auto* appBar = new QWidget(_normal);
    appBar->setObjectName(QStringLiteral("appBar"));
    setStyleProperty(appBar, "surface", "appBar");
    auto* barColumn = new QVBoxLayout(appBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(16, 8, 4, 8);
    _title = new QLabel(QString::fromLatin1(tabNames[0]), appBar);
    _title->setObjectName(QStringLiteral("appBarTitle"));
    setStyleProperty(_title, "textStyle", "titleLarge");
    barRow->addWidget(_title, 1);
    auto* resetButton = iconButton(appBar, IconName::ResetClock, QStringLiteral("resetButton"),
                                   QStringLiteral("Reset timers"), CommandKeys::resetTimers());
    // The button's own key: it works while the button is shown, so not in compact mode.
    resetButton->setShortcut(CommandKeys::resetTimers());
    connect(resetButton, &QPushButton::clicked, this, &MyHomePage::_resetTimers);
    barRow->addWidget(resetButton);
    _menuButton = iconButton(appBar, IconName::Menu, QStringLiteral("menuButton"),
                             QStringLiteral("Menu"), CommandKeys::menu());
    connect(_menuButton, &QPushButton::clicked, this, [this] { _openMenu(false); });
    barRow->addWidget(_menuButton);
    barColumn->addLayout(barRow);

    _tabBar = new PrimaryTabBar(appBar);
    _tabBar->setObjectName(QStringLiteral("tabBar"));
    _tabBar->setAccessibleName(QStringLiteral("Tabs"));
    _tabBar->setExpanding(true);
    _tabBar->setDrawBase(false);
    _tabBar->setDocumentMode(true);
    for (const char* name : tabNames) {
        _tabBar->addTab(QString::fromLatin1(name));
    }
    connect(_tabBar, &QTabBar::currentChanged, _tabs, &TabSelector::select);
    barColumn->addWidget(_tabBar);
    return appBar;
}

QWidget* MyHomePage::_makeBody() {
    _body = new QStackedWidget(_normal);
    _body->setObjectName(QStringLiteral("body"));
    auto* spinnerPage = new QWidget(_body);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    _spinner = new CircularProgress(spinnerPage);
    _spinner->setObjectName(QStringLiteral("loadingSpinner"));
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    _body->addWidget(spinnerPage);
    _error = new QLabel(_body);
    _error->setObjectName(QStringLiteral("loadError"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setWordWrap(true);
    // The message names the file and quotes what it holds: plain text, never markup.
    _error->setTextFormat(Qt::PlainText);
    _error->setMargin(24);
    _error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _body->addWidget(_error);
    _pages = new SlidingPages(*_tabs, _body);
    _pages->setObjectName(QStringLiteral("tabPages"));
    _body->addWidget(_pages);
    return _body;
}

void MyHomePage::_makeAddButton() {
    _addButton = iconButton(_normal, IconName::Add, QStringLiteral("addButton"),
                            QStringLiteral("Add segment"));
    setStyleProperty(_addButton, "buttonStyle", "fab");
    _addButton->setFixedSize(56, 56);
    connect(_addButton, &QPushButton::clicked, this, &MyHomePage::_addTimer);
}

QWidget* MyHomePage::_makeCompactLayout() {
    // The compact layout: the timer view and nothing else.
    _compactPage = new QWidget(_layouts);
    _compactPage->setObjectName(QStringLiteral("compactLayout"));
    auto* compactColumn = new QVBoxLayout(_compactPage);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    return _compactPage;
}

void MyHomePage::_installActions() {
    // The keys and the actions they send, around both layouts. The start/stop and advance
    // actions act on whichever schedule is live when they run.
    ActionScope* actions = ActionScope::of(this);
    actions->install(AddTimerAction([this] { return _tabs->index(); }, [this] { _addTimer(); }));
    _announcer = new Announcer(this);
    _announcements = new ScheduleAnnouncer(live(_schedule), _announcer);
    const auto changed = [this] {
        _scheduleChanged();
    };
    actions->install(Observed(StartStopTimerAction(live(_schedule)), changed));
    actions->install(Observed(AdvanceTimerAction(live(_schedule)), changed));
    _keys = new TimerKeyBindings(this);
}

void MyHomePage::_addMenuCommands() {
    _scheduleCommands = new ScheduleCommands(_repo, live(_schedule), this);
    connect(_scheduleCommands, &ScheduleCommands::replaced, this, [this] {
        _scheduleChanged();
        _redraw();
    });
    _clipboard = new ClipboardCommands(live(_schedule), _clock, *_announcer, this);

    // The menu's commands, with the platform's usual keys where it has them, shown beside the
    // entries. Like the menu, they work in the normal layout only.
    const auto command = [this](const char* name, const QString& text, const QKeySequence& keys,
                                std::function<void()> run) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // The command runs once the menu it was chosen from has closed.
        connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
            QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
        });
        _normal->addAction(action);
        return action;
    };
    _pasteSegmentsAction = command("pasteSegmentsAction", QStringLiteral("Paste segments"), {},
                                   [this] { _pasteSegments(); });
    _copyScheduleAction = command("copyScheduleAction", QStringLiteral("Copy schedule"), {},
                                  [this] { _clipboard->copySchedule(); });
    _copySummaryAction = command("copySummaryAction", QStringLiteral("Copy summary"), {},
                                 [this] { _clipboard->copySummary(); });
    _menuCommands = {
        command("newScheduleAction", QStringLiteral("New Schedule"), QKeySequence::New,
                [this] { _scheduleCommands->newSchedule(); }),
        command("loadScheduleAction", QStringLiteral("Load Schedule"), QKeySequence::Open,
                [this] { _scheduleCommands->loadSchedule(); }),
        command("saveScheduleAction", QStringLiteral("Save Schedule"), QKeySequence::Save,
                [this] { _scheduleCommands->saveSchedule(); }),
        _pasteSegmentsAction,
        _copyScheduleAction,
        _copySummaryAction,
        command("aboutAction", QStringLiteral("About"), {},
                [this] { showAboutBox(this, _packageInfo); }),
    };
    for (const QKeySequence& keys : {CommandKeys::menu(), QKeySequence(Qt::Key_Menu)}) {
        connect(scopedShortcut(keys, _normal), &QShortcut::activated, this,
                [this] { _openMenu(true); });
    }
}

void MyHomePage::_setup() {
    _repo.loadDefaultSchedule().then(this, [this](const Result<std::shared_ptr<Schedule>>& result) {
        _onDefaultSchedule(result);
        _firstFrameReady();
    });
}

void MyHomePage::_holdFirstFrame(FirstFrame firstFrame) {
    // The repository reads on this thread, one operation per turn of the event loop, while the
    // first frame waits.
    _letFirstFrameGo = std::move(firstFrame.ready);
    if (_letFirstFrameGo) {
        QTimer::singleShot(firstFrame.waitMs, this, &MyHomePage::_firstFrameReady);
    }
}

void MyHomePage::_firstFrameReady() {
    if (std::function<void()> ready = std::exchange(_letFirstFrameGo, nullptr)) {
        ready();
    }
}

void MyHomePage::_onDefaultSchedule(const Result<std::shared_ptr<Schedule>>& result) {
    if (!result.ok()) {
        _error->setText(QStringLiteral("ERROR: ") + QString::fromStdString(result.error().message));
        _body->setCurrentWidget(_error);
        return;
    }
    _placeholder = std::exchange(_schedule, result.value());
    _scheduleCommands->opened();
    _scheduleReady = true;
    _announcements->rebase();
    _desktopStatus->update();
    _body->setCurrentWidget(_pages);
    if (_compact) {
        _layOut();
    }
    _redraw();
}

void MyHomePage::_buildPage(int index) {
    if (!_scheduleReady || _pages->page(index) != nullptr) {
        return;
    }
    switch (index) {
    case scheduleTab:
        _scheduleView = new ScheduleView(*_schedule, _clock, _pages);
        _scheduleView->setObjectName(QStringLiteral("scheduleView"));
        // A row's menu holds the schedule's clipboard commands too, with their keys.
        _scheduleView->addMenuCommands({_pasteSegmentsAction, _copyScheduleAction});
        // A row moved by the keys or by dragging says where it went.
        connect(_scheduleView, &ScheduleView::moved, this, [this](int row) {
            const std::vector<TimerPtr>& segments = _schedule->timers();
            if (row < 0 || std::size_t(row) >= segments.size()) {
                return;
            }
            _announcer->announce(
                tr("%1 moved to position %2 of %3")
                    .arg(QString::fromStdString(segments[std::size_t(row)]->name()))
                    .arg(row + 1)
                    .arg(segments.size()));
        });
        _pages->setPage(scheduleTab, _scheduleView);
        break;
    case timerTab:
        // In compact mode the timer view is the compact layout's.
        if (!_compact) {
            _pages->setPage(timerTab, _makeTimerView(_pages));
        }
        break;
    case summaryTab:
        _summaryView = new SummaryView(*_schedule, _pages);
        _summaryView->setObjectName(QStringLiteral("summaryView"));
        _pages->setPage(summaryTab, _summaryView);
        break;
    default:
        break;
    }
}

TimerView* MyHomePage::_makeTimerView(QWidget* parent) {
    _timerView = new TimerView(
        *_schedule, [this] { toggleSize(); }, parent, _wallClock);
    _timerView->setObjectName(QStringLiteral("timerView"));
    // The desktop looks at the run each time the view has shown it.
    connect(_timerView, &TimerView::refreshed, _desktopStatus, &DesktopStatus::update);
    return _timerView;
}

void MyHomePage::_onTabControllerChange() {
    if (_tabs->isChanging()) {
        _showAddButton = false;
    } else {
        _tabIndex = _tabs->index();
        _showAddButton = _tabIndex == scheduleTab;
    }
    _redraw();
}

void MyHomePage::toggleSize() {
    _compact = !_compact;
    _layOut();
    const QSize size = _compact ? compactSize : normalSize;
    // A window manager that refuses the size or the stacking leaves the window as it was, and
    // both layouts work at either size: there is nothing to tell the user.
    ignoreResult(_windowService.setSize(size.width(), size.height()));
    ignoreResult(_windowService.setAlwaysOnTop(_compact));
    // The timer view that held the keyboard may have gone with the layout: the keys stay on the
    // page, so that Space and Enter drive the schedule at once.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !focus->isVisible()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void MyHomePage::_layOut() {
    if (_compactTimer) {
        _compactTimer->hide();
        _compactTimer->deleteLater();
    }
    if (_compact) {
        _compactTimer = _makeTimerView(_compactPage);
        _compactPage->layout()->addWidget(_compactTimer);
        if (_scheduleReady) {
            _pages->setPage(timerTab, nullptr);
        }
        _layouts->setCurrentWidget(_compactPage);
    } else {
        _layouts->setCurrentWidget(_normal);
    }
    // The focus stays on the page, on the first control of the layout now shown.
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused == this || isAncestorOf(focused)) {
        _focusFirst();
    }
    _redraw();
}

void MyHomePage::_redraw() {
    _title->setText(QString::fromLatin1(tabNames[_tabIndex]));
    _setCommandKeys();
    if (_tabBar->currentIndex() != _tabs->index()) {
        const QSignalBlocker quiet(_tabBar);
        _tabBar->setCurrentIndex(_tabs->index());
    }
    _addButton->setVisible(_showAddButton && !_compact);
    if (_addButton->isVisible()) {
        _placeAddButton();
    }
    // A page is built on the first choice of its tab; one built now reads the schedule as it is.
    const int shown = _tabs->index();
    const bool built = _pages->page(shown) != nullptr;
    _buildPage(shown);
    if (_scheduleView && (built || shown != scheduleTab)) {
        _scheduleView->rebuild();
    }
    if (_summaryView && (built || shown != summaryTab)) {
        _summaryView->rebuild();
    }
}

void MyHomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keys work at once, without a click.
    if (focusWidget() == nullptr) {
        _focusFirst();
    }
}

void MyHomePage::_focusFirst() {
    // The tabs in the normal layout; in the compact one the timer view itself, not one of its
    // buttons, which would take Space and Enter as a press of its own: there the keys drive the
    // schedule, and Tab goes on to the buttons.
    QWidget* first = _tabBar;
    if (_compact && _compactTimer) {
        first = _compactTimer;
    }
    if (first != nullptr && first->isVisibleTo(this)) {
        first->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

QList<QWidget*> MyHomePage::_tabOrder() const {
    // The order of creation, except that the add button, which floats over the bottom of the
    // page, comes last, after the pages that are built once the schedule has arrived.
    QList<QWidget*> order;
    for (QWidget* at = nextInFocusChain(); at != this; at = at->nextInFocusChain()) {
        if (at != _addButton && isAncestorOf(at) && at->isVisible() && at->isEnabled() &&
            (at->focusPolicy() & Qt::TabFocus) != 0 && at->focusProxy() == nullptr) {
            order.append(at);
        }
    }
    if (_addButton->isVisible() && _addButton->isEnabled()) {
        order.append(_addButton);
    }
    return order;
}

bool MyHomePage::focusNextPrevChild(bool next) {
    // The control with the keyboard went out of sight with its tab page: the keyboard goes where
    // the layout begins, never on to the next button, which would take the next Space or Enter.
    if (const QWidget* focused = QApplication::focusWidget();
        focused != nullptr && isAncestorOf(focused) && !focused->isVisible()) {
        _focusFirst();
        return true;
    }
    const QList<QWidget*> order = _tabOrder();
    if (order.isEmpty()) {
        return QWidget::focusNextPrevChild(next);
    }
    // Round and round the page's controls, whichever of them has the focus now.
    const qsizetype count = order.size();
    qsizetype at = order.indexOf(QApplication::focusWidget());
    if (at < 0) {
        at = next ? 0 : count - 1;
    } else {
        at = (at + (next ? 1 : count - 1)) % count;
    }
    order.at(at)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool MyHomePage::eventFilter(QObject* watched, QEvent* event) {
    // The add button floats over the normal layout's bottom right corner.
    if (watched == _normal && event->type() == QEvent::Resize) {
        _placeAddButton();
    }
    return QWidget::eventFilter(watched, event);
}

void MyHomePage::_placeAddButton() {
    constexpr int margin = 16;
    _addButton->move(_normal->width() - _addButton->width() - margin,
                     _normal->height() - _addButton->height() - margin);
    _addButton->raise();
}

void MyHomePage::_openMenu(bool fromKeyboard) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mainMenu"));
    menu->setAccessibleName(QStringLiteral("Menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* command : _menuCommands) {
        if (command == _pasteSegmentsAction ||
            command->objectName() == QLatin1String("aboutAction")) {
            menu->addSeparator();
        }
        menu->addAction(command);
    }
    menu->popup(_menuButton->mapToGlobal(
        QPoint(_menuButton->width() - menu->sizeHint().width(), _menuButton->height())));
    // Opened from the keyboard, the first entry is current, so that the arrows start from it
    // and a screen reader says where the keyboard is.
    if (fromKeyboard) {
        menu->setActiveAction(_menuCommands.front());
    }
}

bool MyHomePage::mayClose(std::function<void()> close) {
    return _scheduleCommands->mayClose(std::move(close));
}

bool MyHomePage::hasUnsavedChanges() const {
    return _scheduleCommands->hasUnsavedChanges();
}

void MyHomePage::_setCommandKeys() {
    // The tab selected, as soon as a change of tab begins, as the add key has it.
    const int tab = _tabs->index();
    const auto keysOn = [](QAction* command, bool on, const QList<QKeySequence>& keys) {
        if (on != !command->shortcuts().isEmpty()) {
            command->setShortcuts(on ? keys : QList<QKeySequence>());
        }
    };
    keysOn(_pasteSegmentsAction, tab == scheduleTab, CommandKeys::paste());
    keysOn(_copyScheduleAction, tab == scheduleTab, CommandKeys::copy());
    keysOn(_copySummaryAction, tab == summaryTab, CommandKeys::copy());
}

void MyHomePage::_pasteSegments() {
    _clipboard->pasteSegments([this](int first) {
        _desktopStatus->update();
        _redraw();
        // The first of them in sight, where the list shows them.
        if (_scheduleView) {
            _scheduleView->scrollTo(_scheduleView->scheduleModel().index(first));
        }
    });
}

void MyHomePage::_resetTimers() {
    // Nothing is redrawn for it: the timer view shows the effect at its next refresh.
    // The confirmed action does the work; its completion is of use only to tests.
    ignoreResult(performIfConfirmed(this, "Reset current schedule?", [this] {
        _schedule->reset();
        _scheduleChanged();
    }));
}

void MyHomePage::_scheduleChanged() {
    _announcements->check();
    _desktopStatus->update();
}

void MyHomePage::_addTimer() {
    showTimerEditSheet(
        this, nullptr,
        [this](TimerPtr timer) {
            _schedule->append(std::move(timer));
            _redraw();
        },
        _clock);
}

MyApp::MyApp(AppServices services, QWidget* parent)
    : QWidget(parent)
    , _windowService(std::move(services.windowService))
    , _themes(
          std::make_unique<ThemeSwitcher>(MaterialTheme(TextTheme::fromBase(QApplication::font()))))
    , _systemTheme(new SystemTheme(this)) {
    setObjectName(QStringLiteral("myApp"));
    _themes->setDark(_systemTheme->isDark());
    // The theme's body font, from the start: the toolkit hands the new application font to a
    // window already open (this one's) only at a later turn of the event loop, so the page below
    // would first be measured and laid out in the desktop's font, then again.
    setFont(_themes->material().textTheme().bodyMedium);
    connect(_systemTheme, &SystemTheme::darkChanged, _themes.get(), &ThemeSwitcher::setDark);

    _home = std::make_unique<MyHomePage>(
        services.repository, *_windowService, std::move(services.packageInfo), services.clock, this,
        std::move(services.desktop), services.wallClock, std::move(services.firstFrame));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_home.get());
    setFocusProxy(_home.get());
}

MyApp::~MyApp() = default;
