#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "model/forecast.h"
#include "model/segment_progress.h"
#include "model/stopwatch.h"

class IntentButton;
class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class Schedule;
class Timer;

// The running screen: the current segment's name, the time left in it, a bar that empties and
// turns yellow and red as the segment runs out, how far the schedule is behind its plan, when it
// will end by its plan ("Ends about 10:47"), and the buttons that start, pause and advance it. It
// does not watch the schedule: it samples it every 500 ms while it is shown and never changes it;
// its buttons send intents to the actions in reach.
class TimerView final : public QWidget {
    Q_OBJECT
public:
    // `onToggleSize` runs from the compact switch; `wallClock` gives the time of day the
    // forecast finish is counted from.
    TimerView(Schedule& schedule, std::function<void()> onToggleSize, QWidget* parent,
              const WallClock& wallClock = systemWallClock());

    // Samples the schedule and shows what it read. The refresh timer calls it every 500 ms.
    void refresh();

Q_SIGNALS:
    // After each refresh: others that show the running schedule look at it at the same moments.
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Level = ProgressLevel;

    // The steps of the constructor: the refresh timer, then the view's parts top to bottom.
    void _makeRefreshTimer();
    // The segment's name and its countdown.
    void _makeSegmentLines();
    void _makeBar();
    // How far the schedule is behind and when it ends.
    void _makeScheduleLines();
    QBoxLayout* _makeButtons();
    void _layOut(QBoxLayout* buttons);

    static const char* _levelName(Level level);
    // What the bar's state means: enough time, running out, or overtime.
    static QString _stateWords(double progress, Level level);
    void _showTimeLeft(Duration left, const Timer* current);
    void _setSegmentName(const QString& name);
    void _showBehind(Duration timeliness);
    void _setForecast(const std::optional<Forecast>& forecast);
    void _setProgress(double progress, Level level);
    void _setRunState(bool isRunning, bool hasNext);
    void _applyDensity();
    void _setTypeScale(bool small);

    Schedule& _schedule;
    std::function<void()> _onToggleSize;
    const WallClock& _wallClock;

    bool _overtime = false;
    // What the forecast line says, by what it was made from: the text is made anew only when
    // one of these changes, which is once a minute at most.
    struct ForecastShown {
        bool started;
        bool dated;
        std::int64_t minute;
        bool operator==(const ForecastShown&) const = default;
    };
    std::optional<ForecastShown> _forecastShown;
    Level _progressColor = Level::Green;
    bool _isRunning = false;
    bool _hasNext = true;
    QTimer* _refreshTimer = nullptr;

    QBoxLayout* _layout = nullptr;
    QLabel* _nameLabel = nullptr;
    QLabel* _timeLabel = nullptr;
    QProgressBar* _bar = nullptr;
    QLabel* _behindLabel = nullptr;
    QWidget* _forecastLine = nullptr;
    QLabel* _forecastLabel = nullptr;
    QPushButton* _compactButton = nullptr;
    IntentButton* _pauseButton = nullptr;
    IntentButton* _advanceButton = nullptr;
};
