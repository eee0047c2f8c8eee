#include "ui/timer_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "actions.h"
#include "model/duration_text.h"
#include "model/forecast.h"
#include "schedule.h"
#include "style/icons.h"
#include "theme.h"
#include "ui/widgets/plain_text.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds refreshInterval = 500ms;
constexpr int barMaximum = 10000;
// Below this height (the compact window) the view packs its lines closer and uses smaller type.
constexpr int tightHeight = 400;

// The widest a countdown or behind line is made: the view's width in the window it is made for,
// less its margins. A length of more digits than that holds is drawn in smaller type.
constexpr int widestLine = 352;

// A label for a duration ("-05:09", "65:00 behind") that does not change its size when its text
// changes: it is sized once per font and count of minute digits for the widest text of that
// count, `prefix` and `suffix` around it and every digit counted as the font's widest digit,
// and never wider than widestLine. A refresh then repaints the label alone instead of laying out
// the page again. A text wider than the label is drawn in type small enough to fit, never cut.
class DurationLabel final : public QLabel {
public:
    DurationLabel(QString prefix, QString suffix, QWidget* parent)
        : QLabel(parent)
        , _prefix(std::move(prefix))
        , _suffix(std::move(suffix)) {
        setAlignment(Qt::AlignCenter);
        _fit();
    }

    // Sizes the label for durations of `digits` digits of minutes (two at least) from now on.
    void setMinuteDigits(int digits) {
        if (digits != _digits) {
            _digits = digits;
            _fit();
        }
    }

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            _fit();
        }
    }

    void paintEvent(QPaintEvent* event) override {
        const QRect area = contentsRect();
        const int needed = fontMetrics().horizontalAdvance(text());
        if (needed <= area.width() || needed <= 0) {
            QLabel::paintEvent(event);
            return;
        }
        QFont smaller = font();
        const double scale = static_cast<double>(area.width()) / needed;
        if (smaller.pixelSize() > 0) {
            smaller.setPixelSize(std::max(1, static_cast<int>(smaller.pixelSize() * scale)));
        } else {
            smaller.setPointSizeF(std::max(1.0, smaller.pointSizeF() * scale));
        }
        QPainter painter(this);
        painter.setFont(smaller);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, text());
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
        const QString sample = _prefix + QString(_digits, widestDigit) + QLatin1Char(':') +
                               QString(2, widestDigit) + _suffix;
        const QMargins margins = contentsMargins();
        // A little slack for the overhang of italic or bold glyphs.
        const int slack = metrics.averageCharWidth() / 2;
        const int width =
            metrics.horizontalAdvance(sample) + slack + margins.left() + margins.right();
        setFixedSize(std::min(width, widestLine),
                     metrics.height() + margins.top() + margins.bottom());
    }

    QString _prefix;
    QString _suffix;
    int _digits = 2;
};

// The number of digits minutesSeconds gives the minutes of `duration`: at least two.
int minuteDigits(Duration duration) {
    // Whole minutes of a 64-bit count of microseconds are far from the limits: std::abs is safe.
    std::int64_t minutes =
        std::abs(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
    int digits = 1;
    while (minutes >= 10) {
        minutes /= 10;
        ++digits;
    }
    return std::max(digits, 2);
}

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
    // Named for a screen reader, which the compact layout starts on.
    setAccessibleName(tr("Timer"));
    // The view fills itself with the window's colour, so that the countdown's repaint every
    // second stops here instead of repainting every page and stack it sits in.
    setAutoFillBackground(true);
    _makeRefreshTimer();

    // The lines and buttons are made in reading order, which is the order a screen reader and
    // the keyboard visit them in.
    _makeSegmentLines();
    _makeBar();
    _makeScheduleLines();
    QBoxLayout* buttons = _makeButtons();
    _layOut(buttons);

    _setRunState(_isRunning, _hasNext);
    _applyDensity();
}

void TimerView::_makeRefreshTimer() {
    _refreshTimer = new QTimer(this);
    _refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    _refreshTimer->setInterval(refreshInterval);
    connect(_refreshTimer, &QTimer::timeout, this, &TimerView::refresh);
}

void TimerView::_makeSegmentLines() {
    auto* name = new OneLineLabel(this);
    name->setObjectName(QStringLiteral("segmentName"));
    name->setAccessibleDescription(tr("Current segment"));
    _nameLabel = name;

    _timeLabel = new DurationLabel(QStringLiteral("-"), QString(), this);
    _timeLabel->setObjectName(QStringLiteral("timeLeft"));
    // The labels' names are their texts, so that a screen reader reads the countdown and the
    // behind figure as they are now; the descriptions say what they are.
    _timeLabel->setAccessibleDescription(tr("Time left in the segment"));
}

void TimerView::_makeBar() {
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("progressBar"));
    _bar->setAccessibleName(tr("Part of the segment left"));
    _bar->setRange(0, barMaximum);
    _bar->setValue(0);
    _bar->setTextVisible(false);
    _bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleProperty(_bar, "level", QString::fromLatin1(_levelName(_progressColor)));
    _bar->setAccessibleDescription(_stateWords(0.0, _progressColor));
}

void TimerView::_makeScheduleLines() {
    _behindLabel = new DurationLabel(QString(), tr(" behind"), this);
    _behindLabel->setObjectName(QStringLiteral("behindText"));
    _behindLabel->setAccessibleDescription(tr("Behind schedule"));
    setStyleProperty(_behindLabel, "tone", QStringLiteral("error"));

    auto* forecastLine = new SteadyLine(this);
    _forecastLine = forecastLine;
    _forecastLabel = forecastLine->label();
    _forecastLabel->setObjectName(QStringLiteral("forecastText"));
    _forecastLabel->setAccessibleDescription(tr("When the schedule ends by its plan"));
}

QBoxLayout* TimerView::_makeButtons() {
    _compactButton = new QPushButton(this);
    _compactButton->setObjectName(QStringLiteral("compactButton"));
    _compactButton->setAccessibleName(tr("Compact mode"));
    _compactButton->setToolTip(withKeys(tr("Compact mode"), CommandKeys::compactMode()));
    setStyleProperty(_compactButton, "buttonStyle", QStringLiteral("icon"));
    _compactButton->setIcon(materialIcon(IconName::PictureInPicture));
    // A click leaves the keyboard where it was: the page's Space and Enter bindings, never this
    // button, take the next key after a switch.
    makePageButton(_compactButton);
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
    return buttons;
}

void TimerView::_layOut(QBoxLayout* buttons) {
    _layout = new QVBoxLayout(this);
    _layout->addWidget(_nameLabel);
    _layout->addWidget(_timeLabel, 0, Qt::AlignHCenter);
    _layout->addWidget(_bar);
    _layout->addWidget(_behindLabel, 0, Qt::AlignHCenter);
    _layout->addWidget(_forecastLine);
    _layout->addStretch(1);
    _layout->addLayout(buttons);
}

void TimerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_refreshTimer->isActive()) {
        return;
    }
    // The countdown, the name and the forecast are right from the first frame; the bar, the
    // behind line and the button label follow at the first refresh.
    const Duration left = _schedule.timeLeftCurrentSegment();
    const TimerPtr current = _schedule.currentSegment();
    _showTimeLeft(left, current.get());
    _setSegmentName(current ? QString::fromStdString(current->name()) : QString());
    _setForecast(forecast(_schedule, left));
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
    const TimerPtr current = _schedule.currentSegment();
    _showTimeLeft(left, current.get());
    _showBehind(_schedule.timeliness());
    _setForecast(forecast(_schedule, left));

    // A segment planned at zero length has no fraction left: the bar keeps what it showed.
    if (const std::optional<SegmentProgress> reading = segmentProgress(_schedule, left)) {
        _setProgress(reading->fraction, reading->level);
    }

    _setSegmentName(current ? QString::fromStdString(current->name()) : QString());
    const auto count = static_cast<std::int64_t>(_schedule.timers().size());
    _setRunState(_schedule.running(), _schedule.currentIndex() < count - 1);
    Q_EMIT refreshed();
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

void TimerView::_showTimeLeft(Duration left, const Timer* current) {
    // As wide as the longer of the plan and the time left need: the width stays the same while
    // the segment counts down, and grows only once an overrun needs a digit more than the plan.
    const int digits =
        std::max(minuteDigits(left), current != nullptr ? minuteDigits(current->toDuration()) : 2);
    static_cast<DurationLabel*>(_timeLabel)->setMinuteDigits(digits);
    const QString text = QString::fromStdString(signedMinutesSeconds(left));
    if (text != _timeLabel->text()) {
        _timeLabel->setText(text);
    }
    // Overtime is the moment the minus sign shows: the countdown turns to the error colour, which
    // can be seen from the back of the room, and the bar's words say "Overtime".
    const bool overtime = left <= -1s;
    if (overtime != _overtime) {
        _overtime = overtime;
        setStyleProperty(_timeLabel, "tone", overtime ? QStringLiteral("error") : QString());
    }
}

void TimerView::_setSegmentName(const QString& name) {
    auto* label = static_cast<OneLineLabel*>(_nameLabel);
    if (name != label->fullText()) {
        label->setFullText(name);
    }
}

void TimerView::_showBehind(Duration timeliness) {
    // Ahead of the plan, or less than a whole second behind it, there is no line.
    const bool behind = timeliness <= -1s;
    static_cast<DurationLabel*>(_behindLabel)
        ->setMinuteDigits(behind ? minuteDigits(timeliness) : 2);
    const QString text =
        behind ? QString::fromStdString(minutesSeconds(timeliness)) + tr(" behind") : QString();
    if (text != _behindLabel->text()) {
        _behindLabel->setText(text);
    }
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
