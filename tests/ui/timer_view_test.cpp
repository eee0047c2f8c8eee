/*
 * Checks what the timer view shows for a schedule: countdown, name, bar, behind line, forecast,
 * button labels, and the words a screen reader gets. A test typically fills the schedule, starts
 * it, moves the manual clock and calls `refresh()`, since the view reads the schedule anew at a
 * refresh and does not follow the clock by itself. Stopwatches and time of day hang on the same
 * clock, so they move together and the expected texts can be exact. Further tests count paint and
 * layout events, which reach the widgets only once the event loop has run.
 */
#include "ui/timer_view.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTimerEvent>

#include "actions.h"
#include "manual_clock.h"
#include "schedule.h"
#include "test_theme.h"
#include "theme.h"

using namespace std::chrono_literals;

namespace {

// The forecast tells the time of day in the system's format and time zone: here the same on
// every machine. Set before the application starts, which reads them.
[[maybe_unused]] const bool fixedTimeOfDay =
    qputenv("TZ", "UTC") && qputenv("LC_ALL", "en_US.UTF-8");

} // namespace

// Slots ending in `_data` supply the rows for the slot named without that ending, which runs once
// per row.
class TimerViewTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void countdownOfAJustStartedSegment();
    void barColourNearTheEnd_data();
    void barColourNearTheEnd();
    void screenReaderReadsWhatIsShown();
    void overrunShowsNegativeTimeAndEmptyRedBar();
    void anHourOrMoreShowsTheWholeMinutes_data();
    void anHourOrMoreShowsTheWholeMinutes();
    void longCountdownsFitAndKeepTheirWidth_data();
    void longCountdownsFitAndKeepTheirWidth();
    void theLongestPlanStaysInTheView();
    void overtimeCountdownTakesTheErrorColour();
    void behindLine_data();
    void behindLine();
    void emptySchedule();
    void zeroLengthSegmentKeepsThePreviousBar();
    void labelReadsStartUntilTheFirstRefresh();
    void labelFollowsARun();
    void extremePlanValuesAreSafe_data();
    void extremePlanValuesAreSafe();
    void refreshTimerRunsOnlyWhileShown_data();
    void refreshTimerRunsOnlyWhileShown();
    void refreshDrawsAndTellsOnlyWhatChanged();
    void countdownRepaintsStayInTheView();
    void buttonsSendIntentsToTheActionsInReach();
    void compactSwitchRunsToggleSize();
    void refreshDoesNotResizeAnything();
    void fitsTheWindow_data();
    void fitsTheWindow();
    void namesAreShownAsTyped_data();
    void namesAreShownAsTyped();
    void forecastLine_data();
    void forecastLine();
};

namespace {

// The order of the members matters: the schedule and the wall clock are built on `clock`, and the
// view, which refers to them, comes last and so is destroyed first.
struct Fixture {
    ManualClock clock;
    // The time of day, 10:00 UTC on 15 February 2025 at the start, moves with the stopwatches.
    ManualWallClock wallClock{clock, WallTime{std::chrono::seconds{1'739'613'600}}};
    Schedule schedule{clock};
    // How often the view has called its toggle-size callback.
    int toggles = 0;
    std::unique_ptr<TimerView> view;

    // The timer gets the fixture's clock, so that advancing `clock` moves its stopwatch too.
    TimerPtr add(const char* name, std::int64_t minutes, std::int64_t seconds) {
        auto timer = std::make_shared<Timer>(name, minutes, seconds, clock);
        schedule.append(timer);
        return timer;
    }

    // Builds the view only now, so a test can prepare or run the schedule first and see what a
    // view shows from its first frame. A second call would replace the view.
    TimerView& show() {
        view = std::make_unique<TimerView>(
            schedule, [this] { ++toggles; }, nullptr, wallClock);
        view->resize(400, 600);
        view->show();
        return *view;
    }

    // Looks the label up by object name and reads it without a null check, so `show()` must come
    // first and the name must exist.
    QString text(const char* name) const { return view->findChild<QLabel*>(name)->text(); }
    QString timeLeft() const { return text("timeLeft"); }
    QString segmentName() const { return text("segmentName"); }
    QString behind() const { return text("behindText"); }
    QProgressBar* bar() const { return view->findChild<QProgressBar*>("progressBar"); }
    // The colour is read as a property with the values "red", "yellow" and "green", so no pixels
    // need comparing.
    QString level() const { return bar()->property("level").toString(); }
    QPushButton* button(const char* name) const { return view->findChild<QPushButton*>(name); }
    QString forecast() const { return text("forecastText"); }
    QString advanceLabel() const { return button("advanceButton")->text(); }
};

} // namespace

// Applied once before any view is built; the sizes and colours measured below are taken under this
// theme.
void TimerViewTest::initTestCase() {
    applyTheme(testMaterial().light());
}

void TimerViewTest::countdownOfAJustStartedSegment() {
    Fixture f;
    f.add("Intro", 5, 0);
    f.schedule.start();
    f.show();
    QCOMPARE(f.timeLeft(), "05:00");
    QCOMPARE(f.segmentName(), "Intro");

    // 4:59.5 is left, and the countdown drops the fraction: "04:59". The bar counts the same 299
    // of 300 seconds, which is 9967 of 10000.
    f.clock.advance(500ms);
    f.view->refresh();
    QCOMPARE(f.timeLeft(), "04:59");
    QCOMPARE(f.level(), "green");
    QVERIFY(f.bar()->value() > 9900);
    QCOMPARE(f.behind(), "");
}

// The bar's value is the whole seconds left over the plan, out of 10000 and rounded: 14 / 300
// gives 467, 29 / 300 gives 967. Red lies below 5% of the plan, yellow from there to below 10%,
// green from 10% up.
void TimerViewTest::barColourNearTheEnd_data() {
    QTest::addColumn<Duration>("left");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("value");
    // What a screen reader says of the bar.
    QTest::addColumn<QString>("words");

    // For a 5:00 segment, counted in whole seconds left.
    QTest::addRow("14 s left is red") << Duration{14s} << "red" << 467 << "Running out";
    // A `Duration` counts microseconds, so this is 14.9 s. The fraction is dropped before the
    // share is taken, and the value equals that of 14 s.
    QTest::addRow("14.9 s left counts as 14")
        << Duration{14'900'000} << "red" << 467 << "Running out";
    QTest::addRow("15 s left is yellow") << Duration{15s} << "yellow" << 500 << "Running out";
    QTest::addRow("29 s left is yellow") << Duration{29s} << "yellow" << 967 << "Running out";
    QTest::addRow("30 s left is green") << Duration{30s} << "green" << 1000 << "Enough time";
    // An empty red bar does not yet mean overtime: the words change only when a whole second is
    // over.
    QTest::addRow("under a second left is red") << Duration{900ms} << "red" << 0 << "Running out";
    QTest::addRow("a second over is overtime") << Duration{-1s} << "red" << 0 << "Overtime";
}

void TimerViewTest::barColourNearTheEnd() {
    QFETCH(Duration, left);
    QFETCH(QString, level);
    QFETCH(int, value);
    QFETCH(QString, words);

    Fixture f;
    f.add("Talk", 5, 0);
    f.show();
    f.schedule.start();
    // Leaves exactly `left` on the countdown. The row with -1 s runs the clock to 5:01.
    f.clock.advance(5min - left);
    f.view->refresh();
    QCOMPARE(f.level(), level);
    QCOMPARE(f.bar()->value(), value);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.bar());
    // Colour says nothing to a screen reader, so the state is also told in words, and the value it
    // reads must match the drawn one.
    QCOMPARE(bar->text(QAccessible::Description), words);
    QCOMPARE(bar->valueInterface()->currentValue().toInt(), value);
}

void TimerViewTest::screenReaderReadsWhatIsShown() {
    Fixture f;
    const QString longName = QStringLiteral("Quarterly results and questions from the floor, "
                                            "with a word from every team lead");
    f.add(longName.toUtf8().constData(), 1, 0);
    f.show();
    f.schedule.start();
    // 95 seconds into a plan of 60 are 35 over. With a single segment the overrun and the time
    // behind schedule are the same.
    f.clock.advance(95s);
    f.view->refresh();

    const auto read = [&f](const char* name, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(f.view->findChild<QLabel*>(name))->text(text);
    };
    // The countdown and the behind figure as they are now, and the whole name, not the
    // shortened one the label shows.
    QCOMPARE(read("timeLeft", QAccessible::Name), "-00:35");
    QCOMPARE(read("behindText", QAccessible::Name), "00:35 behind");
    // U+2026 is the ellipsis that ends a name cut short.
    QVERIFY(f.segmentName().endsWith(QChar(0x2026)));
    QCOMPARE(read("segmentName", QAccessible::Name), longName);
    QCOMPARE(read("timeLeft", QAccessible::Description), "Time left in the segment");
    QCOMPARE(read("behindText", QAccessible::Description), "Behind schedule");
    QCOMPARE(read("segmentName", QAccessible::Description), "Current segment");

    // The names must follow the countdown; a text set once at the start would still say 35
    // seconds.
    f.clock.advance(10s);
    f.view->refresh();
    QCOMPARE(read("timeLeft", QAccessible::Name), "-00:45");
    QCOMPARE(read("behindText", QAccessible::Name), "00:45 behind");
}

void TimerViewTest::overrunShowsNegativeTimeAndEmptyRedBar() {
    Fixture f;
    f.add("Talk", 5, 0);
    f.show();
    f.schedule.start();
    // 6:15 into a 5:00 segment. The share left would be negative, and the bar stops at 0.
    f.clock.advance(5min + 75s);
    f.view->refresh();
    QCOMPARE(f.timeLeft(), "-01:15");
    QCOMPARE(f.level(), "red");
    QCOMPARE(f.bar()->value(), 0);
    QCOMPARE(f.behind(), "01:15 behind");
}

// Minutes are never split into hours, neither in the countdown nor in the behind line: 80 minutes
// into a plan of 5 read "-75:00".
void TimerViewTest::anHourOrMoreShowsTheWholeMinutes_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<Duration>("run");
    QTest::addColumn<QString>("timeLeft");
    QTest::addColumn<QString>("behind");

    QTest::addRow("61 minutes left") << 61 << Duration{0} << "61:00"
                                     << "";
    // One second into 100 minutes leaves 99:59, the longest time with two digits of minutes.
    QTest::addRow("a 99:59 segment") << 100 << Duration{1s} << "99:59"
                                     << "";
    QTest::addRow("a 75-minute segment") << 75 << Duration{0} << "75:00"
                                         << "";
    QTest::addRow("75 minutes over") << 5 << Duration{80min} << "-75:00"
                                     << "75:00 behind";
    QTest::addRow("an hour and five minutes behind") << 10 << Duration{75min} << "-65:00"
                                                     << "65:00 behind";
    QTest::addRow("a 999:59 segment") << 1000 << Duration{1s} << "999:59"
                                      << "";
}

void TimerViewTest::anHourOrMoreShowsTheWholeMinutes() {
    QFETCH(int, minutes);
    QFETCH(Duration, run);
    QFETCH(QString, timeLeft);
    QFETCH(QString, behind);

    Fixture f;
    f.add("Workshop", minutes, 0);
    f.show();
    f.schedule.start();
    f.clock.advance(run);
    f.view->refresh();
    QCOMPARE(f.timeLeft(), timeLeft);
    QCOMPARE(f.behind(), behind);
}

namespace {

// Whether `name`'s whole text is drawn inside its label, in the label's own font, and the label
// inside the view.
bool showsWhole(const TimerView& view, const char* name) {
    const auto* label = view.findChild<QLabel*>(name);
    // The text is measured in the label's current font, so a label that has switched to smaller
    // type is judged by that type.
    return label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()) &&
           view.rect().contains(label->geometry());
}

} // namespace

// Three or four digits of minutes are never cut, and the countdown keeps its width from tick to
// tick, in the normal and the compact window: the width follows the plan's digits, not the text.
void TimerViewTest::longCountdownsFitAndKeepTheirWidth_data() {
    QTest::addColumn<QSize>("size");
    QTest::addRow("normal window") << QSize(400, 600);
    QTest::addRow("compact window") << QSize(400, 250);
}

// Walks one plan from 999:59 down to 09:58, then far into overtime, then on to a segment with four
// digits of minutes.
void TimerViewTest::longCountdownsFitAndKeepTheirWidth() {
    QFETCH(QSize, size);

    Fixture f;
    f.add("Conference day", 999, 59);
    f.add("Marathon", 9999, 0);
    f.show();
    f.view->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.schedule.start();
    f.view->refresh();
    // Lets pending layout passes run, so that the geometry read below is settled.
    QCoreApplication::processEvents();
    QCOMPARE(f.timeLeft(), "999:59");
    QVERIFY(showsWhole(*f.view, "timeLeft"));
    auto* label = f.view->findChild<QLabel*>("timeLeft");
    const QRect before = label->geometry();
    // Down to two digits of minutes, the plan's three keep the width.
    for (const Duration step : {Duration{1s}, Duration{900min}, Duration{90min}}) {
        f.clock.advance(step);
        f.view->refresh();
        QCoreApplication::processEvents();
        QCOMPARE(label->geometry(), before);
        QVERIFY(showsWhole(*f.view, "timeLeft"));
    }
    QCOMPARE(f.timeLeft(), "09:58");

    // An overrun of four digits of minutes, and then a segment of four.
    f.clock.advance(2000min);
    f.view->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(f.timeLeft(), "-1990:02");
    QCOMPARE(f.behind(), "1990:02 behind");
    QVERIFY(showsWhole(*f.view, "timeLeft"));
    QVERIFY(showsWhole(*f.view, "behindText"));
    f.schedule.advance();
    f.view->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(f.timeLeft(), "9999:00");
    QVERIFY(showsWhole(*f.view, "timeLeft"));
}

// A plan too long for any window: the label stays inside the view and the text is drawn in
// smaller type, whole.
void TimerViewTest::theLongestPlanStaysInTheView() {
    Fixture f;
    f.add("Forever", std::numeric_limits<std::int64_t>::max(), 0);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.view->refresh();
    // The plan is cut to the longest duration, 9223372036854775807 microseconds. That is
    // 9223372036854 whole seconds, or 153722867280 minutes and 54 seconds.
    QCOMPARE(f.timeLeft(), "153722867280:54");
    auto* label = f.view->findChild<QLabel*>("timeLeft");
    QVERIFY(f.view->rect().contains(label->geometry()));
    // Grabbing paints the label, so the drawing of this oversized text is carried out as well.
    QVERIFY(!label->grab().isNull());
}

// In overtime the countdown is drawn in the theme's error colour, from the moment its minus sign
// shows until a segment with time left is current again.
void TimerViewTest::overtimeCountdownTakesTheErrorColour() {
    Fixture f;
    f.add("Talk", 5, 0);
    f.add("Questions", 5, 0);
    f.show();
    auto* label = f.view->findChild<QLabel*>("timeLeft");
    // Taken before the run starts, as the colour that the label must keep and later return to.
    const QColor normal = label->palette().color(QPalette::WindowText);
    const QColor error = ColorScheme::light().error;
    // With equal colours the comparisons below could not tell overtime from normal time.
    QVERIFY(normal != error);
    f.schedule.start();
    // 999 ms over still shows "00:00" without a sign, so the colour stays normal. The next
    // millisecond completes the second and changes text and colour together.
    f.clock.advance(5min + 999ms);
    f.view->refresh();
    QCOMPARE(f.timeLeft(), "00:00");
    QCOMPARE(label->palette().color(QPalette::WindowText), normal);

    f.clock.advance(1ms);
    f.view->refresh();
    QCOMPARE(f.timeLeft(), "-00:01");
    QCOMPARE(label->palette().color(QPalette::WindowText), error);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.bar());
    QCOMPARE(bar->text(QAccessible::Description), "Overtime");

    f.schedule.advance();
    f.view->refresh();
    QCOMPARE(f.timeLeft(), "05:00");
    QCOMPARE(label->palette().color(QPalette::WindowText), normal);
}

void TimerViewTest::behindLine_data() {
    QTest::addColumn<Duration>("run");
    QTest::addColumn<QString>("behind");

    // One 5:00 segment; the line appears one whole second behind the plan.
    QTest::addRow("on plan") << Duration{5min} << "";
    QTest::addRow("ahead of plan") << Duration{1min} << "";
    // One microsecond short of a whole second: nothing is rounded up, so the line stays empty.
    QTest::addRow("less than a second behind") << Duration{5min + 999'999us} << "";
    QTest::addRow("a second behind") << Duration{5min + 1s} << "00:01 behind";
    QTest::addRow("an hour behind keeps the hour") << Duration{65min} << "60:00 behind";
}

void TimerViewTest::behindLine() {
    QFETCH(Duration, run);
    QFETCH(QString, behind);

    Fixture f;
    f.add("Talk", 5, 0);
    f.show();
    f.schedule.start();
    f.clock.advance(run);
    f.view->refresh();
    QCOMPARE(f.behind(), behind);
}

// With no segment there is nothing to count down, and the view falls back to an empty name,
// "00:00" and an empty green bar.
void TimerViewTest::emptySchedule() {
    Fixture f;
    f.show();
    f.view->refresh();
    QCOMPARE(f.segmentName(), "");
    QCOMPARE(f.timeLeft(), "00:00");
    QCOMPARE(f.bar()->value(), 0);
    QCOMPARE(f.level(), "green");
    QCOMPARE(f.advanceLabel(), "Start");
    QCOMPARE(f.behind(), "");

    // A schedule without segments can still be started. Its plan is zero, so all the time that
    // passes counts as behind, while the countdown stays at zero.
    f.schedule.start();
    f.clock.advance(1s);
    f.view->refresh();
    QCOMPARE(f.behind(), "00:01 behind");
    QCOMPARE(f.timeLeft(), "00:00");
    f.clock.advance(1s);
    f.view->refresh();
    QCOMPARE(f.behind(), "00:02 behind");
}

// A plan of zero length gives no share to draw, so the bar keeps what the previous segment left on
// it.
void TimerViewTest::zeroLengthSegmentKeepsThePreviousBar() {
    Fixture f;
    f.add("Talk", 5, 0);
    f.add("Break", 0, 0);
    f.show();
    f.schedule.start();
    f.clock.advance(5min - 14s);
    f.view->refresh();
    QCOMPARE(f.level(), "red");
    // This is 467, for 14 of 300 seconds. Ordinary overtime would set the bar to 0, so the value
    // is what proves that it was kept.
    const int value = f.bar()->value();

    f.schedule.advance();
    f.clock.advance(1s);
    f.view->refresh();
    QCOMPARE(f.segmentName(), "Break");
    QCOMPARE(f.timeLeft(), "-00:01");
    QCOMPARE(f.level(), "red");
    QCOMPARE(f.bar()->value(), value);
}

// The schedule is already ten seconds into its run when the view is built, which shows what the
// constructor fills in and what it leaves to `refresh()`.
void TimerViewTest::labelReadsStartUntilTheFirstRefresh() {
    Fixture f;
    f.add("One", 5, 0);
    f.add("Two", 5, 0);
    f.schedule.start();
    f.clock.advance(10s);
    f.show();
    // The countdown and name are there at once; the rest waits for the first refresh.
    QCOMPARE(f.timeLeft(), "04:50");
    QCOMPARE(f.segmentName(), "One");
    QCOMPARE(f.advanceLabel(), "Start");
    QCOMPARE(f.bar()->value(), 0);

    f.view->refresh();
    QCOMPARE(f.advanceLabel(), "Advance");
    // 290 of 300 seconds are left: 0.96667 of 10000, rounded to 9667.
    QCOMPARE(f.bar()->value(), 9667);
}

void TimerViewTest::labelFollowsARun() {
    Fixture f;
    f.add("One", 1, 0);
    f.add("Two", 1, 0);
    f.add("Three", 1, 0);
    f.show();
    // Changes the schedule, refreshes and reads the label, in that order: without the refresh the
    // button would keep its old text.
    const auto step = [&f](auto change) {
        change(f.schedule);
        f.view->refresh();
        return f.advanceLabel();
    };
    QCOMPARE(step([](Schedule&) {}), "Start");
    QCOMPARE(step([](Schedule& s) { s.start(); }), "Advance");
    QCOMPARE(step([](Schedule& s) { s.advance(); }), "Advance");
    // The third of three segments is current, so there is nothing to advance to and the button
    // offers to stop.
    QCOMPARE(step([](Schedule& s) { s.advance(); }), "Stop");
    QCOMPARE(step([](Schedule& s) { s.pause(); }), "Start");
    // The other button keeps its label even though the schedule is paused now.
    QCOMPARE(f.button("startStopButton")->text(), "Pause");
}

void TimerViewTest::extremePlanValuesAreSafe_data() {
    using Limits = std::numeric_limits<std::int64_t>;
    QTest::addColumn<std::int64_t>("minutes");
    QTest::addColumn<std::int64_t>("seconds");
    QTest::addColumn<QString>("level");

    // The plan is longer than a 64-bit count of microseconds: the time left is clamped to the
    // longest duration, a tiny part of the plan.
    QTest::addRow("largest minutes and seconds") << Limits::max() << Limits::max() << "red";
    // A negative plan is used up as soon as the segment starts, so the bar is red as in overtime.
    QTest::addRow("smallest minutes and seconds") << Limits::min() << Limits::min() << "red";
    QTest::addRow("largest minutes, smallest seconds") << Limits::max() << Limits::min() << "red";
    // -1 minute and 60 seconds add up to zero. As with any plan of zero length, the bar keeps the
    // level it had, green.
    QTest::addRow("minutes that cancel the seconds")
        << std::int64_t{-1} << std::int64_t{60} << "green";
}

void TimerViewTest::extremePlanValuesAreSafe() {
    QFETCH(std::int64_t, minutes);
    QFETCH(std::int64_t, seconds);
    QFETCH(QString, level);

    Fixture f;
    f.add("Huge", minutes, seconds);
    f.show();
    f.schedule.start();
    f.clock.advance(1s);
    f.view->refresh();
    QCOMPARE(f.level(), level);
    // Whatever the plan, the value has to stay within the bar's range.
    QVERIFY(f.bar()->value() >= 0 && f.bar()->value() <= f.bar()->maximum());
}

void TimerViewTest::refreshTimerRunsOnlyWhileShown_data() {
    QTest::addColumn<bool>("minimise");
    QTest::addRow("hidden") << false;
    // A minimised window hides its widgets the way the window system does: spontaneously.
    QTest::addRow("minimised") << true;
}

void TimerViewTest::refreshTimerRunsOnlyWhileShown() {
    QFETCH(bool, minimise);

    Fixture f;
    f.add("Talk", 5, 0);
    // A view of its own, because the fixture's `show()` would show it at once and the state before
    // that is under test here.
    TimerView view(f.schedule, {}, nullptr);
    auto* refreshTimer = view.findChild<QTimer*>("refreshTimer");
    QVERIFY(refreshTimer != nullptr);
    // Building the view does not start the timer; showing it does.
    QVERIFY(!refreshTimer->isActive());

    view.show();
    QVERIFY(refreshTimer->isActive());
    QCOMPARE(refreshTimer->interval(), 500);

    // The timer drives the refresh: a tick reads the schedule anew.
    f.schedule.start();
    f.clock.advance(1min);
    // Sending the event by hand makes the timer fire now, with no half second of real waiting. The
    // id has to be the timer's own, or the event is not taken as its tick.
    QTimerEvent tick(refreshTimer->timerId());
    QCoreApplication::sendEvent(refreshTimer, &tick);
    QCOMPARE(view.findChild<QLabel*>("timeLeft")->text(), "04:00");

    if (minimise) {
        view.setWindowState(Qt::WindowMinimized);
    } else {
        view.hide();
    }
    QVERIFY(!refreshTimer->isActive());
    // Shown again, the countdown is current at once.
    f.clock.advance(1min);
    if (minimise) {
        view.setWindowState(Qt::WindowNoState);
    } else {
        view.show();
    }
    QVERIFY(refreshTimer->isActive());
    // Two of the five minutes have run, and no tick was sent since: showing the view must refresh
    // it by itself.
    QCOMPARE(view.findChild<QLabel*>("timeLeft")->text(), "03:00");
}

namespace {

// The widgets of a view that repaint, by object name, in the order of their first paint.
class Repaints final : public QObject {
public:
    explicit Repaints(const QList<QWidget*>& widgets) {
        for (QWidget* widget : widgets) {
            // Painting from before this point is not recorded, so a test lets the first frame
            // finish before it builds the recorder.
            widget->installEventFilter(this);
        }
    }
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !names.contains(watched->objectName())) {
            names << watched->objectName();
        }
        // False lets the event go on to the widget; the filter only watches.
        return false;
    }
};

} // namespace

void TimerViewTest::refreshDrawsAndTellsOnlyWhatChanged() {
    Fixture f;
    f.add("Talk", 10, 0);
    f.show();
    // Widgets get paint events only once their window is on screen. Without this wait an empty
    // list of repaints would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.schedule.start();
    // 9:59.8 is left. The next half second leads to 9:59.3, still "09:59", and the one after it to
    // 9:58.8.
    f.clock.advance(200ms);
    f.view->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(f.timeLeft(), "09:59");

    const Repaints repaints(f.view->findChildren<QWidget*>());
    const QSignalSpy barValues(f.bar(), &QProgressBar::valueChanged);
    QAccessibleInterface* countdown =
        QAccessible::queryAccessibleInterface(f.view->findChild<QLabel*>("timeLeft"));
    // Half a second on, the countdown shows the same second: nothing to draw, and a screen
    // reader is told nothing (the bar's value, which it reads, stays).
    f.clock.advance(500ms);
    f.view->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(repaints.names, QStringList());
    QCOMPARE(barValues.count(), 0);
    QCOMPARE(countdown->text(QAccessible::Name), "09:59");

    // The next second: the countdown and the bar, and nothing else, change and are drawn.
    f.clock.advance(500ms);
    f.view->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(countdown->text(QAccessible::Name), "09:58");
    // The bar goes from 599 to 598 of 600 seconds, that is from 9983 to 9967, in a single change.
    QCOMPARE(barValues.count(), 1);
    QCOMPARE(repaints.names.first(), "timeLeft");
    // The forecast is not among them: inside the plan the time gone and the time left add up to
    // the same end.
    for (const QString& name : repaints.names) {
        QVERIFY2(name == "timeLeft" || name == "progressBar", qPrintable(name));
    }
}

void TimerViewTest::countdownRepaintsStayInTheView() {
    Fixture f;
    f.add("Talk", 10, 0);
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 700);
    // The view lies in a page within a window, so there are two widgets behind it that a
    // see-through view would cause to be painted again.
    auto* page = new QWidget(&window);
    page->setObjectName(QStringLiteral("page"));
    page->setGeometry(window.rect());
    auto* view = new TimerView(f.schedule, {}, page);
    view->setGeometry(page->rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.schedule.start();
    view->refresh();
    QCoreApplication::processEvents();

    const Repaints repaints({&window, page, view->findChild<QLabel*>("timeLeft")});
    f.clock.advance(1s);
    view->refresh();
    QCoreApplication::processEvents();
    // The view paints its own background: what lies behind it is not drawn again every second.
    QCOMPARE(repaints.names, QStringList({"timeLeft"}));

    // In the window's colour, as the page around it would show.
    const QImage shot = window.grab().toImage();
    // A point two pixels from the left edge, halfway down, where the view's own background shows.
    const QPoint inView = view->mapTo(&window, QPoint(2, view->height() / 2));
    QCOMPARE(shot.pixelColor(inView), window.palette().color(QPalette::Window));
}

void TimerViewTest::buttonsSendIntentsToTheActionsInReach() {
    Fixture f;
    f.add("One", 5, 0);
    f.add("Two", 5, 0);
    QWidget home;
    TimerView view(f.schedule, {}, &home);
    home.show();
    auto* pause = view.findChild<QPushButton*>("startStopButton");
    auto* advance = view.findChild<QPushButton*>("advanceButton");
    // Nothing above the view offers the actions yet, and buttons with nothing to trigger stay
    // disabled.
    QVERIFY(!pause->isEnabled());
    QVERIFY(!advance->isEnabled());

    // Installed on the parent after the view was built: the buttons must notice actions that come
    // into reach later.
    ActionScope::of(&home)->install(StartStopTimerAction(f.schedule));
    ActionScope::of(&home)->install(AdvanceTimerAction(f.schedule));
    QVERIFY(pause->isEnabled());
    QVERIFY(advance->isEnabled());

    // On a stopped schedule the first click only starts the run, at segment 0. The second one
    // moves on to segment 1.
    QTest::mouseClick(advance, Qt::LeftButton);
    QVERIFY(f.schedule.running());
    QCOMPARE(f.schedule.currentIndex(), 0);
    QTest::mouseClick(advance, Qt::LeftButton);
    QCOMPARE(f.schedule.currentIndex(), 1);
    // The same button pauses and resumes: the first click stops the run, the next continues it.
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!f.schedule.running());
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(f.schedule.running());
}

void TimerViewTest::compactSwitchRunsToggleSize() {
    Fixture f;
    f.show();
    QPushButton* compact = f.button("compactButton");
    // The button has no text of its own, so the accessible name is what tells a screen reader its
    // purpose.
    QCOMPARE(compact->text(), "");
    QCOMPARE(compact->accessibleName(), "Compact mode");
    QTest::mouseClick(compact, Qt::LeftButton);
    QCOMPARE(f.toggles, 1);
}

namespace {

// Counts the layout passes a widget asks for.
class LayoutRequests final : public QObject {
public:
    explicit LayoutRequests(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A layout request is posted when a widget's size hint changes, for instance, so a count
        // of zero means that no text or bar change disturbed the layout.
        count += event->type() == QEvent::LayoutRequest ? 1 : 0;
        return false;
    }
};

} // namespace

void TimerViewTest::refreshDoesNotResizeAnything() {
    Fixture f;
    f.add("Talk", 5, 0);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.schedule.start();
    f.view->refresh();
    QCoreApplication::processEvents();

    QList<QRect> before;
    // The list is kept, so that every child is compared with its own earlier rectangle at the same
    // index.
    const QList<QWidget*> children = f.view->findChildren<QWidget*>();
    for (QWidget* child : children) {
        before << child->geometry();
    }
    // Made after the first refresh and its events, so that the passes of the first frame are left
    // out.
    const LayoutRequests layouts(f.view.get());
    const QString forecast = f.forecast();
    // Every digit changes, the behind line appears, the sign comes, the bar changes colour and
    // the forecast, in overtime, moves on with the time.
    for (const Duration step : {Duration{111s}, Duration{190s}, Duration{3min}, Duration{1s}}) {
        f.clock.advance(step);
        f.view->refresh();
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < children.size(); ++i) {
            QCOMPARE(children[i]->geometry(), before[i]);
        }
    }
    QCOMPARE(f.timeLeft(), "-03:02");
    QVERIFY(!f.behind().isEmpty());
    QCOMPARE(f.forecast(), "Ends about 10:08 AM");
    QVERIFY(f.forecast() != forecast);
    QCOMPARE(layouts.count, 0);
}

void TimerViewTest::fitsTheWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::addRow("normal window") << QSize(400, 600);
    QTest::addRow("compact window") << QSize(400, 250);
    QTest::addRow("lower still: smaller type") << QSize(400, 190);
}

void TimerViewTest::fitsTheWindow() {
    QFETCH(QSize, size);

    Fixture f;
    f.add("A segment with a name far too long to fit on one line of the view", 5, 0);
    f.schedule.start();
    // 75 seconds over, so that the behind line has text and takes part in the check.
    f.clock.advance(5min + 75s);
    // In a page of the window, as the home page shows it: the view takes the page's size, first
    // at the normal window's size, then at the size under test.
    QWidget window;
    window.resize(400, 600);
    auto* view = new TimerView(f.schedule, {}, &window, f.wallClock);
    // The window has no layout to size its child, so the view is given its geometry by hand here
    // and again after the resize.
    view->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    view->setGeometry(window.rect());
    view->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(view->size(), size);

    // A larger minimum would keep a layout from ever giving the view this height.
    QVERIFY(view->minimumSizeHint().height() <= size.height());
    const QRect area = view->rect();
    // Starts as an invalid rectangle, so the first line has nothing above it to be compared with.
    QRect lastAbove;
    for (const char* name :
         {"segmentName", "timeLeft", "progressBar", "behindText", "forecastText"}) {
        auto* widget = view->findChild<QWidget*>(name);
        // The forecast gives way where the window is too low for it.
        if (!widget->isVisible()) {
            // The forecast is the one line that may be missing, and only below a height of 250.
            QCOMPARE(name, "forecastText");
            QVERIFY(size.height() < 250);
            continue;
        }
        const QRect box(widget->mapTo(view, QPoint(0, 0)), widget->size());
        QVERIFY2(area.contains(box), name);
        // Nothing overlaps the line above it.
        if (lastAbove.isValid()) {
            // `bottom()` is the last row of pixels inside the rectangle, so lines that touch pass
            // and lines that share a row fail.
            QVERIFY2(box.top() > lastAbove.bottom(), name);
        }
        lastAbove = box;
    }
    auto* compact = view->findChild<QPushButton*>("compactButton");
    auto* pause = view->findChild<QPushButton*>("startStopButton");
    auto* advance = view->findChild<QPushButton*>("advanceButton");
    for (QPushButton* button : {compact, pause, advance}) {
        QVERIFY(area.contains(button->geometry()));
        // `lastAbove` is the lowest visible line: the forecast, or the behind line where the
        // forecast gave way.
        QVERIFY(button->geometry().top() > lastAbove.bottom());
    }
    // Equal shares, give or take the pixel that does not divide.
    QVERIFY(std::abs(pause->width() - advance->width()) <= 1);
    QVERIFY(compact->width() < pause->width());
    // Fixes the order from left to right: compact, pause, advance, with no overlap.
    QVERIFY(pause->geometry().left() > compact->geometry().right());
    QVERIFY(advance->geometry().left() > pause->geometry().right());
    // The long name is cut short rather than widening the view.
    QVERIFY(view->findChild<QLabel*>("segmentName")->text().endsWith(QChar(0x2026)));
}

namespace {

// What a user reads of a text that Qt shows with `format`: rich text is read as markup.
QString readAs(const QString& text, Qt::TextFormat format) {
    // `AutoText` leaves the choice to Qt, which takes a text for markup when `mightBeRichText`
    // says so; the same test is made here. Other formats show the text as it is.
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return text;
}

} // namespace

// Names that would read differently as markup: the tags would vanish, `&amp;` would become a
// single `&`, and `<br>` a line break.
void TimerViewTest::namesAreShownAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("bold tags") << QStringLiteral("Q&A <b>bold</b>");
    QTest::addRow("an image") << QStringLiteral("<img src=x>");
    QTest::addRow("an entity") << QStringLiteral("&amp;");
    QTest::addRow("a line break") << QStringLiteral("<br>");
}

void TimerViewTest::namesAreShownAsTyped() {
    QFETCH(QString, name);
    // Long enough to be cut short: the whole name is then in the tooltip.
    const QString longName = name + QStringLiteral(" and") + QString(80, QLatin1Char('w'));

    Fixture f;
    f.add(name.toUtf8().constData(), 5, 0);
    f.add(longName.toUtf8().constData(), 5, 0);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.view->refresh();
    auto* label = f.view->findChild<QLabel*>("segmentName");
    QCOMPARE(readAs(label->text(), label->textFormat()), name);
    // The short name is shown whole, so no tooltip is needed.
    QCOMPARE(label->toolTip(), QString());

    f.schedule.start();
    // Moves on to the second segment, the one with the long name.
    f.schedule.advance();
    f.view->refresh();
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(readAs(label->text(), label->textFormat()), label->text());
    // A tooltip has no format setting of its own and may be taken for markup. It therefore has to
    // be written so that it reads back as the typed name.
    QCOMPARE(readAs(label->toolTip(), Qt::AutoText), longName);
    QCOMPARE(label->accessibleName(), longName);
}

// The clock starts at 10:00, and the rows give the plan, the steps taken and the time passed. The
// wording is "Would end" before a start and "Ends" after it, also while paused.
void TimerViewTest::forecastLine_data() {
    QTest::addColumn<QList<int>>("plan"); // each segment's minutes
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("advances");
    QTest::addColumn<Duration>("run");
    QTest::addColumn<Duration>("pausedFor");
    QTest::addColumn<QString>("text");

    const QList<int> agenda{5, 3, 2};
    QTest::addRow("not started: the whole plan from now")
        << agenda << false << 0 << Duration{0s} << Duration{0s} << "Would end about 10:10 AM";
    // 31 seconds past ten plus ten minutes is 10:10:31, which rounds up to 10:11.
    QTest::addRow("not started: to the nearest minute")
        << agenda << false << 0 << Duration{31s} << Duration{0s} << "Would end about 10:11 AM";
    // At 10:01:30 there are 3:30 left of the segment and 5 minutes planned after it, so the end
    // stays at 10:10.
    QTest::addRow("running: what is left and the plan after it")
        << agenda << true << 0 << Duration{90s} << Duration{0s} << "Ends about 10:10 AM";
    // At 10:06 the first segment has nothing left to add, and the 5 minutes after it lead to
    // 10:11.
    QTest::addRow("in overtime: nothing of the segment")
        << agenda << true << 0 << Duration{6min} << Duration{0s} << "Ends about 10:11 AM";
    // Both advances happen at 10:00, so after one minute the last segment has one of its two
    // minutes left.
    QTest::addRow("on the last segment")
        << agenda << true << 2 << Duration{1min} << Duration{0s} << "Ends about 10:02 AM";
    // It is 10:11 after the pause, with 4 minutes left of the segment and 5 planned after it:
    // 10:20.
    QTest::addRow("paused: what was left, from now")
        << agenda << true << 0 << Duration{1min} << Duration{10min} << "Ends about 10:20 AM";
    // The end falls on the same time of day tomorrow, so the time alone would not be enough.
    QTest::addRow("a day or more away: with the date")
        << QList<int>{24 * 60} << false << 0 << Duration{0s} << Duration{0s}
        << "Would end about 2/16/25 10:00 AM";
    QTest::addRow("no segments: no line")
        << QList<int>{} << true << 0 << Duration{1min} << Duration{0s} << "";
}

void TimerViewTest::forecastLine() {
    QFETCH(QList<int>, plan);
    QFETCH(bool, start);
    QFETCH(int, advances);
    QFETCH(Duration, run);
    QFETCH(Duration, pausedFor);
    QFETCH(QString, text);

    Fixture f;
    for (const int minutes : plan) {
        f.add("Segment", minutes, 0);
    }
    if (start) {
        f.schedule.start();
    }
    // The clock does not move between the advances, so the skipped segments take no time.
    for (int i = 0; i < advances; ++i) {
        f.schedule.advance();
    }
    f.clock.advance(run);
    // The pause comes after the run: the stopwatches stand still while the time of day goes on.
    if (pausedFor != 0s) {
        f.schedule.pause();
        f.clock.advance(pausedFor);
    }
    // From the first frame on, and the same at each refresh while the minute stays.
    f.show();
    // Read before any refresh, so this checks the text that the constructor puts in.
    QCOMPARE(f.forecast(), text);
    f.view->refresh();
    QCOMPARE(f.forecast(), text);
    auto* line = f.view->findChild<QLabel*>("forecastText");
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), text);
    QCOMPARE(line->accessibleDescription(), "When the schedule ends by its plan");

    // Emptied, the schedule has no forecast.
    f.schedule.clear();
    f.view->refresh();
    QCOMPARE(f.forecast(), "");
}

QTEST_MAIN(TimerViewTest)
#include "timer_view_test.moc"
