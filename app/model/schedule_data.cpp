#include "model/schedule_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// How an error text names a value that has the wrong kind.
std::string describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
        return "null";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "the integer " + value.dump();
    case Json::value_t::number_float:
        return std::isfinite(value.get<double>()) ? "the number " + value.dump()
                                                  : "a number too large to hold";
    default:
        return "a value of an unknown kind";
    }
}

// Where a value lies in the file, as error texts name it: schedules[2].timers[0].minutes. Built
// only when an error needs it, so that reading a good file makes no texts.
struct Path {
    const Path* parent = nullptr;
    std::string_view member;
    std::size_t index = 0;

    std::string text() const {
        if (!parent) {
            return std::string(member);
        }
        std::string out = parent->text();
        if (member.empty()) {
            return out + "[" + std::to_string(index) + "]";
        }
        return out.empty() ? std::string(member) : out + "." + std::string(member);
    }
    std::string name() const {
        const std::string out = text();
        return out.empty() ? "the top level" : out;
    }
    Path operator/(std::string_view child) const { return Path{this, child, 0}; }
    Path operator[](std::size_t position) const { return Path{this, {}, position}; }
};

Error mismatch(const Path& path, const std::string& expected, const Json& found) {
    return Error{"at " + path.name() + ": expected " + expected + ", found " + describe(found)};
}

// The member `name` of `object`, or a "missing" error that names where it should have been.
Result<const Json*> member(const Json& object, const Path& path, std::string_view name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return Error{"at " + path.name() + ": the member \"" + std::string(name) + "\" is missing"};
    }
    return &*found;
}

Result<std::string> stringMember(const Json& object, const Path& path, std::string_view name) {
    Result<const Json*> value = member(object, path, name);
    if (!value) {
        return value.error();
    }
    if (!value.value()->is_string()) {
        return mismatch(path / name, "a string", *value.value());
    }
    return value.value()->get_ref<const Json::string_t&>();
}

// An integer is a number written without fraction or exponent that fits in 64 signed bits. The
// reader holds non-negative integers as unsigned, so their range is checked here.
Result<std::int64_t> integerMember(const Json& object, const Path& path, std::string_view name) {
    Result<const Json*> found = member(object, path, name);
    if (!found) {
        return found.error();
    }
    const Json& value = *found.value();
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned:
        if (value.get<std::uint64_t>() > largest) {
            return Error{"at " + (path / name).name() + ": " + value.dump() +
                         " is out of the signed 64-bit range"};
        }
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
        // Integers too large even for 64 unsigned bits are read as floating-point numbers.
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::abs(number) >= 0x1p63) {
            return Error{"at " + (path / name).name() +
                         ": the number is out of the signed 64-bit range"};
        }
        return mismatch(path / name, "an integer without fraction or exponent", value);
    }
    default:
        return mismatch(path / name, "an integer", value);
    }
}

} // namespace

nlohmann::ordered_json ScheduleData::toMap() const {
    nlohmann::ordered_json schedulesList = nlohmann::ordered_json::array();
    for (const Schedule& schedule : schedules) {
        schedulesList.push_back(schedule.toMap());
    }
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["default"] = defaultTitle.value_or("");
    map["schedules"] = std::move(schedulesList);
    return map;
}

Result<ScheduleData> ScheduleData::fromMap(const nlohmann::ordered_json& map, const Clock& clock) {
    const Path top;
    if (!map.is_object()) {
        return mismatch(top, "an object", map);
    }
    ScheduleData data;

    Result<const Json*> schedules = member(map, top, "schedules");
    if (!schedules) {
        return schedules.error();
    }
    if (!schedules.value()->is_array()) {
        return mismatch(top / "schedules", "an array", *schedules.value());
    }
    const auto& list = schedules.value()->get_ref<const Json::array_t&>();
    data.schedules.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Result<Schedule> schedule =
            Schedule::fromMap(list[i], "schedules[" + std::to_string(i) + "]", clock);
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

Result<Schedule> Schedule::fromMap(const nlohmann::ordered_json& map, const std::string& where,
                                   const Clock& clock) {
    const Path path{nullptr, where, 0};
    if (!map.is_object()) {
        return mismatch(path, "an object", map);
    }
    Schedule schedule(clock);

    Result<std::string> title = stringMember(map, path, "title");
    if (!title) {
        return title.error();
    }
    schedule._title = std::move(title).value();

    Result<const Json*> timers = member(map, path, "timers");
    if (!timers) {
        return timers.error();
    }
    const Path timersPath = path / "timers";
    if (!timers.value()->is_array()) {
        return mismatch(timersPath, "an array", *timers.value());
    }
    const auto& list = timers.value()->get_ref<const Json::array_t&>();
    schedule._timers.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& segment = list[i];
        const Path segmentPath = timersPath[i];
        if (!segment.is_object()) {
            return mismatch(segmentPath, "an object", segment);
        }
        Result<std::string> name = stringMember(segment, segmentPath, "name");
        if (!name) {
            return name.error();
        }
        Result<std::int64_t> minutes = integerMember(segment, segmentPath, "minutes");
        if (!minutes) {
            return minutes.error();
        }
        Result<std::int64_t> seconds = integerMember(segment, segmentPath, "seconds");
        if (!seconds) {
            return seconds.error();
        }
        schedule._timers.push_back(std::make_shared<Timer>(std::move(name).value(), minutes.value(),
                                                           seconds.value(), clock));
    }
    return schedule;
}
