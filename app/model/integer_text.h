#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Reads a whole number typed by the user, as the segment editor accepts it:
//   - white space before and after the number is ignored (ASCII white space and the Unicode
//     spaces a paste may bring along, such as the no-break space), white space inside is not;
//   - then an optional "+" or "-";
//   - then either decimal digits, or "0x" or "0X" followed by hexadecimal digits in either case;
//     the sign goes before the prefix and applies to the hexadecimal value too ("-0x1F" is -31);
//   - the value must fit a signed 64-bit integer ("-0x8000000000000000" is the lowest).
// Anything else is not a number: an empty or blank text, a lone sign, "0x" without digits, a
// decimal point, a unit ("7m"), a sign after the prefix ("0x-1"), digits of other scripts.
// `text` is UTF-8.
std::optional<std::int64_t> parseInteger(std::string_view text);

// `text` without the white space that parseInteger ignores around a number.
std::string_view trimSpaces(std::string_view text);
// The length in bytes of such a white space character at the end of `text`, or 0.
std::size_t spaceAtBack(std::string_view text);
