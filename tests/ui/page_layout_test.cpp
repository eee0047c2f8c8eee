// The whole page, as the program shows it, laid out at every length of schedule and every size of
// window: each layout comes to rest, the lists scroll exactly when their rows do not fit, and the
// last row of the schedule scrolls clear of the add button.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "layout_activity.h"
#include "main.h"
#include "manual_clock.h"
#include "platform/window_service.h"
#include "schedule_repo.h"
#include "ui/schedule_view.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/sliding_tabs.h"

namespace {

class StillWindowService final : public WindowService {
public:
    Pending<Done> ensureInitialized() override { return Pending<Done>::ready(Done{}); }
    Pending<Done> setSize(int, int) override { return Pending<Done>::ready(Done{}); }
    Pending<Done> setAlwaysOnTop(bool) override { return Pending<Done>::ready(Done{}); }
};

enum Tab { ScheduleTab, TimerTab, SummaryTab };

// The program's root in a window of its own, over a schedules file whose default schedule has
// `segments` segments.
class Page {
public:
    explicit Page(int segments, QSize size = {400, 720}) {
        QJsonArray timers;
        for (int i = 0; i < segments; ++i) {
            timers.append(QJsonObject{
                {"name", QStringLiteral("Segment %1").arg(i + 1)}, {"minutes", 5}, {"seconds", 0}});
        }
        const QJsonObject file{
            {"default", "Agenda"},
            {"schedules", QJsonArray{QJsonObject{{"title", "Agenda"}, {"timers", timers}}}}};
        QFile out(_dir.filePath(ScheduleRepo::fileName));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(file).toJson());
        out.close();

        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        app = new MyApp(AppServices{.windowService = std::make_shared<StillWindowService>(),
                                    .repository = _repo,
                                    .packageInfo = vantrel::VersionInfo{"1.0.1", ""},
                                    .clock = _clock},
                        &window);
        app->homePage().tabSelector().setDuration(0);
        layout->addWidget(app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitFor([&] {
            return app->homePage().schedule().timers().size() == std::size_t(segments) &&
                   list() != nullptr;
        }));
    }

    void showTab(Tab tab) {
        app->findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(tab);
    }
    QListView* list(Tab tab = ScheduleTab) const {
        return app->findChild<QListView*>(tab == ScheduleTab ? "scheduleView" : "summaryList");
    }
    ScheduleView* scheduleView() const { return app->findChild<ScheduleView*>(); }
    QWidget* addButton() const { return app->findChild<QWidget*>(QStringLiteral("addButton")); }
    // Where `rect` of `widget` lies in the window.
    QRect inWindow(const QWidget* widget, const QRect& rect) const {
        return {widget->mapTo(&window, rect.topLeft()), rect.size()};
    }

    QWidget window;
    MyApp* app = nullptr;

private:
    QTemporaryDir _dir;
    ManualClock _clock;
    ScheduleRepo _repo{[path = _dir.path()] { return Result<QString>(path); }, _clock};
};

// The list's scroll range when each of its rows is as high as the first and `room` is kept
// below the last one.
int expectedRange(const QListView& list, int room) {
    const int rows = list.model()->rowCount();
    if (rows == 0) {
        return 0;
    }
    const int rowHeight = list.visualRect(list.model()->index(0, 0)).height();
    return std::max(0, rows * rowHeight + room - list.viewport()->height());
}

int roomOf(Tab tab) {
    return tab == ScheduleTab ? ScheduleView::roomBelowRows : 0;
}

// Why `list` does not show what it should; empty when it does. Its rows must be as wide as its
// viewport, never reaching under the scroll bar.
QByteArray scrollFault(const QListView& list, int room) {
    const int range = expectedRange(list, room);
    const QScrollBar* bar = list.verticalScrollBar();
    if (bar->isVisible() != (range > 0) || bar->maximum() != range) {
        return "scroll bar " + QByteArray(bar->isVisible() ? "shown" : "hidden") + " with range " +
               QByteArray::number(bar->maximum()) + ", expected range " + QByteArray::number(range);
    }
    if (list.model()->rowCount() > 0) {
        const QRect row = list.visualRect(list.model()->index(0, 0));
        if (row.left() != 0 || row.width() != list.viewport()->width()) {
            return "a row " + QByteArray::number(row.width()) + " px wide in a list " +
                   QByteArray::number(list.viewport()->width()) + " px wide";
        }
    }
    return {};
}

QByteArray sizeOf(const QWidget& window) {
    return QByteArray::number(window.width()) + " x " + QByteArray::number(window.height());
}

} // namespace

class PageLayoutTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyLengthComesToRestInEachList_data();
    void everyLengthComesToRestInEachList();
    void theLastRowScrollsClearOfTheAddButton_data();
    void theLastRowScrollsClearOfTheAddButton();
    void everyTabComesToRestAtEverySize_data();
    void everyTabComesToRestAtEverySize();
    void compactModeAndTheSheetComeToRestAtEverySize();
};

void PageLayoutTest::initTestCase() {
    // A blinking text cursor repaints its field twice a second: the sheet's name field would
    // never be quiet for long.
    QApplication::setCursorFlashTime(0);
}

void PageLayoutTest::everyLengthComesToRestInEachList_data() {
    QTest::addColumn<int>("segments");
    for (int segments = 0; segments <= 30; ++segments) {
        QTest::addRow("%d segments", segments) << segments;
    }
}

// The window's usual size with every schedule length a meeting is likely to have: the page is
// idle once shown, on the Schedule tab and on the Summary tab.
void PageLayoutTest::everyLengthComesToRestInEachList() {
    QFETCH(int, segments);
    LayoutActivity activity;
    Page page(segments);
    QVERIFY2(activity.turnsUntilIdle() >= 0, "the Schedule tab keeps laying out");
    const QByteArray schedule = scrollFault(*page.list(ScheduleTab), roomOf(ScheduleTab));
    QVERIFY2(schedule.isEmpty(), schedule);

    page.showTab(SummaryTab);
    QVERIFY(page.list(SummaryTab) != nullptr);
    QVERIFY2(activity.turnsUntilIdle() >= 0, "the Summary tab keeps laying out");
    const QByteArray summary = scrollFault(*page.list(SummaryTab), roomOf(SummaryTab));
    QVERIFY2(summary.isEmpty(), summary);
}

void PageLayoutTest::theLastRowScrollsClearOfTheAddButton_data() {
    QTest::addColumn<int>("segments");
    for (int segments = 1; segments <= 30; ++segments) {
        QTest::addRow("%d segments", segments) << segments;
    }
}

// Scrolled to the end, with the scroll bar or with End, the last row's menu button lies clear of
// the round add button that floats over the list's corner, so that the mouse reaches both; so
// does the menu button of each row that Down makes current on the way.
void PageLayoutTest::theLastRowScrollsClearOfTheAddButton() {
    QFETCH(int, segments);
    Page page(segments);
    ScheduleView* view = page.scheduleView();
    const QRect add = page.inWindow(page.addButton(), page.addButton()->rect());
    const auto reachable = [&](int row) {
        const QRect button = page.inWindow(view->viewport(), view->menuButtonRect(row));
        return view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))) &&
               !button.intersects(add) && page.window.childAt(button.center()) == view->viewport();
    };

    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY2(reachable(segments - 1), "scrolled to the end by the scroll bar");

    bar->setValue(0);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentIndex().row(), segments - 1);
    QVERIFY2(reachable(segments - 1), "scrolled to the end by End");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->menuButtonRect(segments - 1).center());
    auto* menu = view->findChild<QWidget*>(QStringLiteral("rowMenu"));
    QVERIFY(menu != nullptr && menu->isVisible());
    menu->close();

    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    for (int row = 1; row < segments; ++row) {
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), row);
        QVERIFY2(reachable(row), "row " + QByteArray::number(row) + " made current by Down");
    }
}

void PageLayoutTest::everyTabComesToRestAtEverySize_data() {
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("width");
    for (const int segments : {0, 2, 5, 8, 10}) {
        for (const int width : {400, 330, 640}) {
            QTest::addRow("%d segments, %d px wide", segments, width) << segments << width;
        }
    }
}

// A window made higher step by step, and then lower, comes to rest at every height on each tab;
// the lists scroll exactly when their rows do not fit.
void PageLayoutTest::everyTabComesToRestAtEverySize() {
    QFETCH(int, segments);
    QFETCH(int, width);
    Page page(segments, {width, 720});
    LayoutActivity activity;
    std::vector<int> heights;
    for (int height = 150; height <= 1200; height += 10) {
        heights.push_back(height);
    }
    heights.insert(heights.end(), heights.rbegin(), heights.rend());
    for (const Tab tab : {ScheduleTab, TimerTab, SummaryTab}) {
        page.showTab(tab);
        for (const int height : heights) {
            page.window.resize(width, height);
            QVERIFY2(activity.turnsUntilIdle() >= 0, "tab " + QByteArray::number(tab) +
                                                         " keeps laying out at " +
                                                         sizeOf(page.window));
            if (tab != TimerTab) {
                const QByteArray fault = scrollFault(*page.list(tab), roomOf(tab));
                QVERIFY2(fault.isEmpty(), fault + " at " + sizeOf(page.window));
            }
        }
    }
}

// The compact timer and an open sheet follow the window's size too, and come to rest at each.
void PageLayoutTest::compactModeAndTheSheetComeToRestAtEverySize() {
    Page page(8);
    LayoutActivity activity;
    std::vector<int> heights;
    for (int height = 150; height <= 1200; height += 10) {
        heights.push_back(height);
    }
    heights.insert(heights.end(), heights.rbegin(), heights.rend());

    page.app->homePage().toggleSize();
    QVERIFY(page.app->homePage().isCompact());
    for (const int height : heights) {
        page.window.resize(400, height);
        QVERIFY2(activity.turnsUntilIdle() >= 0,
                 "compact mode keeps laying out at " + sizeOf(page.window));
    }
    page.app->homePage().toggleSize();
    QVERIFY(!page.app->homePage().isCompact());

    QTest::mouseClick(qobject_cast<QPushButton*>(page.addButton()), Qt::LeftButton);
    auto* sheet = page.window.findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr);
    sheet->finishAnimation();
    for (const int height : heights) {
        page.window.resize(400, height);
        sheet->finishAnimation();
        QVERIFY2(activity.turnsUntilIdle() >= 0,
                 "the sheet keeps laying out at " + sizeOf(page.window));
    }
    sheet->dismiss();
}

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
