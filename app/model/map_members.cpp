/*
 * Fetches members of a parsed JSON object with their kind checked, and reports failures as an
 * Error that carries the place in the document. The typed readers look a value up through member()
 * and describe a wrong kind through mismatch(). Places travel as MapPath links and are spelled out
 * as steps only when an error is made.
 */
#include "model/map_members.h"

#include <cmath>
#include <limits>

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
    // dump() writes a number that is not finite as null, which would mislead here, so such a
    // number gets words instead.
    case Json::value_t::number_float:
        return std::isfinite(value.get<double>()) ? "the number " + value.dump()
                                                  : "a number too large to hold";
    default:
        return "a value of an unknown kind";
    }
}

} // namespace

// Recurses to the root, copies its base path, then adds one step per level on the way back, so the
// outermost step comes first. An empty `_member` marks a step by index.
ValuePath MapPath::steps() const {
    if (!_parent) {
        return *_base;
    }
    ValuePath path = _parent->steps();
    if (_member.empty()) {
        path.emplace_back(_index);
    } else {
        path.emplace_back(std::string(_member));
    }
    return path;
}

Error mismatch(const MapPath& path, std::string_view expected, const Json& found) {
    return Error::about(path.steps(),
                        "expected " + std::string(expected) + ", found " + describe(found));
}

// The pointer refers into `object` and is good only while that lives unchanged. A member whose
// value is null counts as present.
Result<const Json*> member(const Json& object, const MapPath& path, std::string_view name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return Error::about(path.steps(), "the member \"" + std::string(name) + "\" is missing");
    }
    return &*found;
}

// A missing member is reported at the object's path, a wrong kind at the member's own.
Result<std::string> stringMember(const Json& object, const MapPath& path, std::string_view name) {
    Result<const Json*> value = member(object, path, name);
    if (!value) {
        return value.error();
    }
    if (!value.value()->is_string()) {
        return mismatch(path / name, "a string", *value.value());
    }
    return value.value()->get_ref<const Json::string_t&>();
}

// The reader holds non-negative integers as unsigned, so their range is checked here.
Result<std::int64_t> integerMember(const Json& object, const MapPath& path, std::string_view name) {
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
        // For example, 9223372036854775808 fits the unsigned kind but is one above the largest
        // signed value.
        if (value.get<std::uint64_t>() > largest) {
            return Error::about((path / name).steps(),
                                value.dump() + " is out of the signed 64-bit range");
        }
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
        // Integers too large even for 64 unsigned bits are read as floating-point numbers.
        const double number = value.get<double>();
        // 18446744073709551616 arrives here as a floating-point number and is reported as out of
        // range. Below 2^63 in size, only numbers written with a fraction or exponent are left,
        // such as 1.5 or 1e3, and these are a mismatch even when their value is whole.
        if (!std::isfinite(number) || std::abs(number) >= 0x1p63) {
            return Error::about((path / name).steps(),
                                "the number is out of the signed 64-bit range");
        }
        return mismatch(path / name, "an integer without fraction or exponent", value);
    }
    default:
        return mismatch(path / name, "an integer", value);
    }
}
