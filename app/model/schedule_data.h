#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/result.h"
#include "schedule.h"

// The schedules file in memory. A fresh one is made for every repository operation.
struct ScheduleData {
    // The title of the schedule that opens at start ("default" in the file); none when absent.
    std::optional<std::string> defaultTitle;
    std::vector<Schedule> schedules;

    nlohmann::ordered_json toMap() const;
    static Result<ScheduleData> fromMap(const nlohmann::ordered_json& map,
                                        const Clock& clock = steadyClock());
};
