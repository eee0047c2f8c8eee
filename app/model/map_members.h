#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/result.h"

// The members of the key/value maps that the schedules file decodes to, read with errors that
// name the value they are about: "at schedules[2].timers[0].minutes: expected an integer, found
// a string".

// Where a value lies in the file, as error texts name it: schedules[2].timers[0].minutes. Each
// step lives on the stack of the reader that takes it, and the text is built only when an error
// needs it, so that reading a good file makes no texts.
struct MapPath {
    const MapPath* parent = nullptr;
    // The member's name; empty for the element at `index` of an array.
    std::string_view member;
    std::size_t index = 0;

    // The path as error texts give it: empty for the top-level value.
    std::string text() const;
    // The same, "the top level" for the top-level value.
    std::string name() const;
    MapPath operator/(std::string_view child) const { return MapPath{this, child, 0}; }
    MapPath operator[](std::size_t position) const { return MapPath{this, {}, position}; }
};

// "at PATH: expected `expected`, found" and what `found` is.
Error mismatch(const MapPath& path, const std::string& expected,
               const nlohmann::ordered_json& found);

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
