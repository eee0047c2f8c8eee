#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.h"

// JSON text to and from nlohmann's ordered_json, for the schedules file.
//
// Strings inside an ordered_json hold UTF-8, with one widening: a UTF-16 surrogate half that is
// not part of a pair, which JSON text can only spell as an escape such as \ud800, is held as its
// three-byte generalised UTF-8 form (ED A0 80 for U+D800). No valid UTF-8 contains such a
// sequence, so it cannot be confused with anything the file spells directly, and a name read from
// a file comes back written exactly as it was read.

// The deepest nesting of arrays and objects that the reader accepts.
inline constexpr int jsonMaxDepth = 512;

// Decodes any JSON text (RFC 8259) whose bytes are valid UTF-8; a byte-order mark at the start is
// skipped. Where an object holds a key twice, the later value counts. Integers written without
// fraction or exponent are held as number_integer when negative and number_unsigned otherwise,
// as nlohmann's own reader holds them; those too large for 64 bits, and every number written with
// a fraction or an exponent, are held as number_float. Fails with "line L, column C: what is
// wrong"; the column counts characters from 1.
Result<nlohmann::ordered_json> parseJsonText(std::string_view text);

// Encodes `value` with an indentation of four spaces per level and no final line feed, the layout
// of nlohmann's dump(4). Strings are escaped as JSON requires and no further, with \u escapes in
// lower-case hexadecimal; a lone surrogate held in its three-byte form is written back as its
// escape (\ud800), and any other byte that is not UTF-8 is written as U+FFFD.
std::string writeJsonText(const nlohmann::ordered_json& value);

// The 1-based line and column (counted in characters) of the byte at `offset` in `text`, which
// must be valid UTF-8 up to that byte.
struct TextPosition {
    std::size_t line;
    std::size_t column;
};
TextPosition textPosition(std::string_view text, std::size_t offset);
