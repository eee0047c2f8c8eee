/*
 * Works out how much of a schedule's plan lies ahead, the wall time at which that ends, and the
 * minute to name for it. Sums are made in saturating::Wide and clamped on the way back to 64 bits,
 * so extreme plans stop at the limits instead of wrapping.
 */
#include "model/forecast.h"

#include <algorithm>
#include <vector>

#include "model/saturating.h"
#include "schedule.h"

const WallClock& systemWallClock() {
    class System final : public WallClock {
    public:
        WallTime now() const override {
            // The system clock's own tick may be finer than Duration, so the cast is explicit and
            // cuts the rest.
            return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
        }
    };
    static const System clock;
    return clock;
}

std::optional<Forecast> forecast(const Schedule& schedule, Duration timeLeftCurrent) {
    const std::vector<TimerPtr>& timers = schedule.timers();
    if (timers.empty()) {
        return std::nullopt;
    }
    // Each planned length is clamped to 64 bits, so even billions of them sum exactly in 128.
    const auto planned = [](const TimerPtr& timer) {
        return std::max<saturating::Wide>(timer->toDuration().count(), 0);
    };
    saturating::Wide left = 0;
    // A paused schedule has time on its stopwatch and so still counts as started.
    const bool started = schedule.running() || schedule.stopwatch().elapsed() != Duration{0};
    if (!started) {
        for (const TimerPtr& timer : timers) {
            left += planned(timer);
        }
        return Forecast{false, Duration{saturating::clamp(left)}};
    }
    // An overrun does not eat into later segments: 30 seconds over with 5:00 to follow leaves
    // 5:00, not 4:30.
    left = std::max<saturating::Wide>(timeLeftCurrent.count(), 0);
    // Past the end, after removals, nothing is left of the plan.
    const auto size = static_cast<std::int64_t>(timers.size());
    for (std::int64_t i = schedule.currentIndex() + 1; i < size; ++i) {
        left += planned(timers[static_cast<std::size_t>(i)]);
    }
    return Forecast{true, Duration{saturating::clamp(left)}};
}

WallTime finishAt(WallTime now, Duration left) {
    return WallTime{Duration{
        saturating::clamp(saturating::Wide{now.time_since_epoch().count()} + left.count())}};
}

std::int64_t aboutMinute(WallTime finish, std::optional<std::int64_t> shown) {
    using saturating::Wide;
    constexpr Wide minute = 60'000'000;
    constexpr Wide halfMinute = minute / 2;
    constexpr Wide slack = 1'000'000;
    const Wide at = finish.time_since_epoch().count();
    // With 10 shown, finishes from 569 seconds up to, but not including, 631 keep it; plain
    // rounding would keep 570 up to 630.
    if (shown && at >= *shown * minute - halfMinute - slack &&
        at < *shown * minute + halfMinute + slack) {
        return *shown;
    }
    // Rounded to the nearest minute, halves up, before 1970 as after it.
    const Wide shifted = at + halfMinute;
    // Division truncates towards zero, so a negative remainder needs one step down: -100 seconds
    // shifts to -70, divides to -1 and becomes minute -2.
    const Wide floor = shifted / minute - (shifted % minute < 0 ? 1 : 0);
    return static_cast<std::int64_t>(floor);
}
