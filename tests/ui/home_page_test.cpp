/*
 * Runs the home page as a user would, with keys, clicks and menu entries, against a schedule file
 * in a temporary folder. init() prepares folder, repository and recorders; a test may then write a
 * file, and openPage() builds the page and shows its window. After that the tests act on widgets
 * found by object name and check the live schedule, the file, the clipboard and what the recorders
 * noted. Most effects come at a later turn of the event loop, so tests wait for what should happen
 * and use everythingRan() before claiming that nothing did. cleanup() takes things down from page
 * to folder.
 */
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "actions.h"
#include "main.h"
#include "manual_clock.h"
#include "platform/window_service.h"
#include "posted_events.h"
#include "recording_desktop_services.h"
#include "schedule_repo.h"
#include "storage/schedules_folder.h"
#include "ui/schedule_view.h"
#include "ui/summary_view.h"
#include "ui/timer_view.h"
#include "ui/widgets/announcer.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/sliding_tabs.h"

namespace {

// Records what the page asks of the window.
class RecordingWindowService final : public WindowService {
public:
    // One request in a form that can be compared. For "size" the numbers are width and height; for
    // "onTop" the first is 1 or 0 and the second stays 0.
    struct Call {
        QString what;
        int a = 0;
        int b = 0;
        // Lets a test compare the whole list of calls at once, order included.
        bool operator==(const Call&) const = default;
    };

    // Succeeds without a record, so `calls` holds size and on-top requests alone.
    Pending<Done> ensureInitialized() override { return Pending<Done>::ready(Done{}); }
    // Answers with a finished result, so the page never has to wait for the window in these tests.
    Pending<Done> setSize(int width, int height) override {
        calls.push_back({QStringLiteral("size"), width, height});
        return Pending<Done>::ready(Done{});
    }
    Pending<Done> setAlwaysOnTop(bool alwaysOnTop) override {
        calls.push_back({QStringLiteral("onTop"), alwaysOnTop ? 1 : 0, 0});
        return Pending<Done>::ready(Done{});
    }

    // In the order the page made them. The recorder outlives a single test, so init() empties it.
    std::vector<Call> calls;
};

// Two schedules, with "Weekly" as the default. Two segments on the page therefore mean that it has
// loaded: "Opening" 5:00 and "Updates" 12:30. "Day" is row 1 in the Load dialog and has one
// segment, "Stand-up" 15:00. Many tests count on these numbers.
const char* const weeklyFile = R"({
    "default": "Weekly",
    "schedules": [
        {"title": "Weekly", "timers": [{"name": "Opening", "minutes": 5, "seconds": 0},
                                        {"name": "Updates", "minutes": 12, "seconds": 30}]},
        {"title": "Day", "timers": [{"name": "Stand-up", "minutes": 15, "seconds": 0}]}
    ]
})";

// Lets whatever the last step set going run its course: a dialog's answer, the repository
// operation it starts and the answer to that each take a turn of the event loop, and no chain
// here is ten deep.
bool everythingRan() {
    return waitForPostedEvents(10);
}

// What happens to the live schedule before the window is asked to close.
enum class Before {
    // Each value is one case of the switch in closingAsksOnlyWhenTheSegmentsChanged(), and the
    // rows of its data function say whether a question should follow.
    Nothing,
    Ran,
    TitleChanged,
    SegmentReplacedByAnEqualOne,
    SegmentAdded,
    SegmentsReordered,
    SegmentRemoved,
    LengthEdited,
    AddedThenSaved,
    AddedThenAnotherLoaded,
    AddedThenNew,
    AddedToTheFirstSchedule,
};

// How the question before closing is answered.
enum class Answer { Cancel, DontSave, Save, SaveDialogCancelled, SaveFails };

} // namespace

// Makes both enums known to Qt's meta-type system, through which the data tables carry them.
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Answer)

class HomePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Called before each test and each row of a data table, so every row starts with an empty
    // folder.
    void init();
    void cleanup();

    void theFirstFrameShowsTheDefaultScheduleThatCameInTime();
    void showsTheSpinnerUntilALateDefaultSchedule();
    void damagedFileShowsTheErrorAndTheRestStillWorks();
    void tabChangesHideTheAddButtonAtOnceAndRetitleWhenSettled();
    void pagesAreBuiltOnFirstChoiceFromTheScheduleAsItIsThen();
    void keysDriveTheLiveScheduleWithoutAClick();
    void keysOnTheScheduleListStillDriveTheSchedule();
    void aFocusedButtonTakesSpaceAndEnter();
    void aClickLeavesTheKeysWhereTheyWere();
    void theKeyboardOfAPageLeftGoesToTheTabs();
    void addButtonAppendsASegment();
    void anAddSheetOutlivingThePageAnswersNothing();
    void newScheduleClearsAfterYesOnly();
    void saveThenLoadThroughTheDialogs();
    void aSaveOverAnotherStoredScheduleAsksFirst_data();
    void aSaveOverAnotherStoredScheduleAsksFirst();
    void aSaveOverTheSameScheduleDoesNotAsk_data();
    void aSaveOverTheSameScheduleDoesNotAsk();
    void aSaveThatFailsIsSaid();
    void aLoadWhoseDefaultCannotBeStoredStillLoads();
    void resetAsksFirst();
    void closingAsksOnlyWhenTheSegmentsChanged_data();
    void closingAsksOnlyWhenTheSegmentsChanged();
    void closingAnswers_data();
    void closingAnswers();
    void aSecondCloseWhileAskingAsksNothingMore();
    void aCloseRightAfterCancelAsksAgain();
    void compactModeAsksTheWindowServiceAndTwoTogglesRestore();
    void aboutShowsTheApplicationsIconAndATextOnlyCloseButton();
    void everyCommandHasKeys_data();
    void everyCommandHasKeys();
    void menuOpenedFromTheKeyboardKeepsItsKeys();
    void tabGoesRoundTheControlsInReadingOrder_data();
    void tabGoesRoundTheControlsInReadingOrder();
    void changesOfTheRunAreAnnounced();
    void theDesktopFollowsTheRunUntilThePageGoes();
    void aMovedRowSaysWhereItWent();
    void keysOnTheSummaryListStillDriveTheSchedule();
    void pastedSegmentsAreAddedOnlyAfterYes();
    void aPasteWithALineThatCannotBeReadAddsNothing();
    void copyAndPasteKeysFollowTheTab();
    void theClipboardCommandsAreInTheMenus();
    void aTextFieldKeepsPasteAndCopy();
    void theRootIsMeasuredInTheThemesFontFromTheStart();

private:
    void writeFile(const QByteArray& bytes);
    // Makes the page and shows its window at the page's first frame, as the host does;
    // `atFirstFrame` runs then, before the window is shown.
    void openPage(int firstFrameWaitMs = FirstFrame{}.waitMs,
                  const std::function<void()>& atFirstFrame = {});
    // Waits for a dialog of that name to exist below the page and gives null when the time runs
    // out.
    QDialog* dialog(const char* name);
    // Waits until no dialog of that name is left, closed ones included.
    bool dialogGone(const char* name);
    // Looks for the bytes anywhere in the file. A file that cannot be opened counts as not holding
    // them.
    bool fileHolds(const QByteArray& text) const;
    void chooseMenuEntry(const char* name);
    void click(QWidget* parent, const char* name);
    // Presses the platform's first keys for `keys` where the keyboard is.
    void pressKeys(QKeySequence::StandardKey keys);
    // Gives null when there is none of that name. Names can occur more than once, as with the
    // timer view's buttons in the normal and compact layouts, so some tests search below a
    // narrower parent.
    QWidget* widget(const char* name) { return _page->findChild<QWidget*>(QLatin1String(name)); }
    QByteArray fileBytes() const;
    // Saves through the menu and the Save dialog under `title`, or the title it proposes.
    void saveAs(const QString& title = {});
    // `row` counts from 0 in the order of the Load dialog.
    void loadTitle(int row);
    // Moves the keyboard with Tab to the control named `name`.
    bool tabTo(const char* name);

    // The page uses the repository and the repository works in this folder, so they have to be
    // released in the order page, repository, folder, as cleanup() does.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<ScheduleRepo> _repo;
    // Shared by all tests and not set back between them, so tests rely on how far they advance it
    // and not on an absolute time.
    ManualClock _clock;
    RecordingWindowService _window;
    // Shared with the page, so that the test can still read the record after the page has been
    // destroyed.
    std::shared_ptr<RecordingIdleInhibit> _idle;
    std::shared_ptr<RecordingTaskbar> _taskbar;
    std::unique_ptr<QWidget> _top;
    // Owned by `_top`, its parent widget. Whoever destroys `_top` or the page itself must set this
    // to null.
    MyHomePage* _page = nullptr;
};

void HomePageTest::init() {
    _dir = std::make_unique<QTemporaryDir>();
    // The folder is given as a function, with the path copied into it, so it does not depend on
    // `_dir` staying where it is.
    _repo = std::make_unique<ScheduleRepo>([path = _dir->path()] { return Result<QString>(path); },
                                           _clock);
    _window.calls.clear();
    _idle = std::make_shared<RecordingIdleInhibit>();
    _taskbar = std::make_shared<RecordingTaskbar>();
}

void HomePageTest::cleanup() {
    // The page goes first because it holds references to the repository, the clock and the window
    // recorder.
    _top.reset();
    _page = nullptr;
    // Whatever the page left in the event queue runs now, while the repository and the folder
    // still exist.
    QVERIFY(everythingRan());
    _repo.reset();
    _dir.reset();
}

// Replaces the file as a whole. Called before openPage() it decides what the page starts with;
// called later it acts like another program changing the file.
void HomePageTest::writeFile(const QByteArray& bytes) {
    QFile file(_dir->filePath(ScheduleRepo::fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are certain to be on disk only when `file` goes out of scope and closes.
    file.write(bytes);
}

// By default it returns with the window active and a default schedule normally in place, but tests
// that need the segments still wait for them, since the first frame may come before the file has
// been read.
void HomePageTest::openPage(int firstFrameWaitMs, const std::function<void()>& atFirstFrame) {
    _top = std::make_unique<QWidget>();
    _top->resize(400, 720);
    auto* layout = new QVBoxLayout(_top.get());
    // Without margins the page fills the window, so its size is the window's 400 by 720.
    layout->setContentsMargins(0, 0, 0, 0);
    // Shared with the callback, because the page keeps that callback and this function's locals
    // are gone once it returns.
    auto firstFrame = std::make_shared<bool>(false);
    _page = new MyHomePage(
        *_repo, _window, vantrel::VersionInfo{"1.0.1", ""}, _clock, _top.get(),
        DesktopServices{.idleInhibit = _idle, .taskbar = _taskbar}, systemWallClock(),
        FirstFrame{.ready = [firstFrame] { *firstFrame = true; }, .waitMs = firstFrameWaitMs});
    // With no duration a tab change is settled at once. A test that looks at the animation sets a
    // duration of its own.
    _page->tabSelector().setDuration(0);
    layout->addWidget(_page);
    // The window is still hidden here. The page says by itself when it has something to show, or
    // when its waiting time is over.
    QVERIFY(QTest::qWaitFor([&] { return *firstFrame; }));
    if (atFirstFrame) {
        atFirstFrame();
    }
    _top->show();
    // Key tests send their keys to the focused widget, and there is one only while a window is
    // active.
    _top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_top.get()));
}

// A missing file and an empty one both give an empty array. Tests compare two of these to see
// whether anything was written.
QByteArray HomePageTest::fileBytes() const {
    QFile file(_dir->filePath(ScheduleRepo::fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A null title keeps the one the dialog proposes; an empty but not null string would clear the
// field.
void HomePageTest::saveAs(const QString& title) {
    chooseMenuEntry("saveScheduleAction");
    QDialog* save = dialog("saveScheduleDialog");
    QVERIFY(save != nullptr);
    if (!title.isNull()) {
        save->findChild<QLineEdit*>(QStringLiteral("titleField"))->setText(title);
    }
    click(save, "saveButton");
    // Waits for the dialog to go and no longer. The write, a question about replacing a schedule
    // or a failure message can all come after this returns.
    QVERIFY(QTest::qWaitFor(
        [&] { return _page->findChild<QDialog*>("saveScheduleDialog") == nullptr; }));
}

// Works with the contents of `weeklyFile`, since it knows the load by the first segment's name.
void HomePageTest::loadTitle(int row) {
    chooseMenuEntry("loadScheduleAction");
    QDialog* load = dialog("loadScheduleDialog");
    QVERIFY(load != nullptr);
    auto* titles = load->findChild<QListWidget*>(QStringLiteral("scheduleList"));
    // The rows come only after the file has been read, so the row must exist before it is used.
    QVERIFY(QTest::qWaitFor([&] { return titles->count() > row; }));
    // Read before the click, because the click closes the dialog and its items go with it.
    const std::string title = titles->item(row)->text().toStdString();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      titles->visualItemRect(titles->item(row)).center());
    // "Day" is recognised by "Stand-up" and any other title by "Opening". The page's title would
    // not do, as a Load leaves it unchanged.
    QVERIFY(QTest::qWaitFor([&] {
        return !_page->schedule().timers().empty() &&
               QString::fromStdString(_page->schedule().timers().front()->name()) ==
                   (title == "Day" ? QStringLiteral("Stand-up") : QStringLiteral("Opening"));
    }));
}

// Goes forwards with real Tab presses and stops at the first match. It gives false when the
// control is not reached, for example because its tab is not the chosen one.
bool HomePageTest::tabTo(const char* name) {
    // A menu just closed leaves no window active on the offscreen platform, as a desktop would.
    if (QApplication::focusWidget() == nullptr) {
        _top->activateWindow();
        if (!QTest::qWaitForWindowActive(_top.get()) || QApplication::focusWidget() == nullptr) {
            return false;
        }
    }
    // The longest round in these layouts has six stops, so twelve steps pass every control at
    // least once.
    for (int step = 0; step < 12; ++step) {
        if (QApplication::focusWidget()->objectName() == QLatin1String(name)) {
            return true;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}

// A closed dialog that is not yet deleted is found too. Before opening a second one of the same
// name, a test has to wait for dialogGone().
QDialog* HomePageTest::dialog(const char* name) {
    QDialog* found = nullptr;
    // A button's own keys press it the way a click looks, so its dialog opens a moment later.
    const bool opened = QTest::qWaitFor(
        [&] { return (found = _page->findChild<QDialog*>(QLatin1String(name))) != nullptr; });
    // `found` is set by the condition itself, so it holds the dialog that ended the wait.
    return opened ? found : nullptr;
}

bool HomePageTest::dialogGone(const char* name) {
    return QTest::qWaitFor(
        [&] { return _page->findChild<QDialog*>(QLatin1String(name)) == nullptr; });
}

bool HomePageTest::fileHolds(const QByteArray& text) const {
    QFile file(_dir->filePath(ScheduleRepo::fileName));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

// Presses with the mouse at the button's centre, so a hidden or covered button is not pressed as
// it would be by a direct call.
void HomePageTest::click(QWidget* parent, const char* name) {
    auto* button = parent->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button != nullptr, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Opens the menu with a real click and checks all its entries before it uses one, so every test
// that comes through here also guards the menu's contents and order.
void HomePageTest::chooseMenuEntry(const char* name) {
    click(_page, "menuButton");
    auto* menu = _page->findChild<QMenu*>(QStringLiteral("mainMenu"));
    QVERIFY(menu != nullptr);
    const QStringList entries = [&] {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }();
    QCOMPARE(entries,
             (QStringList{"New Schedule", "Load Schedule", "Save Schedule", "-", "Paste segments",
                          "Copy schedule", "Copy summary", "-", "About"}));
    // Looked up below the page by the action's object name, which stays the same when the entry's
    // text changes.
    auto* action = _page->findChild<QAction*>(QLatin1String(name));
    QVERIFY(action != nullptr);
    // An open menu holds the mouse and keyboard, so it has to be out of the way before the action
    // opens a dialog.
    menu->hide();
    action->trigger();
}

void HomePageTest::theFirstFrameShowsTheDefaultScheduleThatCameInTime() {
    writeFile(weeklyFile);
    // This and the next start with values that would fail, so the test cannot pass without its
    // function having run at the first frame.
    bool spinner = true;
    int rows = -1;
    openPage(FirstFrame{}.waitMs, [&] {
        // isVisibleTo() asks whether the widget would show once `_top` does. isVisible() would be
        // false for everything here, as the window is not shown yet.
        spinner = widget("loadingSpinner")->isVisibleTo(_top.get());
        const auto* list = _page->findChild<ScheduleView*>();
        rows = list != nullptr && list->isVisibleTo(_top.get()) ? list->rowCount() : -1;
    });
    QVERIFY(!spinner);
    // Both segments of "Weekly" are in the list before the user sees the window.
    QCOMPARE(rows, 2);
}

// A default schedule held up (here behind a save that waits for another program to let the file
// go) keeps the window from opening only for a while: it opens on the spinner, which the schedule
// replaces when it comes.
void HomePageTest::showsTheSpinnerUntilALateDefaultSchedule() {
    writeFile(weeklyFile);
    // Holds the folder's lock the way another program would, which keeps the save below from
    // finishing and the page's load behind it.
    Result<std::optional<SchedulesLock>> held = SchedulesLock::tryTake(_dir->path());
    // Two things are checked: that trying raised no error, and that the lock was really obtained.
    QVERIFY(held && held.value());
    Schedule other(_clock);
    other.setTitle("Other");
    const Pending<bool> saved = _repo->saveSchedule(other);
    bool spinner = false;
    // A wait of 10 ms is over long before the lock is let go, so the page has to give up waiting
    // and open on the spinner.
    openPage(10, [&] { spinner = widget("loadingSpinner")->isVisibleTo(_top.get()); });
    QVERIFY(spinner);
    // Shows that the lock was still in force at the first frame; otherwise the spinner would prove
    // nothing.
    QVERIFY(!saved.isFinished());
    // Letting the lock go sets off the chain: the save goes through, then the load, then the page
    // shows the result.
    held.value().reset();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    QVERIFY(!widget("loadingSpinner")->isVisible());
    // The page still opens the file's default and not "Other", whose save held it up.
    QCOMPARE(_page->schedule().title(), std::string("Weekly"));
    auto* list = _page->findChild<ScheduleView*>();
    QVERIFY(list != nullptr && list->isVisible());
    QCOMPARE(list->rowCount(), 2);
}

void HomePageTest::damagedFileShowsTheErrorAndTheRestStillWorks() {
    // Cut off in the middle of the array, so it cannot be read as JSON.
    writeFile("{\"schedules\": [");
    openPage();
    auto* error = _page->findChild<QLabel*>(QStringLiteral("loadError"));
    QVERIFY(QTest::qWaitFor([&] { return error->isVisible(); }));
    // The start of the message and the file's name are checked and the rest is left open, as it
    // describes the position of the damage.
    QVERIFY(error->text().startsWith(QStringLiteral("ERROR: ")));
    QVERIFY(error->text().contains(ScheduleRepo::fileName));

    // The keys and compact mode still work on the page's own empty schedule.
    QTest::keyClick(_page, Qt::Key_Space);
    // A schedule without segments can run, so Space works even though nothing was loaded.
    QVERIFY(_page->schedule().running());
    click(_page, "addButton");
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    sheet->dismiss();
    _page->toggleSize();
    QVERIFY(_page->findChild<TimerView*>(QStringLiteral("timerView"))->isVisible());
    // One switch to compact mode makes two requests, a size and an on-top.
    QCOMPARE(_window.calls.size(), 2U);
}

// The two changes keep different times: the add button goes as soon as a change starts and comes
// back only when it has settled, while the title changes only at the end.
void HomePageTest::tabChangesHideTheAddButtonAtOnceAndRetitleWhenSettled() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    TabSelector& tabs = _page->tabSelector();
    // Long enough that the change is still under way at the checks below. openPage() had set it to
    // 0.
    tabs.setDuration(300);
    auto* title = _page->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    QWidget* add = widget("addButton");
    auto* tabBar = _page->findChild<QTabBar*>(QStringLiteral("tabBar"));
    QCOMPARE(title->text(), QStringLiteral("Schedule"));
    QVERIFY(add->isVisible());

    tabBar->setCurrentIndex(1);
    QVERIFY(tabs.isChanging());
    QVERIFY(!add->isVisible());
    QCOMPARE(title->text(), QStringLiteral("Schedule")); // still animating
    // Jumps to the end of the animation, so the test does not depend on real time.
    tabs.finish();
    QCOMPARE(title->text(), QStringLiteral("Timer"));
    QVERIFY(!add->isVisible());

    // Control+A does nothing away from the Schedule tab.
    QTest::keyClick(_page, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(_top->findChild<BottomSheet*>() == nullptr);

    tabBar->setCurrentIndex(0);
    // Also on the way back to the Schedule tab the button waits for the end of the change.
    QVERIFY(!add->isVisible());
    tabs.finish();
    QVERIFY(add->isVisible());
    QCOMPARE(title->text(), QStringLiteral("Schedule"));
}

// The Timer and Summary pages do not exist until their tab is first chosen. They must then show
// the schedule as it is by that time and not as it was loaded.
void HomePageTest::pagesAreBuiltOnFirstChoiceFromTheScheduleAsItIsThen() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Searched below the whole page, so this also holds for the compact layout's timer view before
    // it is first used.
    QVERIFY(_page->findChild<TimerView*>() == nullptr);
    QVERIFY(_page->findChild<SummaryView*>() == nullptr);

    click(_page, "addButton");
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    // Brings the sheet to its final place, so that the click on its button lands where the button
    // is.
    sheet->finishAnimation();
    sheet->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(QStringLiteral("Wrap-up"));
    sheet->findChild<QLineEdit*>(QStringLiteral("minutesField"))->setText(QStringLiteral("3"));
    sheet->findChild<QLineEdit*>(QStringLiteral("secondsField"))->setText(QStringLiteral("0"));
    click(sheet, "submitButton");
    // The segment is appended after the sheet has answered, at a later turn of the event loop.
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 3U; }));

    _page->tabSelector().select(2);
    auto* summary = _page->findChild<SummaryView*>();
    QVERIFY(summary != nullptr && summary->isVisible());
    // Two loaded and one added. A summary built from the file's state would have 2.
    QCOMPARE(summary->findChild<QListView*>()->model()->rowCount(), 3);
    _page->tabSelector().select(1);
    auto* timer = _page->findChild<TimerView*>(QStringLiteral("timerView"));
    QVERIFY(timer != nullptr && timer->isVisible());
}

void HomePageTest::keysDriveTheLiveScheduleWithoutAClick() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // A freshly opened window must have the keyboard somewhere in the page, or the first key press
    // would be lost.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr && (focused == _page || _page->isAncestorOf(focused)));

    // Enter starts a stopped schedule without moving on, so the index is still 0 after this.
    QTest::keyClick(focused, Qt::Key_Return);
    QVERIFY(_page->schedule().running());
    // The focused widget is asked for again at each press, since an earlier key may have moved the
    // keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(_page->schedule().currentIndex(), 1);
    // Segment 1 is the last one, so there is nowhere to advance to and Enter pauses instead.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!_page->schedule().running()); // paused on the last segment
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(_page->schedule().running());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    // Space typed into the editor stays there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Had the page taken this Space as well, the schedule would now be paused.
    QVERIFY(_page->schedule().running());
    sheet->dismiss();
}

// Space and Enter press the button that has the keyboard, as everywhere on a desktop: the
// schedule takes them only where no button has it.
void HomePageTest::aFocusedButtonTakesSpaceAndEnter() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    Schedule& schedule = _page->schedule();

    // The schedule is stopped at this point, so a key that also reached it would show as running.
    QVERIFY(tabTo("menuButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    auto* menu = _page->findChild<QMenu*>(QStringLiteral("mainMenu"));
    QVERIFY(menu != nullptr && menu->isVisible());
    QVERIFY(!schedule.running());
    menu->close();
    // The menu is deleted after it closes. Until then it could still be found by name and would
    // stand in the way of the next steps.
    QVERIFY(QTest::qWaitFor(
        [&] { return _page->findChild<QMenu*>(QStringLiteral("mainMenu")) == nullptr; }));

    QVERIFY(tabTo("resetButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QDialog* confirm = dialog("confirmDialog");
    QVERIFY(confirm != nullptr);
    // The dialog is open and the schedule still stopped: Enter did one thing and not two.
    QVERIFY(!schedule.running());
    click(confirm, "noButton");
    QVERIFY(
        QTest::qWaitFor([&] { return _page->findChild<QDialog*>("confirmDialog") == nullptr; }));

    QVERIFY(tabTo("addButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    QVERIFY(!schedule.running());
    sheet->dismiss();
    sheet->finishAnimation();

    // On the Timer tab, Enter on Pause pauses the running schedule and does not advance it.
    _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(timerTab);
    // Started directly, so that no key press is involved and the index is certain to be 0.
    schedule.start();
    QVERIFY(tabTo("startStopButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!schedule.running());
    // Enter on a running schedule means "advance" when no button has it, so an index of 1 would
    // show that the page took the key too.
    QCOMPARE(schedule.currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(schedule.running());
    QCOMPARE(schedule.currentIndex(), 0);
    QVERIFY(tabTo("advanceButton"));
    // The Enter key of the number pad has a key code of its own, different from Return, and has to
    // press a button just the same.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(schedule.currentIndex(), 1);

    // Where no button has the keyboard, the keys are the schedule's again.
    QVERIFY(tabTo("tabBar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Space on the tab bar pauses the schedule that the buttons left running.
    QVERIFY(!schedule.running());
}

// A button pressed with the mouse does not take the keyboard: Space and Enter drive the schedule
// after it as before it.
void HomePageTest::aClickLeavesTheKeysWhereTheyWere() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(timerTab);
    // Where the keyboard is before the clicks; it has to be the same widget after each one.
    QWidget* before = QApplication::focusWidget();
    QVERIFY(before != nullptr);
    auto* timer = _page->findChild<TimerView*>();
    QVERIFY(timer != nullptr);
    // The order counts. Advance starts the stopped schedule at segment 0, then start/stop pauses
    // it, so it is stopped again after the loop and Enter below can be seen to start it.
    for (const char* name : {"advanceButton", "startStopButton"}) {
        click(timer, name);
        QCOMPARE(QApplication::focusWidget(), before);
    }
    QVERIFY(!_page->schedule().running());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(_page->schedule().running());
    QCOMPARE(_page->schedule().currentIndex(), 0);
}

// The list had the keyboard and its page slides away: the keyboard goes to the tabs, not on to
// a button, so that the next Space starts the schedule instead of pressing Reset.
void HomePageTest::theKeyboardOfAPageLeftGoesToTheTabs() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    auto* list = _page->findChild<ScheduleView*>();
    // A click on the list, unlike one on a button, does take the keyboard.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(QApplication::focusWidget(), list);
    auto* tabs = _page->findChild<QTabBar*>(QStringLiteral("tabBar"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(timerTab).center());
    // The page slides away and is then hidden. The keyboard must have moved to the tabs by that
    // time.
    QVERIFY(QTest::qWaitFor([&] { return !list->isVisible(); }));
    QCOMPARE(QApplication::focusWidget(), tabs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(_page->schedule().running());
    // If the keyboard had gone to Reset, Space would have opened this question.
    QVERIFY(_page->findChild<QDialog*>("confirmDialog") == nullptr);
}

// The list takes the arrow keys, but Space, Enter and Control+A stay the page's.
void HomePageTest::keysOnTheScheduleListStillDriveTheSchedule() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    auto* list = _page->findChild<ScheduleView*>();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    // Down was handled by the list: it has a current row now, which shows that the arrow keys are
    // not the page's.
    QVERIFY(list->currentIndex().isValid());
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(_page->schedule().running());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(_page->schedule().currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!_page->schedule().running());
    // The list has not taken Space or Enter as an edit of its current row.
    QCOMPARE(_page->schedule().timers().front()->name(), std::string("Opening"));
    // An item view would select all rows on this key. Here it has to open the add sheet instead.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    sheet->dismiss();
}

// Follows one segment from the button through the sheet into the live schedule and on to the list
// that shows it.
void HomePageTest::addButtonAppendsASegment() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    click(_page, "addButton");
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    sheet->finishAnimation();
    sheet->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(QStringLiteral("Wrap-up"));
    sheet->findChild<QLineEdit*>(QStringLiteral("minutesField"))->setText(QStringLiteral("3"));
    sheet->findChild<QLineEdit*>(QStringLiteral("secondsField"))->setText(QStringLiteral("0"));
    click(sheet, "submitButton");
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 3U; }));
    // New segments go to the end.
    QCOMPARE(_page->schedule().timers().back()->name(), std::string("Wrap-up"));
    QCOMPARE(_page->findChild<ScheduleView*>()->rowCount(), 3);
}

// The add sheet stands over the whole window and can outlive the page that opened it: a press
// of Add after the page has gone reaches nothing.
void HomePageTest::anAddSheetOutlivingThePageAnswersNothing() {
    openPage();
    click(_page, "addButton");
    // Searched below the window because the sheet is a child of `_top` and not of the page, which
    // is why it can outlive the page.
    QPointer<BottomSheet> sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    sheet->finishAnimation();
    sheet->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(QStringLiteral("Late"));
    sheet->findChild<QLineEdit*>(QStringLiteral("minutesField"))->setText(QStringLiteral("1"));
    sheet->findChild<QLineEdit*>(QStringLiteral("secondsField"))->setText(QStringLiteral("0"));
    // Deletes the page alone. The window and the sheet stay, and the destructor takes the page out
    // of its parent, so `_top` will not delete it a second time.
    delete _page;
    _page = nullptr;
    // Pressed directly on the button found through the sheet, as no page is left to search from.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("submitButton")),
                      Qt::LeftButton);
    // The sheet closes by itself even with nobody there to take its answer.
    QVERIFY(!sheet->isOpen());
    QVERIFY(waitForPostedEvents());
    QVERIFY(QTest::qWaitFor([&] { return sheet.isNull(); })); // slid away and gone
}

void HomePageTest::newScheduleClearsAfterYesOnly() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Started first, so that the test also shows that New stops a running schedule.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(_page->schedule().running());

    chooseMenuEntry("newScheduleAction");
    QDialog* confirm = dialog("confirmDialog");
    QVERIFY(confirm != nullptr);
    QCOMPARE(confirm->findChild<QLabel*>(QStringLiteral("questionLabel"))->text(),
             QStringLiteral("Create new schedule?"));
    click(confirm, "noButton");
    QVERIFY(dialogGone("confirmDialog"));
    // After No nothing should happen, which can be checked only once everything still in the queue
    // has had its turn.
    QVERIFY(everythingRan());
    QCOMPARE(_page->schedule().timers().size(), 2U);

    chooseMenuEntry("newScheduleAction");
    // dialog() can find only the new question here, since the first one was waited away above.
    click(dialog("confirmDialog"), "yesButton");
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().empty(); }));
    QVERIFY(!_page->schedule().running());
    // New empties the segments and keeps the title. aSaveOverAnotherStoredScheduleAsksFirst()
    // rests on this.
    QCOMPARE(_page->schedule().title(), std::string("Weekly"));
    QCOMPARE(_page->findChild<ScheduleView*>()->rowCount(), 0);
    // The display is let go.
    QCOMPARE(_idle->calls, (std::vector<bool>{true, false}));
    // A default-made progress is what the taskbar gets when nothing is to be shown.
    QCOMPARE(_taskbar->last(), TaskbarProgress{});
}

void HomePageTest::saveThenLoadThroughTheDialogs() {
    openPage();
    // No file exists, so there is no segment to wait for; the tabs showing means that loading is
    // over.
    QVERIFY(QTest::qWaitFor([&] { return widget("tabPages")->isVisible(); }));
    _page->schedule().append(std::make_shared<Timer>("Opening", 5, 0, _clock));

    // An empty title proposes nothing.
    chooseMenuEntry("saveScheduleAction");
    QDialog* save = dialog("saveScheduleDialog");
    QVERIFY(save != nullptr);
    auto* field = save->findChild<QLineEdit*>(QStringLiteral("titleField"));
    QCOMPARE(field->text(), QString());
    field->setText(QStringLiteral("Week"));
    click(save, "saveButton");
    // The file's appearance is the sign that the save is done, as there was none before.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(_dir->filePath(ScheduleRepo::fileName)); }));
    // Saving under a typed title makes it the live schedule's title too.
    QCOMPARE(_page->schedule().title(), std::string("Week"));

    {
        // The save replaces the file whole, so once it is there it holds the schedule.
        QFile file(_dir->filePath(ScheduleRepo::fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"title\": \"Week\""));
    }

    // Another file, then Load one of its schedules by title.
    writeFile(weeklyFile);
    chooseMenuEntry("loadScheduleAction");
    QDialog* load = dialog("loadScheduleDialog");
    QVERIFY(load != nullptr);
    auto* titles = load->findChild<QListWidget*>(QStringLiteral("scheduleList"));
    QVERIFY(QTest::qWaitFor([&] { return titles->count() == 2; }));
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      titles->visualItemRect(titles->item(1)).center());
    // The first segment shows that the load came through, since the title does not change with it.
    QVERIFY(QTest::qWaitFor([&] {
        return !_page->schedule().timers().empty() &&
               _page->schedule().timers().front()->name() == "Stand-up";
    }));
    QCOMPARE(_page->schedule().timers().size(), 1U);
    QCOMPARE(_page->schedule().title(), std::string("Week")); // only Save changes the title

    chooseMenuEntry("saveScheduleAction");
    save = dialog("saveScheduleDialog");
    QCOMPARE(save->findChild<QLineEdit*>(QStringLiteral("titleField"))->text(),
             QStringLiteral("Week"));
    // Ends the dialog without another save, before cleanup() destroys the page.
    click(save, "cancelButton");
}

// The title a Save proposes is the live schedule's, which a Load or New leaves as it was: taking
// it as it stands would give the stored schedule of that title the segments on screen. The save
// asks first, and No writes nothing and leaves the title as it was.
void HomePageTest::aSaveOverAnotherStoredScheduleAsksFirst_data() {
    QTest::addColumn<bool>("afterNew");
    // A null title leaves the proposed one, which is "Weekly" in these rows.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("yes");

    // The same question is due after a Load and after New, as both leave the title "Weekly" over
    // segments that are not those of the stored "Weekly".
    const QString weekly = QStringLiteral("Replace the saved schedule \u201cWeekly\u201d?");
    QTest::addRow("after a Load, No") << false << QString() << weekly << false;
    QTest::addRow("after a Load, Yes") << false << QString() << weekly << true;
    QTest::addRow("after New, Yes") << true << QString() << weekly << true;
    // The question names the stored schedule in its own case.
    QTest::addRow("after New, under another title, No")
        << true << QStringLiteral("DAY")
        << QStringLiteral("Replace the saved schedule \u201cDay\u201d?") << false;
}

void HomePageTest::aSaveOverAnotherStoredScheduleAsksFirst() {
    QFETCH(bool, afterNew);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(bool, yes);

    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // After New the live schedule is called "Weekly" and holds "Retro" alone. After loading row 1
    // it is still called "Weekly" but holds "Stand-up". Saving either as proposed would overwrite
    // the stored "Weekly".
    if (afterNew) {
        chooseMenuEntry("newScheduleAction");
        click(dialog("confirmDialog"), "yesButton");
        QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().empty(); }));
        _page->schedule().append(std::make_shared<Timer>("Retro", 30, 0, _clock));
    } else {
        loadTitle(1);
    }
    // Taken after the Load, because a Load writes the file as well: it stores the chosen schedule
    // as the new default.
    const QByteArray before = fileBytes();

    saveAs(title);
    QDialog* confirm = dialog("confirmDialog");
    QVERIFY(confirm != nullptr);
    QCOMPARE(confirm->findChild<QLabel*>(QStringLiteral("questionLabel"))->text(), question);
    click(confirm, yes ? "yesButton" : "noButton");
    QVERIFY(
        QTest::qWaitFor([&] { return _page->findChild<QDialog*>("confirmDialog") == nullptr; }));
    if (!yes) {
        QVERIFY(everythingRan());
        // Compared as bytes, so that even a rewrite with other contents or spacing counts as a
        // change.
        QCOMPARE(fileBytes(), before);
        QCOMPARE(_page->schedule().title(), std::string("Weekly"));
        return;
    }
    // The live title takes the text as typed, while the stored entry keeps its own spelling, so
    // the two can differ in case.
    const std::string saved = title.isNull() ? "Weekly" : title.toStdString();
    QCOMPARE(_page->schedule().title(), saved);
    const std::string stored = title.isNull() ? "Weekly" : "Day";
    // Tells which set of segments was written: "Retro" from the New path or "Stand-up" from the
    // Load path.
    const std::string first = afterNew ? "Retro" : "Stand-up";
    QVERIFY(QTest::qWaitFor([&] {
        // A second repository on the same folder reads the file afresh, so the check does not lean
        // on anything the page's repository holds.
        ScheduleRepo reader([path = _dir->path()] { return Result<QString>(path); }, _clock);
        std::shared_ptr<Schedule> found;
        reader.scheduleSavedAs(stored).then(_page,
                                            [&found](const Result<std::shared_ptr<Schedule>>& r) {
                                                if (r.ok()) {
                                                    found = r.value();
                                                }
                                            });
        // A nested wait, since this read answers later too. If the schedule does not come, the
        // outer wait tries again with another reader.
        if (!QTest::qWaitFor([&] { return found != nullptr; })) {
            return false;
        }
        // An entry replaced as a whole has one segment; segments added to the old "Weekly" would
        // give three.
        return found && found->title() == stored && found->timers().size() == 1 &&
               found->timers().front()->name() == first;
    }));
    // The entry keeps its place and its own title: nothing is added.
    QCOMPARE(fileBytes().count("\"title\""), 2);
}

// Saving the schedule over the one it was opened, loaded or saved as, edited or not, and saving
// a plan over a stored schedule that holds the same plan, ask nothing.
void HomePageTest::aSaveOverTheSameScheduleDoesNotAsk_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("opened at start, then edited") << "opened";
    QTest::addRow("loaded, edited, saved in another case") << "loaded";
    QTest::addRow("saved under a new title, edited, saved again") << "saved";
    QTest::addRow("after New, the same plan as the stored one") << "same plan";
}

void HomePageTest::aSaveOverTheSameScheduleDoesNotAsk() {
    QFETCH(QString, how);

    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    QString title;
    // "dAY" differs from the stored "Day" in case alone and still counts as the schedule that was
    // loaded.
    if (how == QLatin1String("loaded")) {
        loadTitle(1);
        title = QStringLiteral("dAY");
    } else if (how == QLatin1String("saved")) {
        // "Retro" is a title the file does not have yet, so this first save has nothing to replace
        // and must not ask either.
        chooseMenuEntry("newScheduleAction");
        click(dialog("confirmDialog"), "yesButton");
        QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().empty(); }));
        _page->schedule().append(std::make_shared<Timer>("Retro", 30, 0, _clock));
        saveAs(QStringLiteral("Retro"));
        QVERIFY(QTest::qWaitFor([&] { return fileBytes().contains("\"Retro\""); }));
        QVERIFY(_page->findChild<QDialog*>("confirmDialog") == nullptr);
        title = QStringLiteral("Retro");
    } else if (how == QLatin1String("same plan")) {
        // Built by hand after New, so it was never loaded from "Day", but its one segment of 15:00
        // is the same plan. Replacing it would lose nothing.
        chooseMenuEntry("newScheduleAction");
        click(dialog("confirmDialog"), "yesButton");
        QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().empty(); }));
        _page->schedule().append(std::make_shared<Timer>("Stand-up", 15, 0, _clock));
        title = QStringLiteral("Day");
    }
    if (how != QLatin1String("same plan")) {
        // An edit makes the save change the file, which is what the wait further down looks for.
        // The "same plan" row stays as it is.
        _page->schedule().append(std::make_shared<Timer>("Wrap-up", 2, 0, _clock));
    }

    const QByteArray before = fileBytes();
    saveAs(title);
    // In the "same plan" row the bytes may rightly stay the same, so there is no change to wait
    // for and the condition holds at once. The turns of everythingRan() cover that row.
    QVERIFY(QTest::qWaitFor(
        [&] { return fileBytes() != before || how == QLatin1String("same plan"); }));
    QVERIFY(everythingRan());
    QVERIFY(_page->findChild<QDialog*>("confirmDialog") == nullptr);
    if (how != QLatin1String("same plan")) {
        QVERIFY(fileBytes().contains("\"Wrap-up\""));
    }
}

// A file where the folder should be: the save cannot be made, and the user is told why.
void HomePageTest::aSaveThatFailsIsSaid() {
    // An ordinary file cannot have a folder inside it, so this makes the folder impossible to
    // create on any platform and for any user.
    QFile blocker(_dir->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString folder = _dir->filePath("blocker/vantrel");
    // Has to come before openPage(), which hands the page a reference to the repository as it is
    // then. Replacing it later would leave the page with a destroyed one.
    _repo = std::make_unique<ScheduleRepo>([folder] { return Result<QString>(folder); }, _clock);
    openPage();
    // Reading fails for the same reason as saving will, so the page opens with its error shown.
    QVERIFY(QTest::qWaitFor([&] { return widget("loadError")->isVisible(); }));
    _page->schedule().append(std::make_shared<Timer>("Opening", 5, 0, _clock));

    chooseMenuEntry("saveScheduleAction");
    QDialog* save = dialog("saveScheduleDialog");
    save->findChild<QLineEdit*>(QStringLiteral("titleField"))->setText(QStringLiteral("Week"));
    click(save, "saveButton");
    QDialog* failure = dialog("failureDialog");
    QVERIFY(failure != nullptr);
    QCOMPARE(failure->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Not saved"));
    auto* text = failure->findChild<QLabel*>(QStringLiteral("failureLabel"));
    // The path appears as the platform writes it, with backslashes on Windows, so the expected
    // text is converted as well.
    QCOMPARE(
        text->text(),
        QStringLiteral("The folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    // A path may hold characters that look like markup, and they must be shown as they are.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    click(failure, "okButton");
    QVERIFY(
        QTest::qWaitFor([&] { return _page->findChild<QDialog*>("failureDialog") == nullptr; }));
    // A failed save leaves the segments on the page, so the user can try again.
    QCOMPARE(_page->schedule().timers().size(), 1U);
}

// The file cannot take the new default (a folder that cannot be written, say): the schedule is
// loaded all the same, without a word, and the file keeps its old default.
void HomePageTest::aLoadWhoseDefaultCannotBeStoredStillLoads() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Makes the repository fail at the moment it would replace the file. The page is open already,
    // so reading was not affected.
    _repo->setBeforeReplaceForTesting([] { return Result<Done>(Error{"read-only"}); });

    chooseMenuEntry("loadScheduleAction");
    QDialog* load = dialog("loadScheduleDialog");
    auto* titles = load->findChild<QListWidget*>(QStringLiteral("scheduleList"));
    QVERIFY(QTest::qWaitFor([&] { return titles->count() == 2; }));
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      titles->visualItemRect(titles->item(1)).center());
    QVERIFY(QTest::qWaitFor([&] {
        return _page->schedule().timers().size() == 1 &&
               _page->schedule().timers().front()->name() == "Stand-up";
    }));
    // Storing the default is a side effect of loading, so its failure is not reported as a failed
    // save would be.
    QCOMPARE(_page->findChild<QDialog*>(QStringLiteral("failureDialog")), nullptr);
    QFile file(_dir->filePath(ScheduleRepo::fileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(weeklyFile));
}

void HomePageTest::resetAsksFirst() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Refers to the page's own schedule, which is changed in place by a reset, so the reference
    // stays good.
    Schedule& schedule = _page->schedule();
    schedule.start();
    // Gives the stopwatch something to lose: 20 seconds on the first segment, and then the second
    // becomes current.
    _clock.advance(std::chrono::seconds(20));
    schedule.advance();
    click(_page, "resetButton");
    QDialog* confirm = dialog("confirmDialog");
    QVERIFY(confirm != nullptr);
    QCOMPARE(confirm->findChild<QLabel*>(QStringLiteral("questionLabel"))->text(),
             QStringLiteral("Reset current schedule?"));
    click(confirm, "yesButton");
    QVERIFY(QTest::qWaitFor([&] { return schedule.currentIndex() == 0; }));
    QCOMPARE(schedule.stopwatch().elapsed(), Duration{0});
    // A reset moves back to the first segment and clears the times, but does not stop the run
    // itself.
    QVERIFY(schedule.running());
    QVERIFY(!schedule.timers().front()->isRunning()); // reset starts no segment
}

void HomePageTest::closingAsksOnlyWhenTheSegmentsChanged_data() {
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("asks");
    QTest::addRow("nothing done") << Before::Nothing << false;
    // Times spent are not part of what is saved, so a run alone is no reason to ask.
    QTest::addRow("a run moves only the stopwatches") << Before::Ran << false;
    // The title alone does not count as a change either; the comparison is about segments.
    QTest::addRow("the title alone") << Before::TitleChanged << false;
    QTest::addRow("a segment edited to what it was")
        << Before::SegmentReplacedByAnEqualOne << false;
    QTest::addRow("a segment added") << Before::SegmentAdded << true;
    QTest::addRow("segments reordered") << Before::SegmentsReordered << true;
    QTest::addRow("a segment removed") << Before::SegmentRemoved << true;
    // 12:30 becomes 12:31, the smallest change a length can have.
    QTest::addRow("a length edited by a second") << Before::LengthEdited << true;
    QTest::addRow("added, then saved") << Before::AddedThenSaved << false;
    QTest::addRow("added, then another loaded") << Before::AddedThenAnotherLoaded << false;
    QTest::addRow("added, then New") << Before::AddedThenNew << false;
    // The starting point here is an empty schedule with no file, and one segment is enough to ask.
    QTest::addRow("added to a schedule never saved") << Before::AddedToTheFirstSchedule << true;
}

void HomePageTest::closingAsksOnlyWhenTheSegmentsChanged() {
    QFETCH(Before, before);
    QFETCH(bool, asks);

    // This one case must start without a file; the others start from "Weekly" with its two
    // segments.
    if (before != Before::AddedToTheFirstSchedule) {
        writeFile(weeklyFile);
    }
    openPage();
    // Waits for the tabs and not for two segments, because in the case without a file there are
    // none.
    QVERIFY(QTest::qWaitFor([&] { return widget("tabPages")->isVisible(); }));
    // Load and New change this same object, so the reference can be read after them, as the cases
    // below do.
    Schedule& schedule = _page->schedule();
    // Makes a new timer at each call, so no two schedules share one.
    const auto wrapUp = [&] {
        return std::make_shared<Timer>("Wrap-up", 3, 0, _clock);
    };
    switch (before) {
    case Before::Nothing:
        break;
    case Before::Ran:
        // Leaves traces in everything a run touches: 90 seconds on the first segment, the second
        // current, and the schedule paused.
        schedule.start();
        _clock.advance(std::chrono::seconds(90));
        schedule.advance();
        schedule.pause();
        break;
    case Before::TitleChanged:
        schedule.setTitle("Monthly");
        break;
    case Before::SegmentReplacedByAnEqualOne:
        schedule.replace(0, std::make_shared<Timer>("Opening", 5, 0, _clock));
        break;
    case Before::SegmentAdded:
    case Before::AddedToTheFirstSchedule:
        schedule.append(wrapUp());
        break;
    case Before::SegmentsReordered:
        // The target is a place between segments and not an index: with two of them, 2 is the
        // place after the last, while 1 would leave the first where it is.
        schedule.swap(0, 2); // the first after the last
        break;
    case Before::SegmentRemoved:
        ignoreResult(schedule.remove(1));
        break;
    case Before::LengthEdited:
        schedule.replace(1, std::make_shared<Timer>("Updates", 12, 31, _clock));
        break;
    case Before::AddedThenSaved:
        schedule.append(wrapUp());
        chooseMenuEntry("saveScheduleAction");
        // Saved under the proposed title "Weekly", which is the schedule that was opened, so no
        // question about replacing comes in between.
        click(dialog("saveScheduleDialog"), "saveButton");
        // The changes count as saved only when the write has succeeded, so this also waits for the
        // file checked next.
        QVERIFY(QTest::qWaitFor([&] { return !_page->hasUnsavedChanges(); }));
        QVERIFY(fileHolds("Wrap-up"));
        break;
    case Before::AddedThenAnotherLoaded: {
        schedule.append(wrapUp());
        chooseMenuEntry("loadScheduleAction");
        auto* titles = dialog("loadScheduleDialog")->findChild<QListWidget*>();
        QVERIFY(QTest::qWaitFor([&] { return titles->count() == 2; }));
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          titles->visualItemRect(titles->item(1)).center());
        // Three segments before and one after, so the count alone shows that "Day" has arrived.
        QVERIFY(QTest::qWaitFor([&] { return schedule.timers().size() == 1; }));
        break;
    }
    case Before::AddedThenNew:
        schedule.append(wrapUp());
        chooseMenuEntry("newScheduleAction");
        click(dialog("confirmDialog"), "yesButton");
        QVERIFY(QTest::qWaitFor([&] { return schedule.timers().empty(); }));
        break;
    }
    // A closed dialog is gone only later. Waiting here makes sure that the question found below
    // comes from mayClose().
    QVERIFY(dialogGone("saveScheduleDialog") && dialogGone("loadScheduleDialog") &&
            dialogGone("confirmDialog"));

    QCOMPARE(_page->hasUnsavedChanges(), asks);
    int closes = 0;
    // True means that the caller may close at once, and then the function is not called. False
    // means that the page has taken over and will call it later if the user agrees.
    QCOMPARE(_page->mayClose([&] { ++closes; }), !asks);
    QVERIFY(everythingRan());
    // Not through dialog(), since in half the rows there is rightly none and dialog() would wait
    // its full time for it.
    auto* question = _page->findChild<QDialog*>(QStringLiteral("saveBeforeClosingDialog"));
    QCOMPARE(question != nullptr, asks);
    QCOMPARE(closes, 0); // closing at once is the caller's
    if (question != nullptr) {
        // Closes the question so that the test does not end with it open.
        question->reject();
    }
}

void HomePageTest::closingAnswers_data() {
    // `closes` says whether the window may go, `saved` whether the segment reached the file.
    // "Don't save" is the row where the first holds without the second.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::addRow("cancel keeps the window") << Answer::Cancel << false << false;
    QTest::addRow("don't save closes, writing nothing") << Answer::DontSave << true << false;
    QTest::addRow("save closes once saved") << Answer::Save << true << true;
    QTest::addRow("a cancelled Save dialog keeps the window")
        << Answer::SaveDialogCancelled << false << false;
    QTest::addRow("a failed save keeps the window") << Answer::SaveFails << false << false;
}

void HomePageTest::closingAnswers() {
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    _page->schedule().append(std::make_shared<Timer>("Wrap-up", 3, 0, _clock));
    // Set after the page has loaded, so only the coming save runs into it.
    if (answer == Answer::SaveFails) {
        _repo->setBeforeReplaceForTesting([] { return Result<Done>(Error{"cancelled"}); });
    }

    int closed = 0;
    bool savedWhenClosed = false;
    QVERIFY(!_page->mayClose([&] {
        ++closed;
        // Read inside the callback, which shows that the file is complete before the window is
        // told to close and not shortly after.
        savedWhenClosed = fileHolds("Wrap-up");
    }));
    QDialog* question = dialog("saveBeforeClosingDialog");
    QVERIFY(question != nullptr);
    QCOMPARE(question->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Save changes to “Weekly” before closing?"));
    switch (answer) {
    case Answer::Cancel:
        click(question, "cancelButton");
        break;
    case Answer::DontSave:
        click(question, "dontSaveButton");
        break;
    case Answer::Save:
    // These three answers all begin with Save in the question and go on to the Save dialog; they
    // part only at the button pressed there and at the result of the write.
    case Answer::SaveDialogCancelled:
    case Answer::SaveFails: {
        click(question, "saveButton");
        QDialog* save = dialog("saveScheduleDialog");
        QVERIFY(save != nullptr);
        // The question leads into the usual Save dialog, with the live schedule's title proposed.
        QCOMPARE(save->findChild<QLineEdit*>(QStringLiteral("titleField"))->text(),
                 QStringLiteral("Weekly"));
        click(save, answer == Answer::SaveDialogCancelled ? "cancelButton" : "saveButton");
        if (answer == Answer::SaveFails) {
            // The failure is told in a dialog of its own, and closing waits on neither it nor the
            // question any longer: the window just stays.
            QDialog* failure = dialog("failureDialog");
            QVERIFY(failure != nullptr);
            QCOMPARE(failure->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                     QStringLiteral("Not saved"));
            click(failure, "okButton");
        }
        break;
    }
    }
    QVERIFY(dialogGone("saveBeforeClosingDialog") && dialogGone("saveScheduleDialog") &&
            dialogGone("failureDialog"));
    // When a close is due, it is waited for. When none is, all that is left in the queue runs
    // first, so that a close coming late would still be counted.
    QVERIFY(closes ? QTest::qWaitFor([&] { return closed > 0; }) : everythingRan());
    QCOMPARE(closed, closes ? 1 : 0);
    QCOMPARE(fileHolds("Wrap-up"), saved);
    QCOMPARE(savedWhenClosed, saved);
    // "Don't save" leaves the changes marked as unsaved; the window closes in spite of them.
    QCOMPARE(_page->hasUnsavedChanges(), !saved);
    if (!closes) {
        // The window stays open, and the next close asks again.
        QVERIFY(!_page->mayClose([&] { ++closed; }));
        QVERIFY(dialog("saveBeforeClosingDialog") != nullptr);
        click(dialog("saveBeforeClosingDialog"), "dontSaveButton");
        // `closed` was 0 until now, so a 1 means that the new request alone ran and the refused
        // one was dropped.
        QVERIFY(QTest::qWaitFor([&] { return closed == 1; }));
    }
}

void HomePageTest::aSecondCloseWhileAskingAsksNothingMore() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Swapping the two segments is enough of a change to make closing ask.
    _page->schedule().swap(0, 2);
    int closed = 0;
    QVERIFY(!_page->mayClose([&] { ++closed; }));
    QDialog* question = dialog("saveBeforeClosingDialog");
    QVERIFY(question != nullptr);
    // Refused, but without a second dialog: the question already open stands for this close as
    // well.
    QVERIFY(!_page->mayClose([&] { ++closed; }));
    QVERIFY(everythingRan());
    QCOMPARE(_page->findChildren<QDialog*>(QStringLiteral("saveBeforeClosingDialog")).size(), 1);

    // Nor while the save it led to is under way.
    click(question, "saveButton");
    QDialog* save = dialog("saveScheduleDialog");
    // The question has been answered but the close is not settled yet, so a further request is
    // still held back.
    QVERIFY(!_page->mayClose([&] { ++closed; }));
    QVERIFY(dialogGone("saveBeforeClosingDialog"));
    click(save, "saveButton");
    QVERIFY(QTest::qWaitFor([&] { return closed > 0; }));
    QVERIFY(everythingRan());
    // Three requests were made and the window is told to close once.
    QCOMPARE(closed, 1);
    QVERIFY(_page->findChild<QDialog*>(QStringLiteral("saveBeforeClosingDialog")) == nullptr);
}

// The question has gone, but its answer is acted on only at a later turn of the event loop: a
// close in between is not lost.
void HomePageTest::aCloseRightAfterCancelAsksAgain() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Any change would do; the question is what this test needs.
    _page->schedule().swap(0, 2);
    int closed = 0;
    QVERIFY(!_page->mayClose([&] { ++closed; }));
    // Guards against reading a deleted dialog, as the wait below has to know when the first one
    // has really gone.
    QPointer<QDialog> first = dialog("saveBeforeClosingDialog");
    QVERIFY(first != nullptr);
    click(first, "cancelButton");
    // Follows directly on the click, with no turn of the event loop between them, so the page has
    // not yet acted on Cancel.
    QVERIFY(!_page->mayClose([&] { ++closed; }));
    // Looks at both sides: the first question must be deleted, and exactly one new question must
    // be visible.
    QVERIFY(QTest::qWaitFor([&] {
        const auto questions = _page->findChildren<QDialog*>("saveBeforeClosingDialog");
        return first.isNull() && questions.size() == 1 && questions.front()->isVisible();
    }));
    click(dialog("saveBeforeClosingDialog"), "dontSaveButton");
    QVERIFY(QTest::qWaitFor([&] { return closed > 0; }));
    QVERIFY(everythingRan());
    // The cancelled request must not close the window together with the second one.
    QCOMPARE(closed, 1);
}

void HomePageTest::compactModeAsksTheWindowServiceAndTwoTogglesRestore() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // A tab other than the first, to see that compact mode brings the user back to the same one.
    _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(2);

    _page->toggleSize();
    QVERIFY(_page->isCompact());
    QVERIFY(!widget("normalLayout")->isVisible());
    // The compact layout has a timer view of its own, separate from the one on the Timer tab.
    auto* compactView = widget("compactLayout")->findChild<TimerView*>();
    QVERIFY(compactView != nullptr && compactView->isVisible());
    // The keys still work in the compact layout: Space starts and pauses, Enter advances.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(_page->schedule().running());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(_page->schedule().currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!_page->schedule().running());
    QCOMPARE(_page->schedule().currentIndex(), 1);

    // The same button that leads into compact mode leads out of it.
    click(compactView, "compactButton");
    QVERIFY(!_page->isCompact());
    QVERIFY(widget("normalLayout")->isVisible());
    QCOMPARE(_page->tabSelector().index(), 2);
    QCOMPARE(_page->findChild<QLabel*>(QStringLiteral("appBarTitle"))->text(),
             QStringLiteral("Summary"));
    using Call = RecordingWindowService::Call;
    // The size is asked for before the on-top state, both ways. Compact is 400 by 250 and on top,
    // and the way back restores the 400 by 720 that openPage() gave the window.
    const std::vector<Call> expected{
        {"size", 400, 250}, {"onTop", 1, 0}, {"size", 400, 720}, {"onTop", 0, 0}};
    QVERIFY(_window.calls == expected);
}

void HomePageTest::aboutShowsTheApplicationsIconAndATextOnlyCloseButton() {
    openPage();
    chooseMenuEntry("aboutAction");
    QMessageBox* about = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        return (about = _page->findChild<QMessageBox*>(QStringLiteral("aboutBox"))) != nullptr;
    }));
    const QImage shown = about->iconPixmap().toImage();
    QVERIFY(!shown.isNull());
    const QImage icon(QStringLiteral(":/vantrel/vantrel.png"));
    QVERIFY(!icon.isNull());
    // The application's picture is scaled to the size shown, and both images are brought to one
    // pixel format, because QImage compares pixels only when the two are in comparable formats.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             icon.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_ARGB32));
    // The legal text names the libraries' licence and where their notices are.
    QVERIFY(about->informativeText().contains(QStringLiteral("LGPL")));
    QVERIFY(about->informativeText().contains(QStringLiteral("THIRD-PARTY-NOTICES.txt")));
    // Asked for by its standard role, so its text may be translated.
    QAbstractButton* close = about->button(QMessageBox::Close);
    QVERIFY(close != nullptr);
    QVERIFY(close->icon().isNull());
    about->close();
}

void HomePageTest::everyCommandHasKeys_data() {
    QTest::addColumn<QKeySequence>("keys");
    // The object that opens: a dialog, the menu, or "compact" for the compact layout.
    QTest::addColumn<QString>("opens");
    // The control whose tooltip names the keys, or none.
    QTest::addColumn<QString>("namedBy");

    // The tooltip check applies to F10, which the menu button names. The Menu key is a second way
    // to the same menu and has no control to name it.
    QTest::addRow("F10 opens the menu") << QKeySequence(Qt::Key_F10) << "mainMenu"
                                        << "menuButton";
    QTest::addRow("the Menu key opens the menu") << QKeySequence(Qt::Key_Menu) << "mainMenu"
                                                 << "";
    QTest::addRow("New") << QKeySequence(QKeySequence::New) << "confirmDialog"
                         << "";
    QTest::addRow("Open loads") << QKeySequence(QKeySequence::Open) << "loadScheduleDialog"
                                << "";
    QTest::addRow("Save") << QKeySequence(QKeySequence::Save) << "saveScheduleDialog"
                          << "";
    // Reset shares the confirm dialog with New, so this row shows that a question opens, and the
    // tooltip ties the keys to Reset.
    QTest::addRow("Reset timers") << QKeySequence(Qt::ControlModifier | Qt::Key_R)
                                  << "confirmDialog"
                                  << "resetButton";
    QTest::addRow("compact mode") << QKeySequence(Qt::ControlModifier | Qt::ShiftModifier |
                                                  Qt::Key_M)
                                  << "compact"
                                  << "compactButton";
}

// Sends the keys to wherever the keyboard is in a new window and looks at what opens, so a command
// counts as reachable without any click before it.
void HomePageTest::everyCommandHasKeys() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, opens);
    QFETCH(QString, namedBy);

    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // A key sequence can hold several chords; the first is the one pressed. For a standard key it
    // is the platform's main binding.
    const QKeyCombination chord = keys[0];
    QTest::keyClick(QApplication::focusWidget(), chord.key(), chord.keyboardModifiers());
    if (opens == QLatin1String("compact")) {
        QVERIFY(_page->isCompact());
        // The same keys bring the normal layout back.
        QTest::keyClick(QApplication::focusWidget(), chord.key(), chord.keyboardModifiers());
        QVERIFY(!_page->isCompact());
    } else if (opens == QLatin1String("mainMenu")) {
        QMenu* menu = nullptr;
        // The menu exists shortly before it is on screen, so both are waited for.
        QVERIFY(QTest::qWaitFor([&] {
            return (menu = _page->findChild<QMenu*>(QStringLiteral("mainMenu"))) != nullptr &&
                   menu->isVisible();
        }));
        // Opened from the keyboard, the first entry is current; every entry shows its keys.
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("New Schedule"));
        QList<QKeySequence> shown;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                shown << action->shortcut();
            }
        }
        // On the Schedule tab paste and copy are the schedule's.
        QCOMPARE(shown, (QList<QKeySequence>{QKeySequence::New, QKeySequence::Open,
                                             QKeySequence::Save, QKeySequence::Paste,
                                             QKeySequence::Copy, QKeySequence(), QKeySequence()}));
        menu->close();
    } else {
        QDialog* opened = dialog(opens.toLatin1().constData());
        QVERIFY2(opened != nullptr, qPrintable(opens));
        // rejecting stands for Cancel and leaves the schedule as it was, so the checks after it
        // apply to every row.
        opened->reject();
    }
    // Neither the schedule nor the layout took the keys for themselves.
    QVERIFY(!_page->schedule().running());
    if (!namedBy.isEmpty()) {
        auto* control = _page->findChild<QWidget*>(namedBy);
        // The keys are written in the platform's own manner, so a tooltip ends in " (F10)" here
        // and may use symbols for modifiers on macOS.
        QVERIFY(control->toolTip().endsWith(
            QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText))));
    }
}

void HomePageTest::menuOpenedFromTheKeyboardKeepsItsKeys() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        return (menu = _page->findChild<QMenu*>(QStringLiteral("mainMenu"))) != nullptr &&
               menu->isVisible();
    }));
    // Space and Enter in an open menu are the menu's: they never reach the schedule.
    QTest::keyClick(menu, Qt::Key_Space);
    QVERIFY(!_page->schedule().running());
    // Cleared so that the next wait has to find a menu again and cannot pass on the old pointer.
    menu = nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QVERIFY(QTest::qWaitFor([&] {
        return (menu = _page->findChild<QMenu*>(QStringLiteral("mainMenu"))) != nullptr &&
               menu->isVisible();
    }));
    // From "New Schedule", two steps down lead over "Load Schedule" to "Save Schedule", which
    // Enter then chooses.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QDialog* save = dialog("saveScheduleDialog");
    QVERIFY(save != nullptr);
    QVERIFY(!_page->schedule().running());
    // An Enter that had slipped through would have started the schedule or moved it on.
    QCOMPARE(_page->schedule().currentIndex(), 0);
    save->reject();
}

void HomePageTest::tabGoesRoundTheControlsInReadingOrder_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("first");
    // The order is a ring: after the last name Tab goes on to the first. `first` is where the
    // keyboard starts and must be one of the names.
    QTest::addColumn<QStringList>("order");

    QTest::addRow("Schedule tab") << 0 << false << "tabBar"
                                  << QStringList{"resetButton", "menuButton", "tabBar",
                                                 "scheduleView", "addButton"};
    QTest::addRow("Timer tab") << 1 << false << "tabBar"
                               << QStringList{"resetButton",   "menuButton",      "tabBar",
                                              "compactButton", "startStopButton", "advanceButton"};
    QTest::addRow("Summary tab") << 2 << false << "tabBar"
                                 << QStringList{"resetButton", "menuButton", "tabBar",
                                                "summaryList"};
    // The keyboard starts on the view, where Space and Enter drive the schedule.
    QTest::addRow("compact layout")
        << 1 << true << "timerView"
        << QStringList{"compactButton", "startStopButton", "advanceButton"};
}

// Walks the ring twelve times forwards and then twelve times back, which takes it round at least
// twice in every layout.
void HomePageTest::tabGoesRoundTheControlsInReadingOrder() {
    QFETCH(int, tab);
    QFETCH(bool, compact);
    QFETCH(QString, first);
    QFETCH(QStringList, order);

    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // The tab is set in the compact row as well, so that the layout to leave is known.
    _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(tab);
    if (compact) {
        _page->toggleSize();
    } else {
        // The first focus is where a new window puts it.
        _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setFocus();
    }
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->objectName(), first);
    // The place where the keyboard starts must have a name that a screen reader can say.
    QVERIFY(!focused->accessibleName().isEmpty());

    // Notes the object name after each press, so the list starts with the second stop and not with
    // the one the walk began at.
    const auto walk = [](Qt::Key key) {
        QStringList seen;
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(QApplication::focusWidget(), key);
            seen << QApplication::focusWidget()->objectName();
        }
        return seen;
    };
    // Round and round: twelve steps forwards from the first control, and back.
    const QStringList forwards = walk(Qt::Key_Tab);
    const qsizetype start = order.indexOf(first);
    for (qsizetype step = 0; step < forwards.size(); ++step) {
        // On the Schedule tab "tabBar" is at 2 of 5, so the first Tab gives (2 + 0 + 1) % 5 = 3,
        // "scheduleView", and the twelfth gives 14 % 5 = 4, "addButton".
        QCOMPARE(forwards.at(step), order.at((start + step + 1) % order.size()));
    }
    // Starts from the control the forward walk ended on, with no reset of the focus in between.
    const QStringList backwards = walk(Qt::Key_Backtab);
    const qsizetype end = order.indexOf(forwards.back());
    for (qsizetype step = 0; step < backwards.size(); ++step) {
        // In C++ the remainder of a negative number is negative, so twelve whole rounds are added
        // first. On the Schedule tab `end` is 4 and the first step gives (4 - 0 - 1 + 60) % 5 = 3.
        QCOMPARE(backwards.at(step), order.at((end - step - 1 + 12 * order.size()) % order.size()));
    }
    // Walking through the controls must not press any of them.
    QVERIFY(!_page->schedule().running());
}

void HomePageTest::changesOfTheRunAreAnnounced() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    auto* announcer = _page->findChild<Announcer*>();
    QVERIFY(announcer != nullptr);
    // With this role assistive tools treat the widget as a source of messages and not as a
    // control.
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);
    // Listens from here on, so anything said while the page opened is not counted.
    QSignalSpy said(announcer, &Announcer::announced);
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
    };

    // Space starts the run and Enter goes on to the second segment, which gives the first two
    // messages.
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    // The countdown running on says nothing, however often the view refreshes.
    _page->tabSelector().select(1);
    auto* view = _page->findChild<TimerView*>(QStringLiteral("timerView"));
    QVERIFY(view != nullptr);
    // Twenty steps of half a second add up to 10 seconds of the 12:30, so no limit is passed and
    // nothing may be said.
    for (int tick = 0; tick < 20; ++tick) {
        _clock.advance(std::chrono::milliseconds(500));
        view->refresh();
    }
    // Past the plan of "Updates" (12:30): the announcer looks at that moment by itself, on a
    // timer of its own, and says it once.
    _clock.advance(std::chrono::minutes(13));
    // With the 10 seconds from before, the segment is now at 13:10 against a plan of 12:30.
    auto* announcements = announcer->findChild<ScheduleAnnouncer*>();
    // Called by hand so that the test need not wait for its timer, and twice, because overtime may
    // be said only the first time.
    announcements->check();
    announcements->check();
    // Pausing and starting again give one message each, and starting again does not repeat the
    // overtime.
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    QStringList messages;
    for (const QList<QVariant>& call : said) {
        messages << call.at(0).toString();
    }
    QCOMPARE(messages, (QStringList{"Started", "Segment 2 of 2: Updates", "Overtime: Updates",
                                    "Paused", "Started"}));
    // The last message stays readable as the widget's name.
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name),
             QStringLiteral("Started"));
}

void HomePageTest::theDesktopFollowsTheRunUntilThePageGoes() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    const auto shown = [](int left, ProgressLevel level) {
        return TaskbarProgress{.shown = true, .left = left, .level = level};
    };
    // Opening a page with a stopped schedule asks nothing of the desktop.
    QVERIFY(_idle->calls.empty());
    QVERIFY(_taskbar->shown.empty());

    press(Qt::Key_Return);
    // One request when the run starts. The list shows repeats, so a second `true` would fail here.
    QCOMPARE(_idle->calls, std::vector<bool>{true});
    QCOMPARE(_taskbar->last(), shown(100, ProgressLevel::Green));

    // On the Schedule tab no timer view refreshes: the taskbar still follows the segment.
    _clock.advance(std::chrono::seconds(271));
    // 271 of 300 seconds are gone and 29 are left, which is 9.7 percent and shows as 10. No key is
    // pressed: the page has to notice by itself that the time has moved on.
    QVERIFY(QTest::qWaitFor([&] { return _taskbar->last() == shown(10, ProgressLevel::Yellow); }));
    _page->tabSelector().select(timerTab);
    _clock.advance(std::chrono::seconds(15));
    // 286 seconds are gone now; the 14 left are 4.7 percent and show as 5, at the red level.
    QVERIFY(QTest::qWaitFor([&] { return _taskbar->last() == shown(5, ProgressLevel::Red); }));

    press(Qt::Key_Return);
    // The next segment, at once.
    QCOMPARE(_taskbar->last(), shown(100, ProgressLevel::Green));
    // On the last segment Enter pauses, and with that the display may sleep again and the taskbar
    // is cleared.
    press(Qt::Key_Return);
    QVERIFY(!_page->schedule().running());
    // Paused on the last segment.
    QCOMPARE(_idle->calls, (std::vector<bool>{true, false}));
    QCOMPARE(_taskbar->last(), TaskbarProgress{});

    press(Qt::Key_Space);
    QCOMPARE(_idle->calls, (std::vector<bool>{true, false, true}));
    // Destroyed while the schedule runs, so the destructor has to give back what the run had asked
    // for. Otherwise the display would be kept awake with no page left.
    _top.reset();
    _page = nullptr;
    // Readable after the page has gone because the test shares ownership of the recorder.
    QCOMPARE(_idle->calls, (std::vector<bool>{true, false, true, false}));
    QCOMPARE(_taskbar->last(), TaskbarProgress{});
}

void HomePageTest::aMovedRowSaysWhereItWent() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    auto* announcer = _page->findChild<Announcer*>();
    QSignalSpy said(announcer, &Announcer::announced);
    auto* list = _page->findChild<ScheduleView*>();
    list->setFocus();
    // Row 0 is "Opening"; the moves act on the current row, which has to follow the segment for
    // the second key to move it back.
    list->setCurrentIndex(list->model()->index(0, 0));
    // Alt with an arrow moves the row, while the arrow alone would only change which row is
    // current.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    // A move that goes nowhere says nothing.
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    QStringList messages;
    for (const QList<QVariant>& call : said) {
        messages << call.at(0).toString();
    }
    // Positions are counted from 1 for the listener. The third key found the row already at the
    // top and added no message.
    QCOMPARE(messages,
             (QStringList{"Opening moved to position 2 of 2", "Opening moved to position 1 of 2"}));
}

// The summary has a list of its own that can hold the keyboard, and the run must stay within reach
// of Space and Enter there as well.
void HomePageTest::keysOnTheSummaryListStillDriveTheSchedule() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(2);
    auto* list = _page->findChild<QListView*>(QStringLiteral("summaryList"));
    QVERIFY(list != nullptr);
    list->setFocus();
    QVERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(_page->schedule().running());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(_page->schedule().currentIndex(), 1);
}

namespace {

// The segments' names and planned lengths, one "name m:ss" each.
QStringList plans(const Schedule& schedule) {
    QStringList out;
    for (const TimerPtr& timer : schedule.timers()) {
        // "Weekly" comes out as "Opening 5:00" and "Updates 12:30", so one comparison covers
        // names, lengths and order.
        out << QString::fromStdString(timer->name() + " " + timer->timeString());
    }
    return out;
}

} // namespace

void HomePageTest::pressKeys(QKeySequence::StandardKey keys) {
    // A window manager gives the page's window the keyboard back once a dialog has closed; the
    // offscreen platform does not.
    if (QApplication::focusWidget() == nullptr) {
        _top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_top.get()));
    }
    // Paste and Copy can have several bindings on a platform; the first is used.
    const QKeyCombination chord = QKeySequence(keys)[0];
    QTest::keyClick(QApplication::focusWidget(), chord.key(), chord.keyboardModifiers());
}

void HomePageTest::pastedSegmentsAreAddedOnlyAfterYes() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Placed before the first paste, so the single message at the end also shows that the answer
    // No is not announced.
    QSignalSpy said(_page->findChild<Announcer*>(), &Announcer::announced);
    // As a spreadsheet copies three rows, with typed lines after them.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("Welcome\t2:00\r\nRoadmap\t15\t\r\n\"Q\tA\"\t10\t30\r\n\nWrap-up 3:00\n"));

    // The lines come out as 2:00, 15:00 from an empty seconds cell, 10:30 from two cells, and 3:00
    // from typed text. The blank line is passed over, which makes four. The quotes keep the tab in
    // "Q\tA" as part of the name.
    pressKeys(QKeySequence::Paste);
    QDialog* confirm = dialog("confirmDialog");
    QVERIFY(confirm != nullptr);
    QCOMPARE(confirm->findChild<QLabel*>(QStringLiteral("questionLabel"))->text(),
             QStringLiteral("Add 4 segments from the clipboard?"));
    click(confirm, "noButton");
    QVERIFY(
        QTest::qWaitFor([&] { return _page->findChild<QDialog*>("confirmDialog") == nullptr; }));
    // The clipboard was read and understood before the question, but No leaves the schedule alone.
    QCOMPARE(_page->schedule().timers().size(), 2U);

    pressKeys(QKeySequence::Paste);
    click(dialog("confirmDialog"), "yesButton");
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 6; }));
    QCOMPARE(plans(_page->schedule()),
             (QStringList{"Opening 5:00", "Updates 12:30", "Welcome 2:00", "Roadmap 15:00",
                          "Q\tA 10:30", "Wrap-up 3:00"}));
    QCOMPARE(_page->findChild<ScheduleView*>()->rowCount(), 6);
    // One message for the whole paste and not one for each segment.
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("4 segments added"));

    // A bare number is taken as minutes, and for a single segment the question must say "segment"
    // without the plural.
    QGuiApplication::clipboard()->setText(QStringLiteral("Questions 10"));
    pressKeys(QKeySequence::Paste);
    confirm = dialog("confirmDialog");
    QVERIFY(confirm != nullptr);
    QCOMPARE(confirm->findChild<QLabel*>(QStringLiteral("questionLabel"))->text(),
             QStringLiteral("Add 1 segment from the clipboard?"));
    click(confirm, "yesButton");
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 7; }));
}

void HomePageTest::aPasteWithALineThatCannotBeReadAddsNothing() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Pastes `text` and expects a failure dialog whose message begins with `why`, no question, and
    // a schedule still holding its first two segments. It closes the dialog again, so it can be
    // called several times in a row.
    const auto pasteFails = [&](const QString& text, const QString& why) {
        QGuiApplication::clipboard()->setText(text);
        pressKeys(QKeySequence::Paste);
        QDialog* failure = dialog("failureDialog");
        QVERIFY(failure != nullptr);
        QCOMPARE(failure->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                 QStringLiteral("Not pasted"));
        auto* label = failure->findChild<QLabel*>(QStringLiteral("failureLabel"));
        // The beginning alone is compared, since the message may go on to quote the line or
        // explain more.
        QVERIFY2(label->text().startsWith(why), qPrintable(label->text()));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(_page->findChild<QDialog*>("confirmDialog") == nullptr);
        click(failure, "okButton");
        QVERIFY(QTest::qWaitFor(
            [&] { return _page->findChild<QDialog*>("failureDialog") == nullptr; }));
        QCOMPARE(plans(_page->schedule()), (QStringList{"Opening 5:00", "Updates 12:30"}));
    };
    pasteFails(QStringLiteral("A 1\nB 2\nC 3\nIntroduction\nD 4"),
               QStringLiteral("Line 4: no length found"));
    pasteFails(QStringLiteral("<b>Talk</b>\t7.5"),
               QStringLiteral("Line 1: the minutes are not a whole number"));
    // Blank lines are no error in themselves; a text of nothing else counts as empty.
    pasteFails(QStringLiteral("\n \n"), QStringLiteral("The clipboard holds no segments."));
    QGuiApplication::clipboard()->clear();
    // Setting a null text after clear() makes the empty clipboard itself the last case.
    pasteFails(QString(), QStringLiteral("The clipboard holds no segments."));
}

void HomePageTest::copyAndPasteKeysFollowTheTab() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // The application's clipboard is one object for the whole run, so each part of this test sets
    // or replaces what the part before left in it.
    QClipboard* clipboard = QGuiApplication::clipboard();

    // On the Schedule tab, from the list too (a list copies its current row's text otherwise).
    auto* list = _page->findChild<ScheduleView*>();
    list->setFocus();
    // With row 1 current, a list left to itself would copy "Updates" alone, so both lines on the
    // clipboard show that the page handled the key.
    list->setCurrentIndex(list->model()->index(1, 0));
    pressKeys(QKeySequence::Copy);
    QVERIFY(QTest::qWaitFor(
        [&] { return clipboard->text() == QStringLiteral("Opening\t5:00\nUpdates\t12:30\n"); }));
    // What was copied pastes back to the same segments.
    pressKeys(QKeySequence::Paste);
    // Pasting back doubles the schedule to four segments, which the summary further down then
    // lists.
    click(dialog("confirmDialog"), "yesButton");
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 4; }));
    QCOMPARE(plans(_page->schedule()),
             (QStringList{"Opening 5:00", "Updates 12:30", "Opening 5:00", "Updates 12:30"}));

    // On the Timer tab neither key does anything.
    _page->tabSelector().select(timerTab);
    QVERIFY(QTest::qWaitFor([&] { return !_page->tabSelector().isChanging(); }));
    // This text would make a valid segment, so a paste that got through would open a question, and
    // a copy that got through would replace the text.
    clipboard->setText(QStringLiteral("Kept 1"));
    pressKeys(QKeySequence::Copy);
    pressKeys(QKeySequence::Paste);
    QVERIFY(everythingRan());
    QCOMPARE(clipboard->text(), QStringLiteral("Kept 1"));
    QVERIFY(_page->findChild<QDialog*>() == nullptr);
    QCOMPARE(_page->schedule().timers().size(), 4U);

    // On the Summary tab copy is the summary's, as text and as a table; paste does nothing.
    _page->schedule().start();
    // 330 seconds on the first segment are 5:30 against a plan of 5:00. The summary below shows
    // that as +00:30.
    _clock.advance(std::chrono::seconds(330));
    _page->tabSelector().select(summaryTab);
    QVERIFY(QTest::qWaitFor([&] { return !_page->tabSelector().isChanging(); }));
    _page->findChild<QListView*>(QStringLiteral("summaryList"))->setFocus();
    // Paste goes first, while the clipboard still holds "Kept 1". If the Summary tab took it, a
    // dialog would be found below.
    pressKeys(QKeySequence::Paste);
    pressKeys(QKeySequence::Copy);
    // The old text was plain, so the arrival of HTML shows that the copy has been made.
    QVERIFY(QTest::qWaitFor([&] { return clipboard->mimeData()->hasHtml(); }));
    QVERIFY(_page->findChild<QDialog*>() == nullptr);
    const QMimeData* copied = clipboard->mimeData();
    // Planned is twice 17:30, which is 35:00. With 05:30 spent in all, the total is 29:30 under
    // the plan.
    QCOMPARE(copied->text(), QStringLiteral("Segment\tPlanned\tSpent\tDifference\n"
                                            "Opening\t05:00\t05:30\t+00:30\n"
                                            "Updates\t12:30\t00:00\t-12:30\n"
                                            "Opening\t05:00\t00:00\t-05:00\n"
                                            "Updates\t12:30\t00:00\t-12:30\n"
                                            "Total\t35:00\t05:30\t-29:30\n"));
    QVERIFY(copied->hasHtml());
    // The same table is offered as HTML, with the figures aligned to the right for programs that
    // take rich text.
    QVERIFY(copied->html().contains(QStringLiteral("<td align=\"right\">+00:30</td>")));
}

void HomePageTest::theClipboardCommandsAreInTheMenus() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    QSignalSpy said(_page->findChild<Announcer*>(), &Announcer::announced);

    // The row's menu: its own entries, then the schedule's clipboard commands with their keys.
    QMenu* rowMenu = _page->findChild<ScheduleView*>()->openMenu(0);
    // Opened directly for row 0, the way a right click on that row would.
    QVERIFY(rowMenu != nullptr);
    QStringList entries;
    QList<QKeySequence> keys;
    for (QAction* action : rowMenu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // A separator adds an empty key sequence, which keeps `entries` and `keys` in step.
        keys << action->shortcut();
    }
    QCOMPARE(entries, (QStringList{"Edit", "Remove", "-", "Paste segments", "Copy schedule"}));
    // From index 3 on, which is past "Edit", "Remove" and the separator.
    QCOMPARE(keys.mid(3), (QList<QKeySequence>{QKeySequence::Paste, QKeySequence::Copy}));
    rowMenu->close();

    // "Copy summary" from the main menu on the Schedule tab, where its key is the schedule's.
    chooseMenuEntry("copySummaryAction");
    // The heading line of the summary starts with "Segment", which no copied schedule from this
    // file does.
    QVERIFY(QTest::qWaitFor([&] {
        return QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Segment\t"));
    }));
    chooseMenuEntry("copyScheduleAction");
    QVERIFY(QTest::qWaitFor([&] {
        return QGuiApplication::clipboard()->text() ==
               QStringLiteral("Opening\t5:00\nUpdates\t12:30\n");
    }));
    chooseMenuEntry("pasteSegmentsAction");
    click(dialog("confirmDialog"), "yesButton");
    // The clipboard still holds the schedule just copied, so its two segments come in a second
    // time.
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 4; }));
    QStringList messages;
    for (const QList<QVariant>& call : said) {
        messages << call.at(0).toString();
    }
    // Each command says what it has done, once and in the order given.
    QCOMPARE(messages, (QStringList{"Summary copied", "Schedule copied", "2 segments added"}));

    // An empty schedule puts nothing on the clipboard, and says so.
    _page->schedule().clear();
    chooseMenuEntry("copyScheduleAction");
    // Three messages came before, so the fourth is the one about the empty schedule.
    QVERIFY(QTest::qWaitFor([&] { return said.size() == 4; }));
    QCOMPARE(said.back().at(0).toString(), QStringLiteral("The schedule has no segments to copy"));
    // The earlier copy is still there; an empty schedule does not wipe what the user had.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Opening\t5:00\nUpdates\t12:30\n"));
}

void HomePageTest::aTextFieldKeepsPasteAndCopy() {
    writeFile(weeklyFile);
    openPage();
    QVERIFY(QTest::qWaitFor([&] { return _page->schedule().timers().size() == 2; }));
    // Opens the add sheet by its key, which also leaves the keyboard to the sheet.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    auto* sheet = _top->findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    sheet->finishAnimation();
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
    // The keys below go to the focused widget, so the field must have the keyboard first.
    QVERIFY(QTest::qWaitFor([&] { return name->hasFocus(); }));
    QGuiApplication::clipboard()->setText(QStringLiteral("Intro 5"));
    // "Intro 5" would be a segment to the page. It has to land in the field as text instead.
    pressKeys(QKeySequence::Paste);
    QCOMPARE(name->text(), QStringLiteral("Intro 5"));
    name->selectAll();
    // Emptied between the two, so that the text found afterwards can only come from the copy.
    QGuiApplication::clipboard()->clear();
    pressKeys(QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Intro 5"));
    QVERIFY(everythingRan());
    // No question and no failure message: the page did not look at the paste at all.
    QVERIFY(_page->findChild<QDialog*>() == nullptr);
    QCOMPARE(_page->schedule().timers().size(), 2U);
}

// Supplies main(), which makes the application object and runs the private slots declared in the
// class above; the test defined below is among them.
QTEST_MAIN(HomePageTest)
void HomePageTest::theRootIsMeasuredInTheThemesFontFromTheStart() {
    // The engine's view: a window already open, in the desktop's font, when the root is made in
    // it. The toolkit tells an open window of a new application font only at a later turn of the
    // event loop, so the page would first be laid out in the desktop's font.
    const QFont before = QApplication::font();
    // A size set by hand, so the test does not depend on the font of the machine it runs on.
    QFont desktop = before;
    desktop.setPointSize(9);
    QApplication::setFont(desktop);
    QWidget view;
    view.resize(400, 720);
    view.show();
    // Lets the window take up the new application font, so that it is in the state the test needs
    // before the root is made.
    QCoreApplication::processEvents();
    QCOMPARE(view.font().pointSize(), 9);

    // Declared after `view`, so it is destroyed before it. That matters as `view` is its parent,
    // and a parent deletes the children it still has.
    MyApp app(AppServices{.windowService = std::make_shared<RecordingWindowService>(),
                          .repository = *_repo,
                          .packageInfo = vantrel::VersionInfo{"1.0.1", ""},
                          .clock = _clock},
              &view);
    auto* tabs = app.findChild<QTabBar*>(QStringLiteral("tabBar"));
    QVERIFY(tabs != nullptr);
    // Read straight after construction, with no turn of the event loop in between, so the theme's
    // 14 pixels must already be in force.
    QCOMPARE(tabs->font().pixelSize(), 14);
    // The first check is about the font asked for, this one about the font the system really
    // gives.
    QCOMPARE(QFontInfo(tabs->font()).pixelSize(), 14);
    // The application font is shared by all tests in this program, so it is put back.
    QApplication::setFont(before);
}

#include "home_page_test.moc"
