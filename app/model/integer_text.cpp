#include "model/integer_text.h"

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

namespace {

// The white space characters besides ASCII that may surround a pasted number, in UTF-8.
constexpr std::array<std::string_view, 20> unicodeSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The length in bytes of the white space character at the front of `text`, or 0.
std::size_t spaceAtFront(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (isAsciiSpace(text.front())) {
        return 1;
    }
    for (std::string_view space : unicodeSpaces) {
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

} // namespace

std::size_t spaceAtBack(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (isAsciiSpace(text.back())) {
        return 1;
    }
    for (std::string_view space : unicodeSpaces) {
        if (text.ends_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::string_view trimSpaces(std::string_view text) {
    while (const std::size_t n = spaceAtFront(text)) {
        text.remove_prefix(n);
    }
    while (const std::size_t n = spaceAtBack(text)) {
        text.remove_suffix(n);
    }
    return text;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimSpaces(text);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // The magnitude is read unsigned, which takes no sign of its own, so "--5", "+-5" and
    // "0x-1" fail here; from_chars also refuses the empty rest of "", "+" and "0x".
    std::uint64_t magnitude = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (error != std::errc{} || stop != end || text.empty()) {
        return std::nullopt;
    }

    constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > highest) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > highest + 1) {
        return std::nullopt;
    }
    if (magnitude == highest + 1) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return -static_cast<std::int64_t>(magnitude);
}
