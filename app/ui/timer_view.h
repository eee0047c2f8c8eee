#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "segment_progress.h"
#include "stopwatch.h"

class IntentButton;
class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class Schedule;
class Timer;

// The running screen: the current segment's name, the time left in it, a bar that empties and
// turns yellow and red as the segment runs out, how far the schedule is behind its plan, and the
// buttons that start, pause and advance it. It does not watch the schedule: it samples it every
// 500 ms while it is shown and never changes it; its buttons send intents to the actions in reach.
class TimerView final : public QWidget {
    Q_OBJECT
public:
    // `onToggleSize` runs from the compact switch.
    TimerView(Schedule& schedule, std::function<void()> onToggleSize, QWidget* parent);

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

    static const char* _levelName(Level level);
    // What the bar's state means: enough time, running out, or overtime.
    static QString _stateWords(double progress, Level level);
    void _showTimeLeft(Duration left, const Timer* current);
    void _setSegmentName(const QString& name);
    void _showBehind(Duration timeliness);
    void _setProgress(double progress, Level level);
    void _setRunState(bool isRunning, bool hasNext);
    void _showSegmentName();
    void _applyDensity();
    void _setTypeScale(bool small);

    Schedule& _schedule;
    std::function<void()> _onToggleSize;

    QString _timeLeftText;
    QString _segmentName;
    QString _behindText;
    bool _overtime = false;
    double _progress = 0.0;
    Level _progressColor = Level::Green;
    bool _isRunning = false;
    bool _hasNext = true;
    QTimer* _refreshTimer;

    QBoxLayout* _layout;
    QLabel* _nameLabel;
    QLabel* _timeLabel;
    QProgressBar* _bar;
    QLabel* _behindLabel;
    QPushButton* _compactButton;
    IntentButton* _pauseButton;
    IntentButton* _advanceButton;
};
