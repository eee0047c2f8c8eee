/*
 * Converts the schedules between memory and an ordered JSON map. Writing builds the list first and
 * then the object around it. Reading checks the top level, then the list element by element, then
 * the default title, and returns at the first error, so the caller gets either complete data or
 * one error.
 */
#include "model/schedule_data.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/map_members.h"

namespace {

using Json = nlohmann::ordered_json;

} // namespace

nlohmann::ordered_json ScheduleData::toMap() const {
    nlohmann::ordered_json schedulesList = nlohmann::ordered_json::array();
    for (const Schedule& schedule : schedules) {
        schedulesList.push_back(schedule.toMap());
    }
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // Without a title the member is still written, as an empty string.
    map["default"] = defaultTitle.value_or("");
    map["schedules"] = std::move(schedulesList);
    return map;
}

Result<ScheduleData> ScheduleData::fromMap(const nlohmann::ordered_json& map, const Clock& clock) {
    // Kept in a named variable because the path stores its address and must not outlive it.
    const ValuePath topLevel;
    const MapPath top(topLevel);
    if (!map.is_object()) {
        return mismatch(top, "an object", map);
    }
    ScheduleData data;

    Result<const Json*> schedules = member(map, top, "schedules");
    if (!schedules) {
        return schedules.error();
    }
    // Must come before get_ref below, which throws when the value is of another type.
    if (!schedules.value()->is_array()) {
        return mismatch(top / "schedules", "an array", *schedules.value());
    }
    const auto& list = schedules.value()->get_ref<const Json::array_t&>();
    data.schedules.reserve(list.size());
    // One path for every schedule, its index changed for each.
    ValuePath where{std::string("schedules"), std::size_t{0}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        where.back() = i;
        // The element at index 2 is read with the path schedules[2], which its errors can then
        // name.
        Result<Schedule> schedule = Schedule::fromMap(list[i], where, clock);
        if (!schedule) {
            return schedule.error();
        }
        data.schedules.push_back(std::move(schedule).value());
    }

    // Absent or null: no default title. The empty string stays the empty string.
    if (const auto found = map.find("default"); found != map.end() && !found->is_null()) {
        if (!found->is_string()) {
            return mismatch(top / "default", "a string or null", *found);
        }
        data.defaultTitle = found->get_ref<const Json::string_t&>();
    }
    return data;
}
