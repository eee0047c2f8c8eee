/*
 * Builds gallery pages from the real home page, run on a clock moved by hand and on a schedules
 * file in a temporary folder. SampleHome brings the page to a fixed moment; the builder functions
 * then switch the tab, change the size or trigger an action, and hand the caller a widget to own.
 * Work that finishes in the event loop is waited for by processing events for at most 100 turns,
 * so a missing result cannot hang the run. The About and Load builders move a dialog out of a home
 * that is destroyed when they return.
 */
#include <chrono>
#include <functional>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "actions.h"
#include "gallery.h"
#include "main.h"
#include "manual_clock.h"
#include "platform/window_service.h"
#include "schedule_repo.h"
#include "ui/timer_view.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/sliding_tabs.h"

namespace {

using std::chrono::minutes;
using std::chrono::seconds;

const char* const sampleFile = R"({
    "default": "All hands",
    "schedules": [{"title": "All hands", "timers": [
        {"name": "Welcome", "minutes": 2, "seconds": 0},
        {"name": "Opening remarks", "minutes": 5, "seconds": 0},
        {"name": "Roadmap", "minutes": 15, "seconds": 0},
        {"name": "Quarterly results and questions from the floor", "minutes": 12,
         "seconds": 30},
        {"name": "Questions", "minutes": 10, "seconds": 30}]}]
})";

// Answers each request with a success that is already complete and does nothing else, so the home
// page can run its window code without a real window being resized or raised.
class StillWindow final : public WindowService {
public:
    Pending<Done> ensureInitialized() override { return Pending<Done>::ready(Done{}); }
    Pending<Done> setSize(int, int) override { return Pending<Done>::ready(Done{}); }
    Pending<Done> setAlwaysOnTop(bool) override { return Pending<Done>::ready(Done{}); }
};

// The whole home page over a sample schedules file of its own, a minute and a half into its
// second segment and a little behind; without the file, as on the first start.
class SampleHome final : public QWidget {
public:
    explicit SampleHome(bool withFile = true) {
        if (withFile) {
            // The file object lives only in this block, so its content is flushed and closed
            // before the page is built and can read it.
            QFile file(_folder.filePath(ScheduleRepo::fileName));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(sampleFile);
            }
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _page = new MyHomePage(_repo, _window, {VANTREL_VERSION, VANTREL_BUILD_NUMBER}, _clock,
                               this, {}, _wallClock);
        // With no duration a tab change is complete at once, and a picture cannot catch it half
        // way.
        _page->tabSelector().setDuration(0);
        layout->addWidget(_page);
        // The timers arrive through the event loop, so the schedule cannot be started straight
        // after construction.
        for (int turn = 0; turn < 100 && _page->schedule().timers().empty(); ++turn) {
            QCoreApplication::processEvents();
        }
        if (!withFile) {
            return;
        }
        Schedule& schedule = _page->schedule();
        schedule.start();
        // Welcome is planned for 2:00 and gets 2:40, which puts the schedule 40 seconds behind.
        // Opening remarks has then run 4:49 of its 5:00, leaving 11 seconds.
        _clock.advance(minutes(2) + seconds(40));
        schedule.advance();
        _clock.advance(minutes(4) + seconds(49));
    }

    MyHomePage& page() { return *_page; }

    // Relies on the home page having a QTabBar named tabBar. The builders below use index 1 for
    // the timer and 2 for the summary.
    void showTab(int index) {
        _page->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(index);
        refreshTimers();
    }

    // Searches by type through the whole tree, so callers need not know where a timer view sits.
    // The builders call it after changing what is shown, so that the views match the clock.
    void refreshTimers() {
        for (TimerView* view : findChildren<TimerView*>()) {
            view->refresh();
        }
    }

private:
    // The order of these members matters, as they are constructed from top to bottom: _wallClock
    // needs _clock, and _repo needs both _folder and _clock. The folder is removed from disk
    // together with this object.
    QTemporaryDir _folder;
    ManualClock _clock;
    ManualWallClock _wallClock{_clock, sampleStart};
    StillWindow _window;
    ScheduleRepo _repo{[path = _folder.path()] { return Result<QString>(path); }, _clock};
    MyHomePage* _page;
};

QWidget* homeSchedulePage() {
    return new SampleHome;
}

QWidget* homeTimerPage() {
    auto* home = new SampleHome;
    home->showTab(1);
    return home;
}

QWidget* homeSummaryPage() {
    auto* home = new SampleHome;
    home->showTab(2);
    return home;
}

QWidget* homeEmptyPage() {
    return new SampleHome(false);
}

QWidget* homeCompactPage() {
    auto* home = new SampleHome;
    // StillWindow ignores size requests, so the compact picture gets its 400 by 250 from the
    // registration below.
    home->page().toggleSize();
    home->refreshTimers();
    return home;
}

QWidget* homeEditorPage() {
    auto* home = new SampleHome;
    // Sized before the editor opens, so that the sheet meets the page at its final size; the
    // gallery sets the size only after this function has returned.
    home->resize(400, 720);
    invokeAction(&home->page(), AddTimerIntent{});
    if (auto* sheet = home->findChild<BottomSheet*>()) {
        // Ends the sheet's animation now, so that the picture shows it at rest.
        sheet->finishAnimation();
    }
    return home;
}

// The About box as the menu opens it, taken out of its page to be drawn as the window it is.
QWidget* homeAboutPage() {
    // On the stack, so whatever is still a child of the home is deleted on return.
    SampleHome home;
    if (auto* menuButton = home.findChild<QPushButton*>(QStringLiteral("menuButton"))) {
        menuButton->click();
    }
    // The menu is closed again before the action is triggered directly, so that no popup stays
    // open over the box.
    if (auto* menu = home.findChild<QMenu*>(QStringLiteral("mainMenu"))) {
        menu->hide();
    }
    // The menu's entries are the page's commands.
    if (auto* about = home.findChild<QAction*>(QStringLiteral("aboutAction"))) {
        about->trigger();
    }
    QMessageBox* box = nullptr;
    for (int turn = 0; turn < 100 && box == nullptr; ++turn) {
        QCoreApplication::processEvents();
        box = home.findChild<QMessageBox*>(QStringLiteral("aboutBox"));
    }
    if (box == nullptr) {
        // The gallery uses the result without a null check, so a blank widget stands for a box
        // that did not appear.
        return new QWidget;
    }
    // Without a parent the box outlives the home and belongs to the caller. The flags are passed
    // again because setParent() with a parent alone resets them.
    box->setParent(nullptr, box->windowFlags());
    box->setWindowModality(Qt::NonModal);
    return box;
}

// The Load dialog as the menu opens it, with the sample file's titles, taken out of its page and
// drawn inside a window of its own, which takes the keyboard as a page does.
QWidget* homeLoadPage() {
    SampleHome home;
    if (auto* load = home.findChild<QAction*>(QStringLiteral("loadScheduleAction"))) {
        load->trigger();
    }
    QDialog* dialog = nullptr;
    QListWidget* titles = nullptr;
    // Waits for the titles as well as the dialog, since the list may exist before it is filled. If
    // the turns run out with the list still empty, the dialog is used as it is.
    for (int turn = 0; turn < 100 && (titles == nullptr || titles->count() == 0); ++turn) {
        QCoreApplication::processEvents();
        dialog = home.findChild<QDialog*>(QStringLiteral("loadScheduleDialog"));
        titles = dialog != nullptr ? dialog->findChild<QListWidget*>(QStringLiteral("scheduleList"))
                                   : nullptr;
    }
    if (dialog == nullptr) {
        return new QWidget;
    }
    auto* window = new QWidget;
    dialog->setWindowModality(Qt::NonModal);
    // Hands the dialog to the new window before the home is destroyed, and Qt::Widget makes it an
    // ordinary child that the layout can place.
    dialog->setParent(window, Qt::Widget);
    // A dialog window fills itself with its colour; drawn in a page it does so as a widget.
    dialog->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog);
    return window;
}

// The page with the keyboard on one of its controls, in the ring that shows where it is.
GalleryPage focused(std::function<QWidget*()> create, const char* control,
                    QSize size = {400, 720}) {
    // The lambda keeps the pointer, not a copy of the text, so `control` must live as long as the
    // registry; the string literals passed below do.
    return {std::move(create), size, [control](QWidget* page) {
                focusAsByKeyboard(page, control);
            }};
}

// One builder can serve several names: focus_tabs and focus_add are both homeSchedulePage,
// differing only in the control that gets the keyboard once the page is shown.
const bool registered =
    registerGalleryPage(QStringLiteral("home_schedule"), {homeSchedulePage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("home_timer"), {homeTimerPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("home_summary"), {homeSummaryPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("home_empty"), {homeEmptyPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("home_compact"), {homeCompactPage, {400, 250}}) &&
    registerGalleryPage(QStringLiteral("home_editor"), {homeEditorPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("home_about"), {homeAboutPage, {400, 250}}) &&
    registerGalleryPage(QStringLiteral("focus_app_bar"),
                        focused(homeSchedulePage, "resetButton")) &&
    registerGalleryPage(QStringLiteral("focus_tabs"), focused(homeSchedulePage, "tabBar")) &&
    registerGalleryPage(QStringLiteral("focus_add"), focused(homeSchedulePage, "addButton")) &&
    registerGalleryPage(QStringLiteral("focus_timer"), focused(homeTimerPage, "advanceButton")) &&
    registerGalleryPage(QStringLiteral("focus_compact"),
                        focused(homeCompactPage, "startStopButton", {400, 250})) &&
    registerGalleryPage(QStringLiteral("focus_editor"), focused(homeEditorPage, "nameField")) &&
    registerGalleryPage(QStringLiteral("focus_load"),
                        focused(homeLoadPage, "scheduleList", {320, 360}));

} // namespace
