#include "ui/timer_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "actions.h"
#include "duration_text.h"
#include "forecast.h"
#include "icons.h"
#include "plain_text.h"
#include "saturating.h"
#include "schedule.h"
#include "theme.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds refreshInterval = 500ms;
constexpr int barMaximum = 10000;
// The parts of the segment's plan left below which the bar turns yellow, and then red; it is red
// too once the plan is over.
constexpr double yellowBelow = 0.1;
constexpr double redBelow = 0.05;
// Below this height (the compact window) the view packs its lines closer and uses smaller type.
constexpr int tightHeight = 400;

// A label that never changes its size when its text changes: it is sized once per font for the
// widest text it will show, with every digit counted as the font's widest digit. A refresh then
// repaints the label alone instead of laying out the page again.
class FixedTextLabel final : public QLabel {
public:
    FixedTextLabel(QString widest, QWidget* parent)
        : QLabel(parent)
        , _widest(std::move(widest)) {
        setAlignment(Qt::AlignCenter);
        _fit();
    }

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            _fit();
        }
    }

private:
    void _fit() {
        const QFontMetrics metrics(font());
        QChar widestDigit = QLatin1Char('0');
        for (char digit = '0'; digit <= '9'; ++digit) {
            if (metrics.horizontalAdvance(QLatin1Char(digit)) >
                metrics.horizontalAdvance(widestDigit)) {
                widestDigit = QLatin1Char(digit);
            }
        }
        QString sample = _widest;
        for (QChar& c : sample) {
            if (c.isDigit()) {
                c = widestDigit;
            }
        }
        const QMargins margins = contentsMargins();
        // A little slack for the overhang of italic or bold glyphs.
        const int slack = metrics.averageCharWidth() / 2;
        setFixedSize(metrics.horizontalAdvance(sample) + slack + margins.left() + margins.right(),
                     metrics.height() + margins.top() + margins.bottom());
    }

    QString _widest;
};

// A line of fixed height across the whole width (the segment's name, the forecast finish), cut
// short with an ellipsis where it is too long, so that a long text neither widens the view nor
// wraps.
class OneLineLabel final : public QLabel {
public:
    explicit OneLineLabel(QWidget* parent)
        : QLabel(parent) {
        // A name is shown as typed: "<b>x</b>" is not bold.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        _fitHeight();
    }

    // One line of the font, with the margins.
    int lineHeight() const {
        const QMargins margins = contentsMargins();
        return fontMetrics().height() + margins.top() + margins.bottom();
    }
    const QString& fullText() const { return _fullText; }
    void setFullText(const QString& text) {
        _fullText = text;
        // A screen reader reads the whole text, never the shortened one.
        setAccessibleName(text);
        _elide();
    }

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            _fitHeight();
            _elide();
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        _elide();
    }

private:
    void _fitHeight() { setFixedHeight(lineHeight()); }
    void _elide() {
        setText(fontMetrics().elidedText(_fullText, Qt::ElideRight, contentsRect().width()));
        const bool elided = text() != _fullText;
        setToolTip(elided ? plainToolTip(_fullText) : QString());
    }

    QString _fullText;
};

// Holds a one-line label so that a new text never lays the view out again: the view's layout
// sizes the holder (its width from the view, its height from the label's font) and the label
// takes the holder's size as its fixed size, and a widget of fixed size asks for no layout when
// its text changes. For a line that may change every minute.
class SteadyLine final : public QWidget {
public:
    explicit SteadyLine(QWidget* parent)
        : QWidget(parent)
        , _label(new OneLineLabel(this)) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    OneLineLabel* label() const { return _label; }
    QSize sizeHint() const override { return {0, _label->lineHeight()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override {
        // The label's font, and with it the line's height, changed.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        _label->setFixedSize(size());
    }

private:
    OneLineLabel* _label;
};

// A format of the system's for a time of day, to the minute: a forecast names no seconds, and
// the short format of some locales (the C locale's "HH:mm:ss") has them.
QString toTheMinute(QString format) {
    format.remove(QLatin1String(":ss"));
    return format;
}

} // namespace

TimerView::TimerView(Schedule& schedule, std::function<void()> onToggleSize, QWidget* parent,
                     const WallClock& wallClock)
    : QWidget(parent)
    , _schedule(schedule)
    , _onToggleSize(std::move(onToggleSize))
    , _wallClock(wallClock) {
    setObjectName(QStringLiteral("timerView"));
    // The view fills itself with the window's colour, so that the countdown's repaint every
    // second stops here instead of repainting every page and stack it sits in.
    setAutoFillBackground(true);
    _refreshTimer = new QTimer(this);
    _refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    _refreshTimer->setInterval(refreshInterval);
    connect(_refreshTimer, &QTimer::timeout, this, &TimerView::refresh);

    auto* name = new OneLineLabel(this);
    name->setObjectName(QStringLiteral("segmentName"));
    name->setAccessibleDescription(tr("Current segment"));
    _nameLabel = name;

    _timeLabel = new FixedTextLabel(QStringLiteral("-00:00"), this);
    _timeLabel->setObjectName(QStringLiteral("timeLeft"));
    // The labels' names are their texts, so that a screen reader reads the countdown and the
    // behind figure as they are now; the descriptions say what they are.
    _timeLabel->setAccessibleDescription(tr("Time left in the segment"));

    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("progressBar"));
    _bar->setAccessibleName(tr("Part of the segment left"));
    _bar->setRange(0, barMaximum);
    _bar->setValue(0);
    _bar->setTextVisible(false);
    _bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleProperty(_bar, "level", QString::fromLatin1(_levelName(_progressColor)));
    _bar->setAccessibleDescription(_stateWords(_progress, _progressColor));

    _behindLabel = new FixedTextLabel(QStringLiteral("00:00 behind"), this);
    _behindLabel->setObjectName(QStringLiteral("behindText"));
    _behindLabel->setAccessibleDescription(tr("Behind schedule"));
    setStyleProperty(_behindLabel, "tone", QStringLiteral("error"));

    auto* forecastLine = new SteadyLine(this);
    _forecastLine = forecastLine;
    _forecastLabel = forecastLine->label();
    _forecastLabel->setObjectName(QStringLiteral("forecastText"));
    _forecastLabel->setAccessibleDescription(tr("When the schedule ends by its plan"));

    _compactButton = new QPushButton(this);
    _compactButton->setObjectName(QStringLiteral("compactButton"));
    _compactButton->setAccessibleName(tr("Compact mode"));
    _compactButton->setToolTip(withKeys(tr("Compact mode"), CommandKeys::compactMode()));
    setStyleProperty(_compactButton, "buttonStyle", QStringLiteral("icon"));
    _compactButton->setIcon(materialIcon(IconName::PictureInPicture));
    // A click leaves the keyboard where it was: the page's Space and Enter bindings, never this
    // button, take the next key after a switch.
    _compactButton->setFocusPolicy(Qt::TabFocus);
    connect(_compactButton, &QPushButton::clicked, this, [this] {
        if (_onToggleSize) {
            _onToggleSize();
        }
    });

    _pauseButton = new IntentButton(StartStopTimerIntent{}, this);
    _pauseButton->setObjectName(QStringLiteral("startStopButton"));
    _pauseButton->setText(tr("Pause"));
    _pauseButton->setAccessibleName(tr("Pause"));
    _pauseButton->setIcon(materialIcon(IconName::Pause));
    setStyleProperty(_pauseButton, "buttonStyle", QStringLiteral("tonal"));
    _pauseButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    _advanceButton = new IntentButton(AdvanceTimerIntent{}, this);
    _advanceButton->setObjectName(QStringLiteral("advanceButton"));
    setStyleProperty(_advanceButton, "buttonStyle", QStringLiteral("filled"));
    _advanceButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(_compactButton);
    // Equal stretch and equal size policy: the two labelled buttons split the rest evenly
    // whatever their labels say.
    buttons->addWidget(_pauseButton, 1);
    buttons->addWidget(_advanceButton, 1);

    _layout = new QVBoxLayout(this);
    _layout->addWidget(_nameLabel);
    _layout->addWidget(_timeLabel, 0, Qt::AlignHCenter);
    _layout->addWidget(_bar);
    _layout->addWidget(_behindLabel, 0, Qt::AlignHCenter);
    _layout->addWidget(_forecastLine);
    _layout->addStretch(1);
    _layout->addLayout(buttons);

    _setRunState(_isRunning, _hasNext);
    _applyDensity();
}

void TimerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_refreshTimer->isActive()) {
        return;
    }
    // The countdown, the name and the forecast are right from the first frame; the bar, the
    // behind line and the button label follow at the first refresh.
    _setTimeLeftText(
        QString::fromStdString(signedMinutesSeconds(_schedule.timeLeftCurrentSegment())));
    const TimerPtr current = _schedule.currentSegment();
    _setSegmentName(current ? QString::fromStdString(current->name()) : QString());
    _setForecast(forecast(_schedule, _schedule.timeLeftCurrentSegment()));
    _refreshTimer->start();
}

void TimerView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nothing to sample while nobody looks; showing the view again starts the timer again.
    _refreshTimer->stop();
}

void TimerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyDensity();
}

void TimerView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new theme may bring other type sizes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        _applyDensity();
    }
    // The system's time format changed: the forecast is written anew at the next refresh.
    if (event->type() == QEvent::LocaleChange) {
        _forecastShown.reset();
    }
}

void TimerView::refresh() {
    const Duration left = _schedule.timeLeftCurrentSegment();
    _setTimeLeftText(QString::fromStdString(signedMinutesSeconds(left)));

    const Duration timeliness = _schedule.timeliness();
    _setBehindText(timeliness <= -1s
                       ? QString::fromStdString(minutesSeconds(timeliness)) + tr(" behind")
                       : QString());
    _setForecast(forecast(_schedule, left));

    // Both counted in whole seconds: the thresholds compare what is left of the plan in whole
    // seconds. The plan fields are the user's 64-bit numbers, so the product is formed in 128
    // bits.
    const std::int64_t secondsLeft = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    const TimerPtr current = _schedule.currentSegment();
    saturating::Wide plannedSeconds = 0;
    if (current) {
        plannedSeconds = saturating::Wide{current->minutes()} * 60 + current->seconds();
    }
    // A segment planned at zero length has no fraction left: the bar keeps what it showed.
    if (plannedSeconds != 0) {
        const double progress =
            static_cast<double>(secondsLeft) / static_cast<double>(plannedSeconds);
        Level level = Level::Green;
        if (secondsLeft < 0 || progress < redBelow) {
            level = Level::Red;
        } else if (progress < yellowBelow) {
            level = Level::Yellow;
        }
        _setProgress(progress, level);
    }

    _setSegmentName(current ? QString::fromStdString(current->name()) : QString());
    const auto count = static_cast<std::int64_t>(_schedule.timers().size());
    _setRunState(_schedule.running(), _schedule.currentIndex() < count - 1);
}

const char* TimerView::_levelName(Level level) {
    switch (level) {
    case Level::Red:
        return "red";
    case Level::Yellow:
        return "yellow";
    case Level::Green:
        break;
    }
    return "green";
}

QString TimerView::_stateWords(double progress, Level level) {
    if (progress < 0) {
        return tr("Overtime");
    }
    return level == Level::Green ? tr("Enough time") : tr("Running out");
}

void TimerView::_setTimeLeftText(const QString& text) {
    if (text == _timeLeftText) {
        return;
    }
    _timeLeftText = text;
    _timeLabel->setText(text);
}

void TimerView::_setSegmentName(const QString& name) {
    if (name == _segmentName) {
        return;
    }
    _segmentName = name;
    static_cast<OneLineLabel*>(_nameLabel)->setFullText(name);
}

void TimerView::_setBehindText(const QString& text) {
    if (text == _behindText) {
        return;
    }
    _behindText = text;
    _behindLabel->setText(text);
}

void TimerView::_setForecast(const std::optional<Forecast>& forecast) {
    auto* label = static_cast<OneLineLabel*>(_forecastLabel);
    if (!forecast) {
        _forecastShown.reset();
        if (!label->fullText().isEmpty()) {
            label->setFullText(QString());
        }
        return;
    }
    using namespace std::chrono_literals;
    // A clock time names one moment only within a day: a finish further off has its date too.
    const bool dated = forecast->left >= 24h;
    const WallTime finish = finishAt(_wallClock.now(), forecast->left);
    std::optional<std::int64_t> minuteShown;
    if (_forecastShown && _forecastShown->started == forecast->started &&
        _forecastShown->dated == dated) {
        minuteShown = _forecastShown->minute;
    }
    const ForecastShown shown{forecast->started, dated, aboutMinute(finish, minuteShown)};
    if (shown == _forecastShown) {
        return;
    }
    _forecastShown = shown;
    // The time of day in the user's own format, digits and all: "10:47", "10:47 AM".
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(shown.minute * 60'000);
    const QLocale locale = QLocale::system();
    const QString when =
        dated ? locale.toString(at, toTheMinute(locale.dateTimeFormat(QLocale::ShortFormat)))
              : locale.toString(at.time(), toTheMinute(locale.timeFormat(QLocale::ShortFormat)));
    label->setFullText(shown.started ? tr("Ends about %1").arg(when)
                                     : tr("Would end about %1").arg(when));
}

void TimerView::_setProgress(double progress, Level level) {
    _progress = progress;
    // Below zero the bar is empty, above one it is full.
    const int value = static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * barMaximum));
    if (_bar->value() != value) {
        _bar->setValue(value);
    }
    if (level != _progressColor) {
        _progressColor = level;
        setStyleProperty(_bar, "level", QString::fromLatin1(_levelName(level)));
    }
    // The colour's meaning in words, for a screen reader.
    const QString words = _stateWords(progress, level);
    if (_bar->accessibleDescription() != words) {
        _bar->setAccessibleDescription(words);
    }
}

void TimerView::_setRunState(bool isRunning, bool hasNext) {
    const bool labelled = !_advanceButton->text().isEmpty();
    if (labelled && isRunning == _isRunning && hasNext == _hasNext) {
        return;
    }
    _isRunning = isRunning;
    _hasNext = hasNext;
    QString label;
    IconName icon = IconName::Start;
    if (!isRunning) {
        label = tr("Start");
    } else if (hasNext) {
        label = tr("Advance");
        icon = IconName::Next;
    } else {
        label = tr("Stop");
        icon = IconName::Stop;
    }
    if (label != _advanceButton->text()) {
        _advanceButton->setText(label);
        _advanceButton->setAccessibleName(label);
        _advanceButton->setIcon(materialIcon(icon));
    }
}

void TimerView::_applyDensity() {
    const bool tight = height() < tightHeight;
    if (tight) {
        _layout->setContentsMargins(16, 8, 16, 12);
        _layout->setSpacing(4);
    } else {
        _layout->setContentsMargins(24, 32, 24, 24);
        _layout->setSpacing(12);
    }
    // The headline sizes where they fit; the next smaller styles where the window is too low
    // for them, so that nothing is cut off; and where even they do not fit, the forecast line
    // gives way.
    const auto leastHeight = [this] {
        const int least = minimumSizeHint().height();
        return _forecastLine->isHidden()
                   ? least + _forecastLine->sizeHint().height() + _layout->spacing()
                   : least;
    };
    _setTypeScale(false);
    if (tight && leastHeight() > height()) {
        _setTypeScale(true);
    }
    const bool forecastFits = !tight || leastHeight() <= height();
    if (forecastFits == _forecastLine->isHidden()) {
        _forecastLine->setVisible(forecastFits);
    }
}

void TimerView::_setTypeScale(bool small) {
    const auto style = [](const char* name) {
        return QString::fromLatin1(name);
    };
    setStyleProperty(_nameLabel, "textStyle", style(small ? "titleLarge" : "headlineMedium"));
    setStyleProperty(_timeLabel, "textStyle", style(small ? "headlineSmall" : "headlineLarge"));
    setStyleProperty(_behindLabel, "textStyle", style(small ? "titleMedium" : "headlineSmall"));
    setStyleProperty(_forecastLabel, "textStyle", style(small ? "bodyMedium" : "bodyLarge"));
    // The line's holder takes its height from the label's font: measured anew at once.
    _forecastLine->updateGeometry();
}
