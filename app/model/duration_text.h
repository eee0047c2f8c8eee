#pragma once

#include <string>

#include "model/stopwatch.h"

// The "mm:ss" that the timer and summary views show of a duration: the whole count of minutes,
// at least two digits, and the seconds within the minute, two digits. Hours are not split off, as
// the segment list shows a planned length: 75 minutes show as "75:00", 999 minutes 59 seconds as
// "999:59". Fractions of a second are cut, not rounded. A negative duration shows its size.
std::string minutesSeconds(Duration duration);

// minutesSeconds with a "-" in front when `duration` is a whole second or more below zero, as the
// countdown of a segment that has run over its plan shows it.
std::string signedMinutesSeconds(Duration duration);
