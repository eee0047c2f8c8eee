#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Encodes `value` with an indentation of four spaces per level and no final line feed, the layout
// of nlohmann's dump(4). Strings are escaped as JSON requires and no further, with \u escapes in
// lower-case hexadecimal; a lone surrogate held in its three-byte form (see utf8.h) is written
// back as its escape (\ud800), and any other byte that is not UTF-8 is written as U+FFFD.
std::string writeJsonText(const nlohmann::ordered_json& value);

// Writes JSON text one value at a time, in the layout of writeJsonText: objects and arrays with
// members open a line for each member, indented four spaces deeper than the line they open on;
// empty ones are {} and []. Inside an object, each value follows its key.
class JsonWriter final {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void string(std::string_view value);
    void integer(std::int64_t value);
    void integer(std::uint64_t value);
    // A value already in JSON form, such as true or 1.5.
    void literal(std::string_view text);

    void reserve(std::size_t size) { _text.reserve(size); }
    std::string take() { return std::move(_text); }

private:
    void _beginValue();
    void _endContainer(char close);

    std::string _text;
    // For each open object or array, whether it has a member yet.
    std::vector<bool> _open;
    bool _afterKey = false;
};
