#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "model/result.h"

// Where a value lies in JSON text: found by its path from the top-level value, and told as a line
// and a column.

// The offset in `text` (a text that checkJsonEncoding accepted) of the value that `path` leads to
// from the top-level value, or none when the text holds no such value. Where an object gives a
// key more than once, the path follows its last value, the one parseJsonText keeps.
std::optional<std::size_t> jsonValueOffset(std::string_view text, const ValuePath& path);

// The line and column of the byte at `offset` in `text`, which must be valid UTF-8 up to that
// byte.
TextPosition textPosition(std::string_view text, std::size_t offset);
