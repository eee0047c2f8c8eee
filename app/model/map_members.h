#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/result.h"

// The members of the key/value maps that the schedules file decodes to, read with errors about the
// value that is wrong or lacks a member: "at schedules[2].timers[0].minutes: expected an integer,
// found a string", with the path of that value as data.

// Where a value lies while a map is read. Each step lives on the stack of the reader that takes
// it, and the ValuePath is made only when an error names the value, so that reading a good file
// builds no paths.
class MapPath final {
public:
    // The value at `base` (the top level when it is empty), which must outlive the path.
    explicit MapPath(const ValuePath& base)
        : _base(&base) {}

    // The member `name` of this object; member names are never empty.
    MapPath operator/(std::string_view name) const { return MapPath(this, name, 0); }
    // The element at `index` of this array.
    MapPath operator[](std::size_t index) const { return MapPath(this, {}, index); }

    ValuePath steps() const;

private:
    MapPath(const MapPath* parent, std::string_view member, std::size_t index)
        : _parent(parent)
        , _member(member)
        , _index(index) {}

    const ValuePath* _base = nullptr;
    const MapPath* _parent = nullptr;
    // Empty for an array's element.
    std::string_view _member;
    std::size_t _index = 0;
};

// The error about the value at `path`: "expected `expected`, found" and what `found` is.
Error mismatch(const MapPath& path, std::string_view expected, const nlohmann::ordered_json& found);

// The member `name` of `object`, or a "missing" error that names where it should have been.
Result<const nlohmann::ordered_json*> member(const nlohmann::ordered_json& object,
                                             const MapPath& path, std::string_view name);

// The member `name` of `object`, which must be a string.
Result<std::string> stringMember(const nlohmann::ordered_json& object, const MapPath& path,
                                 std::string_view name);

// The member `name` of `object`, which must be an integer: a number written without fraction or
// exponent that fits in 64 signed bits.
Result<std::int64_t> integerMember(const nlohmann::ordered_json& object, const MapPath& path,
                                   std::string_view name);
