/*
 * Builds the JSON object for a whole set of schedules, taking each schedule's part from its own
 * toMap.
 */
#include "schedule_data.h"

nlohmann::ordered_json ScheduleData::toMap() const {
    nlohmann::ordered_json schedulesList = nlohmann::ordered_json::array();
    for (const Schedule& schedule : schedules) {
        schedulesList.push_back(schedule.toMap());
    }
    // An ordered_json object keeps its members in insertion order, so the default title comes
    // before the list.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["default"] = defaultTitle.value_or("");
    map["schedules"] = std::move(schedulesList);
    return map;
}

Result<ScheduleData> ScheduleData::fromMap(const nlohmann::ordered_json&, const Clock&) {
    return Error{"not implemented"};
}

Result<Schedule> Schedule::fromMap(const nlohmann::ordered_json&, const std::string&,
                                   const Clock&) {
    return Error{"not implemented"};
}
