#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "model/forecast.h"
#include "model/result.h"
#include "model/stopwatch.h"
#include "platform/desktop_services.h"
#include "schedule.h"
#include "vantrel/app_api.h"

class CircularProgress;
class ClipboardCommands;
class DesktopStatus;
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class Announcer;
class ScheduleAnnouncer;
class ScheduleCommands;
class ScheduleRepo;
class ScheduleView;
class SlidingPages;
class SummaryView;
class SystemTheme;
class TabSelector;
class ThemeSwitcher;
class TimerKeyBindings;
class TimerView;
class WindowService;

// How the home page holds the window's first frame back until it can show the stored default
// schedule, so that an ordinary start opens on the schedule rather than on the spinner.
struct FirstFrame {
    // Runs once: when the default schedule (or the error reading it) is shown, or after
    // `waitMs`, whichever comes first. Without it nothing is held.
    std::function<void()> ready;
    // The longest the window waits; an answer that takes longer replaces the spinner when it
    // comes.
    int waitMs = 100;
};

// What the application's root needs from the platform, handed in by the entry.
struct AppServices {
    // Owned by the root from then on.
    std::shared_ptr<WindowService> windowService;
    // The program's one repository, over the application-support folder.
    ScheduleRepo& repository;
    // The version record, read once before the first screen.
    vantrel::VersionInfo packageInfo;
    const Clock& clock = steadyClock();
    // The display kept awake and the progress on the taskbar while a schedule runs; none when
    // not given.
    DesktopServices desktop = {};
    // The time of day, for the forecast finish.
    const WallClock& wallClock = systemWallClock();
    FirstFrame firstFrame = {};
};

// The build date the About box shows.
extern const char* const buildDate;

// The application's only page. It owns the one live schedule of the whole run, opens the stored
// default schedule at start and shows the live schedule in three tabs, "Schedule", "Timer" and
// "Summary", under an app bar with the reset button and the menu (New, Load, Save, the clipboard's
// commands, About). The three keys work anywhere on the page. Compact mode shows only the timer
// view, in a small window held above all others.
class MyHomePage final : public QWidget {
    Q_OBJECT
public:
    // `desktop` is told how the live schedule runs; without its services nothing is asked.
    MyHomePage(ScheduleRepo& repo, WindowService& windowService, vantrel::VersionInfo packageInfo,
               const Clock& clock, QWidget* parent, DesktopServices desktop = {},
               const WallClock& wallClock = systemWallClock(), FirstFrame firstFrame = {});
    ~MyHomePage() override;
    Q_DISABLE_COPY_MOVE(MyHomePage)

    // The live schedule: a new empty one until the stored default schedule has arrived, then that
    // one for the rest of the run.
    Schedule& schedule() { return *_schedule; }
    TabSelector& tabSelector() { return *_tabs; }
    bool isCompact() const { return _compact; }

    // Switches between the normal layout and the compact, always-on-top one.
    void toggleSize();

    // Whether the window may close now: yes when the live schedule's segments are the ones last
    // loaded, saved or made new. Otherwise asks whether to save them first and answers no;
    // `close` then runs once the answer lets the window close ("Don't Save", or "Save" and a save
    // that is done), and never after "Cancel", a cancelled Save dialog or a failed save.
    bool mayClose(std::function<void()> close);
    // Whether the live schedule's segments (names, lengths, order) differ from those last loaded,
    // saved or made new. A run, which moves only the stopwatches, changes nothing; neither does
    // the title alone.
    bool hasUnsavedChanges() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the page's controls in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    // The steps of making the page, each making its part's controls in reading order.
    QWidget* _makeNormalLayout();
    QWidget* _makeAppBar();
    QWidget* _makeBody();
    void _makeAddButton();
    QWidget* _makeCompactLayout();
    void _installActions();
    void _addMenuCommands();

    void _setup();
    void _onDefaultSchedule(const Result<std::shared_ptr<Schedule>>& result);
    void _holdFirstFrame(FirstFrame firstFrame);
    // Lets the first frame be drawn, once.
    void _firstFrameReady();
    void _onTabControllerChange();
    // Lays the page out again for `_compact`, making a new timer view for the layout shown.
    void _layOut();
    // Brings every screen up to date with the live schedule and the page's state.
    void _redraw();
    // Builds the page of tab `index` once the schedule is there, unless it is built already.
    void _buildPage(int index);
    TimerView* _makeTimerView(QWidget* parent);
    void _placeAddButton();

    // Gives the keyboard focus to the first control of the layout shown.
    void _focusFirst();
    QList<QWidget*> _tabOrder() const;

    void _openMenu(bool fromKeyboard);
    // The clipboard's commands' keys follow the tab: on the Schedule tab paste and copy are the
    // schedule's, on the Summary tab copy is the summary's.
    void _setCommandKeys();
    void _pasteSegments();
    void _resetTimers();
    void _addTimer();
    // After a command that may have changed the live schedule: tells those who follow its run.
    void _scheduleChanged();

    ScheduleRepo& _repo;
    WindowService& _windowService;
    vantrel::VersionInfo _packageInfo;
    const Clock& _clock;
    const WallClock& _wallClock;

    std::shared_ptr<Schedule> _schedule;
    // The empty schedule shown until the default one arrives. A view made over it before then
    // (the compact timer) is replaced when the default arrives but deleted only later: this keeps
    // what it refers to alive until then.
    std::shared_ptr<Schedule> _placeholder;
    bool _scheduleReady = false;
    // Until the first frame may be drawn.
    std::function<void()> _letFirstFrameGo;
    int _tabIndex = 0;
    bool _showAddButton = true;
    bool _compact = false;
    TabSelector* _tabs;

    QStackedWidget* _layouts;
    QWidget* _normal = nullptr;
    QWidget* _compactPage = nullptr;
    QLabel* _title = nullptr;
    QPushButton* _menuButton = nullptr;
    QList<QAction*> _menuCommands;
    QAction* _pasteSegmentsAction = nullptr;
    QAction* _copyScheduleAction = nullptr;
    QAction* _copySummaryAction = nullptr;
    QTabBar* _tabBar = nullptr;
    QStackedWidget* _body = nullptr;
    CircularProgress* _spinner = nullptr;
    QLabel* _error = nullptr;
    SlidingPages* _pages = nullptr;
    QPushButton* _addButton = nullptr;
    QPointer<ScheduleView> _scheduleView;
    QPointer<SummaryView> _summaryView;
    QPointer<TimerView> _timerView;
    QPointer<TimerView> _compactTimer;
    TimerKeyBindings* _keys = nullptr;
    Announcer* _announcer = nullptr;
    ScheduleAnnouncer* _announcements = nullptr;
    DesktopStatus* _desktopStatus;
    ScheduleCommands* _scheduleCommands = nullptr;
    ClipboardCommands* _clipboard = nullptr;
};

// The root of the user interface: the light and dark themes, following the operating system's
// setting, and the home page.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    MyApp(AppServices services, QWidget* parent);
    ~MyApp() override;
    Q_DISABLE_COPY_MOVE(MyApp)

    static const QString title;
    MyHomePage& homePage() { return *_home; }

private:
    std::shared_ptr<WindowService> _windowService;
    std::unique_ptr<ThemeSwitcher> _themes;
    SystemTheme* _systemTheme;
    // A child widget, owned here as well so that it goes before the window service it uses.
    std::unique_ptr<MyHomePage> _home;
};
