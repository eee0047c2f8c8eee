/*
 * Shows the timer, schedule and summary views on their own, without the home page around them.
 * SampleSchedule is both the page and the owner of the clocks and the schedule that the views work
 * on, so the data lasts as long as the page. Each builder creates one, gives a view its schedule
 * and places the view with show(). The clock moves only in the constructor, so the sample times
 * are the same in every run.
 */
#include <chrono>
#include <memory>

#include <QVBoxLayout>
#include <QWidget>

#include "gallery.h"
#include "manual_clock.h"
#include "model/stopwatch.h"
#include "schedule.h"
#include "ui/schedule_view.h"
#include "ui/summary_view.h"
#include "ui/timer_view.h"

namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// A sample schedule on a clock of its own, in its second segment with eleven seconds left,
// owned by the page that shows it; `overrun` later, past that segment's plan. Without segments,
// an empty schedule, as on the first start.
class SampleSchedule final : public QWidget {
public:
    explicit SampleSchedule(bool withSegments = true, Duration overrun = Duration{0})
        : _schedule(_clock) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!withSegments) {
            return;
        }
        // Only the first entry names std::tuple; the element type is deduced from it, which lets
        // the others be bare braces of name, minutes and seconds.
        for (const auto& [name, m, s] : {std::tuple{"Welcome", 2, 0},
                                         {"Opening remarks", 5, 0},
                                         {"Roadmap", 15, 0},
                                         {"Questions", 10, 30}}) {
            // The timers share the schedule's clock, so one advance() of the clock moves them all.
            _schedule.append(std::make_shared<Timer>(name, m, s, _clock));
        }
        _schedule.setTitle("All hands");
        _schedule.start();
        _clock.advance(minutes(2) + seconds(40));
        _schedule.advance();
        // Without an overrun the second segment has run 4:49 of its 5:00. With 75 seconds more it
        // has run 6:04 and is 1:04 past its plan.
        _clock.advance(minutes(4) + seconds(49) + overrun);
    }

    Schedule& schedule() { return _schedule; }
    const Clock& clock() const { return _clock; }
    const WallClock& wallClock() const { return _wallClock; }
    // Hides QWidget::show() for code that holds a SampleSchedule; through a QWidget pointer, as
    // the gallery holds its pages, the ordinary show() is still called.
    void show(QWidget* screen) { layout()->addWidget(screen); }

private:
    // Declared first because _wallClock and _schedule are constructed from it; it is also
    // destroyed after them.
    ManualClock _clock;
    ManualWallClock _wallClock{_clock, sampleStart};
    Schedule _schedule;
};

QWidget* timerViewPage() {
    auto* page = new SampleSchedule;
    auto* view = new TimerView(
        page->schedule(), [] {}, page, page->wallClock());
    page->show(view);
    // Brings the view up to the clock by hand before it is rendered.
    view->refresh();
    return page;
}

// The same content as timer_view; only the registered height, 250 instead of 720, makes it
// compact.
QWidget* compactTimerViewPage() {
    return timerViewPage();
}

// A minute and a quarter past the plan of the segment.
QWidget* overtimeTimerViewPage() {
    auto* page = new SampleSchedule(true, seconds(75));
    auto* view = new TimerView(
        page->schedule(), [] {}, page, page->wallClock());
    page->show(view);
    view->refresh();
    return page;
}

QWidget* scheduleViewPage() {
    auto* page = new SampleSchedule;
    // A name longer than a row, as a row elides it.
    page->schedule().append(std::make_shared<Timer>(
        "Quarterly results and questions from the floor", 20, 0, page->clock()));
    // The long name is the fifth segment, behind the four that the constructor added, and joins
    // after the schedule has started.
    page->show(new ScheduleView(page->schedule(), page->clock(), page));
    return page;
}

QWidget* emptyScheduleViewPage() {
    auto* page = new SampleSchedule(false);
    page->show(new ScheduleView(page->schedule(), page->clock(), page));
    return page;
}

QWidget* summaryViewPage() {
    auto* page = new SampleSchedule;
    page->show(new SummaryView(page->schedule(), page));
    return page;
}

// The overtime builder is registered at both heights, so the same moment can be compared in the
// full and the compact layout.
const bool registered =
    registerGalleryPage(QStringLiteral("timer_view"), {timerViewPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("timer_view_compact"), {compactTimerViewPage, {400, 250}}) &&
    registerGalleryPage(QStringLiteral("timer_view_overtime"),
                        {overtimeTimerViewPage, {400, 720}}) &&
    registerGalleryPage(QStringLiteral("timer_view_overtime_compact"),
                        {overtimeTimerViewPage, {400, 250}}) &&
    registerGalleryPage(QStringLiteral("schedule_view"), {scheduleViewPage, {400, 600}}) &&
    registerGalleryPage(QStringLiteral("schedule_view_empty"),
                        {emptyScheduleViewPage, {400, 600}}) &&
    registerGalleryPage(QStringLiteral("summary_view"), {summaryViewPage, {400, 600}});

} // namespace
