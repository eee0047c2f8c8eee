#include "main.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "actions.h"
#include "icons.h"
#include "schedule_repo.h"
#include "system_theme.h"
#include "theme.h"
#include "ui/confirm_action.h"
#include "ui/schedule_management.h"
#include "ui/schedule_view.h"
#include "ui/sliding_tabs.h"
#include "ui/summary_view.h"
#include "ui/timer_edit.h"
#include "ui/timer_view.h"
#include "window_service.h"

const char* const buildDate = "2025-02-15";
const QString MyApp::title = QStringLiteral("Vantrel");

namespace {

const char* const tabNames[] = {"Schedule", "Timer", "Summary"};
constexpr int tabCount = 3;
constexpr int scheduleTab = 0;
constexpr int timerTab = 1;
constexpr int summaryTab = 2;

constexpr QSize normalSize{400, 720};
constexpr QSize compactSize{400, 250};

QPushButton* iconButton(QWidget* parent, IconName icon, const QString& name,
                        const QString& accessibleName) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(materialIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    setStyleProperty(button, "buttonStyle", "icon");
    return button;
}

} // namespace

MyHomePage::MyHomePage(ScheduleRepo& repo, WindowService& windowService,
                       vantrel::VersionInfo packageInfo, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _repo(repo)
    , _windowService(windowService)
    , _packageInfo(std::move(packageInfo))
    , _clock(clock)
    , _schedule(std::make_shared<Schedule>(clock))
    , _tabs(new TabSelector(tabCount, this)) {
    setObjectName(QStringLiteral("homePage"));
    setFocusPolicy(Qt::StrongFocus);

    _layouts = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_layouts);

    // The normal layout: app bar, tabs, body and the floating add button.
    _normal = new QWidget(_layouts);
    _normal->setObjectName(QStringLiteral("normalLayout"));
    auto* column = new QVBoxLayout(_normal);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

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
                                   QStringLiteral("Reset timers"));
    connect(resetButton, &QPushButton::clicked, this, &MyHomePage::_resetTimers);
    barRow->addWidget(resetButton);
    auto* menuButton =
        iconButton(appBar, IconName::Menu, QStringLiteral("menuButton"), QStringLiteral("Menu"));
    connect(menuButton, &QPushButton::clicked, this, &MyHomePage::_openMenu);
    barRow->addWidget(menuButton);
    barColumn->addLayout(barRow);

    _tabBar = new QTabBar(appBar);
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
    column->addWidget(appBar);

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
    column->addWidget(_body, 1);

    _addButton = iconButton(_normal, IconName::Add, QStringLiteral("addButton"),
                            QStringLiteral("Add segment"));
    setStyleProperty(_addButton, "buttonStyle", "fab");
    _addButton->setFixedSize(56, 56);
    connect(_addButton, &QPushButton::clicked, this, &MyHomePage::_addTimer);
    _normal->installEventFilter(this);
    _layouts->addWidget(_normal);

    // The compact layout: the timer view and nothing else.
    _compactPage = new QWidget(_layouts);
    _compactPage->setObjectName(QStringLiteral("compactLayout"));
    auto* compactColumn = new QVBoxLayout(_compactPage);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    _layouts->addWidget(_compactPage);

    // The keys and the actions they send, around both layouts. The start/stop and advance
    // actions act on whichever schedule is live when they run.
    ActionScope* actions = ActionScope::of(this);
    actions->install(AddTimerAction([this] { return _tabs->index(); }, [this] { _addTimer(); }));
    const ScheduleSource live = [this]() -> Schedule& {
        return *_schedule;
    };
    actions->install(StartStopTimerAction(live));
    actions->install(AdvanceTimerAction(live));
    _keys = new TimerKeyBindings(this);

    connect(_tabs, &TabSelector::changed, this, &MyHomePage::onTabControllerChange);
    _setup();
    _layOut();
}

MyHomePage::~MyHomePage() = default;

void MyHomePage::_setup() {
    _repo.loadDefaultSchedule().then(this, [this](const Result<std::shared_ptr<Schedule>>& result) {
        _onDefaultSchedule(result);
    });
}

void MyHomePage::_onDefaultSchedule(const Result<std::shared_ptr<Schedule>>& result) {
    if (!result.ok()) {
        _error->setText(QStringLiteral("ERROR: ") + QString::fromStdString(result.error().message));
        _body->setCurrentWidget(_error);
        return;
    }
    _schedule = result.value();
    _scheduleReady = true;
    _buildTabPages();
    _body->setCurrentWidget(_pages);
    if (_compact) {
        _layOut();
    }
    _redraw();
}

void MyHomePage::_buildTabPages() {
    _scheduleView = new ScheduleView(*_schedule, _clock, _pages);
    _scheduleView->setObjectName(QStringLiteral("scheduleView"));
    _pages->setPage(scheduleTab, _scheduleView);
    _summaryView = new SummaryView(*_schedule, _pages);
    _summaryView->setObjectName(QStringLiteral("summaryView"));
    _pages->setPage(summaryTab, _summaryView);
    if (!_compact) {
        _pages->setPage(timerTab, _makeTimerView(_pages));
    }
}

TimerView* MyHomePage::_makeTimerView(QWidget* parent) {
    _timerView = new TimerView(
        *_schedule, [this] { toggleSize(); }, parent);
    _timerView->setObjectName(QStringLiteral("timerView"));
    return _timerView;
}

void MyHomePage::onTabControllerChange() {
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
    _windowService.setSize(size.width(), size.height());
    _windowService.setAlwaysOnTop(_compact);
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
        if (_scheduleReady) {
            _pages->setPage(timerTab, _makeTimerView(_pages));
        }
        _layouts->setCurrentWidget(_normal);
    }
    _redraw();
}

void MyHomePage::_redraw() {
    _title->setText(QString::fromLatin1(tabNames[_tabIndex]));
    if (_tabBar->currentIndex() != _tabs->index()) {
        const QSignalBlocker quiet(_tabBar);
        _tabBar->setCurrentIndex(_tabs->index());
    }
    _addButton->setVisible(_showAddButton && !_compact);
    if (_addButton->isVisible()) {
        _placeAddButton();
    }
    if (_scheduleView) {
        _scheduleView->rebuild();
    }
    if (_summaryView) {
        _summaryView->rebuild();
    }
}

void MyHomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keys work at once, without a click.
    if (focusWidget() == nullptr) {
        setFocus(Qt::OtherFocusReason);
    }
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

void MyHomePage::_openMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mainMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each entry's action runs once the menu has closed.
    const auto entry = [this, menu](const QString& name, const QString& text,
                                    void (MyHomePage::*run)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, run] { QMetaObject::invokeMethod(this, run, Qt::QueuedConnection); });
    };
    entry(QStringLiteral("newScheduleAction"), QStringLiteral("New Schedule"),
          &MyHomePage::_newSchedule);
    entry(QStringLiteral("loadScheduleAction"), QStringLiteral("Load Schedule"),
          &MyHomePage::_loadSchedule);
    entry(QStringLiteral("saveScheduleAction"), QStringLiteral("Save Schedule"),
          &MyHomePage::_saveSchedule);
    menu->addSeparator();
    entry(QStringLiteral("aboutAction"), QStringLiteral("About"), &MyHomePage::_showAbout);
    auto* button = findChild<QPushButton*>(QStringLiteral("menuButton"));
    menu->popup(
        button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
}

void MyHomePage::_newSchedule() {
    performIfConfirmed(this, "Create new schedule?", [this] {
        _schedule->clear();
        _redraw();
    });
}

void MyHomePage::_loadSchedule() {
    Pending<std::vector<std::string>> names = _repo.getScheduleNames();
    loadSchedule(
        this,
        [this](std::string title) {
            _repo.loadSchedule(std::move(title))
                .then(this, [this](const Result<std::shared_ptr<Schedule>>& loaded) {
                    if (!loaded.ok()) {
                        showFailure(this, tr("Not loaded"), loaded.error().message);
                        return;
                    }
                    if (!loaded.value()) {
                        return;
                    }
                    _schedule->clear();
                    _schedule->replaceAll(loaded.value()->timers());
                    _redraw();
                });
        },
        names);
}

void MyHomePage::_saveSchedule() {
    std::optional<std::string> proposed;
    if (!_schedule->title().empty()) {
        proposed = _schedule->title();
    }
    saveSchedule(this, proposed, [this](std::string title) {
        _schedule->setTitle(std::move(title));
        _repo.saveSchedule(*_schedule).then(this, [this](const Result<bool>& saved) {
            if (!saved.ok()) {
                showFailure(this, tr("Not saved"), saved.error().message);
            }
        });
    });
}

void MyHomePage::_showAbout() {
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About ") + MyApp::title);
    box->setIconPixmap(applicationIcon().pixmap(QSize(64, 64)));
    box->setText(QStringLiteral("<h3>%1</h3><p>%2+%3</p>")
                     .arg(MyApp::title,
                          QString::fromStdString(_packageInfo.version).toHtmlEscaped(),
                          QString::fromStdString(_packageInfo.buildNumber).toHtmlEscaped()));
    box->setInformativeText(
        QStringLiteral("Copyright © 2025 Brellix.\nAll rights reserved.\n\nBuild date: ") +
        QString::fromLatin1(buildDate));
    box->setStandardButtons(QMessageBox::Close);
    // Some styles give the standard buttons icons of their own; this one is text only.
    box->button(QMessageBox::Close)->setIcon(QIcon());
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void MyHomePage::_resetTimers() {
    // Nothing is redrawn for it: the timer view shows the effect at its next refresh.
    performIfConfirmed(this, "Reset current schedule?", [this] { _schedule->reset(); });
}

void MyHomePage::_addTimer() {
    showTimerEditSheet(
        this, nullptr,
        [this](TimerPtr timer) {
            _schedule->timers().push_back(std::move(timer));
            _redraw();
        },
        _clock);
}

MyApp::MyApp(AppServices services, QWidget* parent)
    : QWidget(parent)
    , _themes(
          std::make_unique<ThemeSwitcher>(MaterialTheme(TextTheme::fromBase(QApplication::font()))))
    , _systemTheme(new SystemTheme(this)) {
    setObjectName(QStringLiteral("myApp"));
    _themes->setDark(_systemTheme->isDark());
    connect(_systemTheme, &SystemTheme::darkChanged, _themes.get(), &ThemeSwitcher::setDark);

    static ScheduleRepo& repo =
        ScheduleRepo::instance(services.applicationSupportFolder, services.clock);
    _home =
        new MyHomePage(repo, services.windowService, services.packageInfo, services.clock, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_home);
    setFocusProxy(_home);
}

MyApp::~MyApp() = default;
