#include "ui/summary_view.h"

#include <cstdint>
#include <memory>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "manual_clock.h"
#include "schedule.h"
#include "test_theme.h"
#include "theme.h"
#include "ui/schedule_view.h"

using namespace std::chrono_literals;

class SummaryViewTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void emptyScheduleHasNoRows();
    void rowShowsNameAndElapsedTime_data();
    void rowShowsNameAndElapsedTime();
    void rowsKeepWhatTheyReadUntilRebuilt();
    void rowsAreReadWhenTheyAreFirstShown();
    void rowsDoNotReactToClicks();
    void listScrollsFromTheKeyboard();
    void rowsStandAsTheScheduleListsDo();
};

namespace {

struct Fixture {
    ManualClock clock;
    Schedule schedule{clock};
    std::unique_ptr<SummaryView> view;

    TimerPtr add(const char* name, std::int64_t minutes = 5, std::int64_t seconds = 0) {
        auto timer = std::make_shared<Timer>(name, minutes, seconds, clock);
        schedule.append(timer);
        return timer;
    }

    SummaryView& show() {
        view = std::make_unique<SummaryView>(schedule, nullptr);
        view->resize(400, 600);
        view->rebuild();
        view->show();
        return *view;
    }

    QAbstractItemModel* model() const { return list()->model(); }
    QListView* list() const { return view->findChild<QListView*>("summaryList"); }
    int rows() const { return model()->rowCount(); }
    QString name(int row) const { return model()->index(row, 0).data().toString(); }
    QString elapsed(int row) const {
        return model()->index(row, 0).data(SummaryView::elapsedRole).toString();
    }
};

} // namespace

void SummaryViewTest::initTestCase() {
    applyTheme(testMaterial().light());
}

void SummaryViewTest::emptyScheduleHasNoRows() {
    Fixture f;
    f.show();
    // The tester checks the model at once and again on its change signals, and reports a breach as
    // a test failure.
    QAbstractItemModelTester tester(f.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(f.rows(), 0);
    f.view->rebuild();
    QCOMPARE(f.rows(), 0);
}

void SummaryViewTest::rowShowsNameAndElapsedTime_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Duration>("run");
    QTest::addColumn<QString>("elapsed");

    QTest::addRow("never run") << "Intro" << Duration{0} << "00:00";
    QTest::addRow("65.9 s") << "Intro" << Duration{65'900ms} << "01:05";
    QTest::addRow("59:59.999") << "Intro" << Duration{59min + 59'999ms} << "59:59";
    QTest::addRow("one hour keeps its minutes") << "Intro" << Duration{1h} << "60:00";
    QTest::addRow("70 minutes") << "Intro" << Duration{70min} << "70:00";
    QTest::addRow("three digits of minutes") << "Intro" << Duration{999min + 59s} << "999:59";
    QTest::addRow("overrun shows the time run, not the plan")
        << "Intro" << Duration{7min} << "07:00";
    QTest::addRow("empty name") << "" << Duration{3s} << "00:03";
}

void SummaryViewTest::rowShowsNameAndElapsedTime() {
    QFETCH(QString, name);
    QFETCH(Duration, run);
    QFETCH(QString, elapsed);

    Fixture f;
    f.add("First", 1, 0);
    f.add(name.toUtf8().constData());
    // The second segment runs for `run`.
    f.schedule.advance();
    // Advancing before the start leaves the first segment without any running time, hence its
    // 00:00 below.
    f.schedule.start();
    f.clock.advance(run);
    f.schedule.pause();
    f.show();
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.name(0), "First");
    QCOMPARE(f.elapsed(0), "00:00");
    QCOMPARE(f.name(1), name);
    QCOMPARE(f.elapsed(1), elapsed);
}

void SummaryViewTest::rowsKeepWhatTheyReadUntilRebuilt() {
    Fixture f;
    f.add("Talk");
    f.schedule.start();
    f.clock.advance(10s);
    f.show();
    QAbstractItemModelTester tester(f.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    QCOMPARE(f.elapsed(0), "00:10");

    // Time runs on and a segment is added; the list stays as it was, painted or not.
    f.clock.advance(5s);
    f.add("Questions");
    // grab() paints the widget into a pixmap right away, so the check does not depend on when a
    // paint event arrives.
    f.view->grab();
    QCOMPARE(f.elapsed(0), "00:10");
    QCOMPARE(f.rows(), 1);

    f.view->rebuild();
    QCOMPARE(f.elapsed(0), "00:15");
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.name(1), "Questions");

    // Segments removed: the rows go at the next rebuild.
    f.schedule.clear();
    QCOMPARE(f.rows(), 2);
    f.view->rebuild();
    QCOMPARE(f.rows(), 0);
}

void SummaryViewTest::rowsAreReadWhenTheyAreFirstShown() {
    // A long list whose last segment runs: a row far down is read when it comes into view, not
    // when the list was rebuilt.
    Fixture f;
    constexpr int count = 500;
    for (int i = 0; i < count; ++i) {
        f.add("Segment");
    }
    // 499 moves from index 0 make the last segment, index 499, the current one while no time has
    // run.
    for (int i = 0; i < count - 1; ++i) {
        f.schedule.advance();
    }
    f.schedule.start();
    f.show();
    QAbstractItemModelTester tester(f.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    // This first paint happens at clock zero, with the last row far below the 600 pixel window.
    f.view->grab();
    QCOMPARE(f.elapsed(0), "00:00");

    f.clock.advance(20s);
    f.list()->scrollToBottom();
    f.view->grab();
    // A read at rebuild time would give 00:00 here. The row is not asked for before the scroll, so
    // the test itself cannot have fixed an earlier value.
    QCOMPARE(f.elapsed(count - 1), "00:20");
    f.clock.advance(20s);
    QCOMPARE(f.elapsed(count - 1), "00:20");
}

void SummaryViewTest::rowsDoNotReactToClicks() {
    Fixture f;
    f.add("Talk");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    const QModelIndex row = f.model()->index(0, 0);
    QVERIFY(!(row.flags() & Qt::ItemIsSelectable));
    QVERIFY(!(row.flags() & Qt::ItemIsEditable));
    // visualRect() is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.list()->visualRect(row).center());
    QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, {},
                       f.list()->visualRect(row).center());
    QVERIFY(!f.list()->selectionModel()->hasSelection());
    QVERIFY(!f.schedule.running());
    QCOMPARE(f.elapsed(0), "00:00");
}

void SummaryViewTest::listScrollsFromTheKeyboard() {
    Fixture f;
    for (int i = 0; i < 100; ++i) {
        f.add("Segment");
    }
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    QListView* list = f.list();
    QCOMPARE(list->focusPolicy(), Qt::StrongFocus);
    // Not a text field: the page's keys keep Space and Enter while the list has the focus.
    QVERIFY(!list->testAttribute(Qt::WA_InputMethodEnabled));
    list->setFocus(Qt::TabFocusReason);
    QScrollBar* bar = list->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    // The first Page Down goes to the last row in sight, the next one a page further.
    QTest::keyClick(list, Qt::Key_PageDown);
    QTest::keyClick(list, Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(list, Qt::Key_PageUp);
    QTest::keyClick(list, Qt::Key_PageUp);
    QVERIFY(bar->value() < bar->maximum());
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    // Rows cannot be selected, yet the list still keeps a current row, and the keys move that.
    QCOMPARE(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
}

namespace {

// The first and the last line of `image`'s left half that hold ink: where a row's text begins
// and ends, whatever the text.
std::pair<int, int> inkedLines(const QImage& image, const QColor& background) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width() / 2; ++x) {
            if (image.pixelColor(x, y) != background) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

// The two lists' rows are one kind of row: the same height, and the name and the time on the
// same lines, so that the tabs do not jump between each other.
void SummaryViewTest::rowsStandAsTheScheduleListsDo() {
    Fixture f;
    // The second row: the pointer may rest over the first.
    f.add("Welcome", 5, 0);
    f.add("Intro", 5, 0);
    ScheduleView schedule(f.schedule, f.clock);
    schedule.resize(400, 600);
    schedule.show();
    QVERIFY(QTest::qWaitForWindowExposed(&schedule));
    // The keyboard elsewhere, so that no row of either list shows it.
    f.show();
    f.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
    f.view->setFocus();

    const QRect summaryRow = f.list()->visualRect(f.model()->index(1, 0));
    const QRect scheduleRow = schedule.visualRect(schedule.model()->index(1, 0));
    QCOMPARE(summaryRow.height(), scheduleRow.height());
    // "5:00" and "00:00" under "Intro": the same digits and the same name, on the same lines.
    const QColor background = f.list()->palette().color(QPalette::Base);
    const QImage summaryInk = f.list()->viewport()->grab(summaryRow).toImage();
    const QImage scheduleInk = schedule.viewport()->grab(scheduleRow).toImage();
    QCOMPARE(inkedLines(summaryInk, background), inkedLines(scheduleInk, background));
}

QTEST_MAIN(SummaryViewTest)
#include "summary_view_test.moc"
