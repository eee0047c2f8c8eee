#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a value lies in JSON text: found by its path from the top-level value, and told as a line
// and a column.

// One step of a path into a JSON value: the member `member` of an object, or, when `member` is
// empty, the element at `index` of an array.
struct JsonStep {
    std::string member;
    std::size_t index = 0;
};

// The offset in `text` (a text that checkJsonEncoding accepted) of the value that `path` leads to
// from the top-level value, or none when the text holds no such value. Where an object gives a
// key more than once, the path follows its last value, the one parseJsonText keeps.
std::optional<std::size_t> jsonValueOffset(std::string_view text,
                                           const std::vector<JsonStep>& path);

// The 1-based line and column (counted in characters) of the byte at `offset` in `text`, which
// must be valid UTF-8 up to that byte.
struct TextPosition {
    std::size_t line;
    std::size_t column;
};
TextPosition textPosition(std::string_view text, std::size_t offset);
