#pragma once

#include <string>

#include "stopwatch.h"

// The "mm:ss" that the timer and summary views show of a duration: its minutes and seconds within
// the hour, two digits each. Fractions of a second are cut, not rounded, and whole hours drop out
// (61:05 shows as "01:05"). A negative duration shows its size.
std::string minutesSeconds(Duration duration);

// minutesSeconds with a "-" in front when `duration` is a whole second or more below zero, as the
// countdown of a segment that has run over its plan shows it.
std::string signedMinutesSeconds(Duration duration);
