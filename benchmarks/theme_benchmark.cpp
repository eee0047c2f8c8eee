// A change of theme on a page of controls: every step of the fade between light and dark applies
// a whole theme to the application. The page holds what the home page shows: an app bar with its
// title, icon buttons and tabs, the schedule list with 20 segments, the timer view with its
// buttons, and a text field; it is shown, offscreen, and each iteration applies the other theme
// and paints the page.
//
//   QT_QPA_PLATFORM=offscreen theme_benchmark

#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "manual_clock.h"
#include "model/stopwatch.h"
#include "schedule.h"
#include "style/icons.h"
#include "theme.h"
#include "ui/schedule_view.h"
#include "ui/timer_view.h"

namespace {

struct Page {
    ManualClock clock;
    Schedule schedule{clock};
    QWidget window;

    Page() {
        for (int i = 0; i < 20; ++i) {
            schedule.append(std::make_shared<Timer>(
                "Segment " + std::to_string(i) + " of the agenda", i % 60, 30, clock));
        }
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QWidget(&window);
        setStyleProperty(bar, "surface", QStringLiteral("appBar"));
        auto* row = new QHBoxLayout(bar);
        auto* title = new QLabel(QStringLiteral("Schedule"), bar);
        setStyleProperty(title, "textStyle", QStringLiteral("titleLarge"));
        row->addWidget(title, 1);
        for (const IconName icon : {IconName::ResetClock, IconName::Menu}) {
            auto* button = new QPushButton(materialIcon(icon), QString(), bar);
            setStyleProperty(button, "buttonStyle", QStringLiteral("icon"));
            row->addWidget(button);
        }
        layout->addWidget(bar);
        auto* tabs = new QTabBar(&window);
        for (const char* name : {"Schedule", "Timer", "Summary"}) {
            tabs->addTab(QString::fromLatin1(name));
        }
        layout->addWidget(tabs);
        layout->addWidget(new ScheduleView(schedule, clock, &window), 1);
        layout->addWidget(new TimerView(
                              schedule, [] {}, &window),
                          1);
        layout->addWidget(new QLineEdit(&window));
        window.resize(400, 1200);
        window.show();
    }
};

void applyTheme(benchmark::State& state) {
    const MaterialTheme material(TextTheme::fromBase(QApplication::font()));
    const Theme light = material.light();
    const Theme dark = material.dark();
    ::applyTheme(light);
    Page page;
    QApplication::processEvents();
    bool isDark = false;
    for (auto _ : state) {
        isDark = !isDark;
        ::applyTheme(isDark ? dark : light);
        // Restyled and painted, as a step of the fade is on the screen.
        page.window.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(applyTheme)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
