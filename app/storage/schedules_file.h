#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/result.h"
#include "model/schedule_data.h"
#include "model/stopwatch.h"
#include "schedule.h"

// The text of the schedules file, Schedules.json, to and from ScheduleData.

// Decodes the text of a schedules file: parseJsonText followed by ScheduleData::fromMap, with the
// same result and the same errors, except that an error about a value of the wrong kind or a
// missing member also gives the line and column of the value (or of the object that lacks the
// member): "line 3, column 14: expected ...", "line 9, column 22: at schedules[2].title: ...". A
// file in the shape the program writes is read straight into the schedules, without building the
// map first; the shape it is in decides only how fast it is read, never what is read.
Result<ScheduleData> readSchedulesText(std::string_view text, const Clock& clock = steadyClock());

// The schedule that opens at start: of what readSchedulesText(text, clock) gives, the first
// schedule whose title equals the default title, or none when there is no default title or no
// schedule of that title. Fails exactly where readSchedulesText fails, with the same error, so a
// damaged file is reported whichever schedule the damage is in. In the shape the program writes,
// the other schedules are checked as they are read and then dropped, and only the default is
// built.
Result<std::optional<Schedule>> readDefaultScheduleText(std::string_view text,
                                                        const Clock& clock = steadyClock());

// The text of the schedules file for `data`: byte for byte writeJsonText(data.toMap()), written
// straight from the schedules without building the map first.
std::string writeSchedulesText(const ScheduleData& data);
