#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 as the schedules file holds it, and the scans that find the next byte of some kind in it.
//
// Strings read from JSON text hold UTF-8, with one widening: a UTF-16 surrogate half that is not
// part of a pair, which JSON text can only spell as an escape such as \ud800, is held as its
// three-byte generalised UTF-8 form (ED A0 80 for U+D800). No valid UTF-8 contains such a
// sequence, so it cannot be confused with anything the file spells directly, and the writer turns
// it back into the escape it was read from.
//
// The scans are inline: the reader calls them for every token, and they must be inlined there.
// They are also static, so that each unit that includes them has its own copy: GCC inlines a
// function private to its unit much more readily than one the linker may share between units, and
// the reader's loops run measurably slower when these are shared (an eighth more time to find the
// default schedule of a large file).

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one.
// Overlong forms, surrogates and code points above U+10FFFF are not well-formed.
static inline std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// The offset of the first byte that does not belong to well-formed UTF-8, or npos.
std::size_t invalidUtf8Offset(std::string_view text);

// Appends the UTF-8 form of `codePoint`. Surrogate halves get the same three-byte form as any
// other code point of the basic plane: that is the generalised form lone surrogates are held in.
void appendUtf8(std::string& out, std::uint32_t codePoint);

// The UTF-16 code unit of the lone surrogate half held in its three-byte form at `at` in `text`,
// or none when the bytes there are something else.
std::optional<char16_t> heldSurrogateAt(std::string_view text, std::size_t at);

// Word-at-a-time scanning. The reader spends its time looking for the next byte of some kind: the
// end of a run of spaces, the byte that ends a string's plain characters, the first byte that is
// not ASCII. The helpers below look at eight bytes at once, as one 64-bit word, and mark the bytes
// of the kind sought: a marked byte has bits set, every other byte of the word is zero. A word is
// read with std::memcpy, which compilers turn into one load, and never past the end of the text:
// the last few bytes go one at a time, the way each helper's test is spelled for one byte. The
// tests keep each byte's arithmetic inside that byte (nothing carries into the next), so a marked
// byte is always a byte of the kind, whatever the byte order of the machine.
namespace word {

inline constexpr std::size_t size = sizeof(std::uint64_t);

// `byte` in each of the eight bytes of a word.
constexpr std::uint64_t everyByte(unsigned char byte) {
    return 0x0101010101010101ULL * byte;
}

inline constexpr std::uint64_t highBits = everyByte(0x80);
inline constexpr std::uint64_t lowBits = everyByte(0x7F);

static inline std::uint64_t load(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The index in its word of the first marked byte, in the order the bytes lie in the text; `marks`
// is not zero, and its only set bits are in the bytes marked.
static inline std::size_t firstMarked(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<unsigned>(std::countl_zero(marks)) / 8;
    }
}

} // namespace word

// Whether `c` ends a run of plain ASCII characters in a string: a quote, a backslash, a control
// character, which must be written as an escape, or a byte of 0x80 or more, which begins a UTF-8
// sequence to be checked.
static inline bool endsPlainAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80;
}

// The bytes of `word` for which endsPlainAscii holds, marked. The tests add to the low seven bits
// of each byte, which cannot carry into the next byte, and look at the high bit of the sum:
// - flipping bit 1 takes the quote (0x22) to 0x20 and the control characters (0x00 to 0x1F) onto
//   one another, which makes them the bytes below 0x21, the ones that 0x5F added leaves below 0x80;
// - XOR with a backslash leaves zero only where one is, the one value that 0x7F added leaves
//   below 0x80.
// A byte with its own high bit set is marked whatever its low bits.
constexpr std::uint64_t plainAsciiEnds(std::uint64_t bytes) {
    const std::uint64_t low = bytes & word::lowBits;
    const std::uint64_t notQuoteOrControl =
        (low ^ word::everyByte(0x02)) + word::everyByte(0x80 - 0x21);
    const std::uint64_t notBackslash = (low ^ word::everyByte('\\')) + word::lowBits;
    return (~(notQuoteOrControl & notBackslash) | bytes) & word::highBits;
}

// The offset of the first byte from `at` on for which endsPlainAscii holds, or the size of the
// text when none does.
static inline std::size_t plainAsciiEnd(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    while (at + word::size <= text.size()) {
        if (const std::uint64_t ends = plainAsciiEnds(word::load(data + at)); ends != 0) {
            return at + word::firstMarked(ends);
        }
        at += word::size;
    }
    while (at < text.size() && !endsPlainAscii(data[at])) {
        ++at;
    }
    return at;
}

// The offset of the first byte from `at` on that ends a run of plain characters in a string, or
// the size of the text when none does: a quote, a backslash, a control character, or the first
// byte of a sequence that is not well-formed UTF-8. The sequences on the way are checked here.
static inline std::size_t plainRunEnd(std::string_view text, std::size_t at) {
    for (;;) {
        at = plainAsciiEnd(text, at);
        if (at >= text.size() || static_cast<unsigned char>(text[at]) < 0x80) {
            return at;
        }
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            return at;
        }
        at += length;
    }
}

// The offset of the first byte from `at` on that is not a space, or the size of the text.
static inline std::size_t spaceRunEnd(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    // Zero exactly in the bytes that are spaces.
    const auto others = [&](std::size_t offset) {
        return word::load(data + offset) ^ word::everyByte(' ');
    };
    // Indentation is mostly 4 to 20 spaces: three words, one after the other, see to most of it.
    for (; at + 3 * word::size <= text.size(); at += 3 * word::size) {
        if (const std::uint64_t first = others(at); first != 0) {
            return at + word::firstMarked(first);
        }
        if (const std::uint64_t second = others(at + word::size); second != 0) {
            return at + word::size + word::firstMarked(second);
        }
        if (const std::uint64_t third = others(at + 2 * word::size); third != 0) {
            return at + 2 * word::size + word::firstMarked(third);
        }
    }
    for (; at + word::size <= text.size(); at += word::size) {
        if (const std::uint64_t bytes = others(at); bytes != 0) {
            return at + word::firstMarked(bytes);
        }
    }
    while (at < text.size() && data[at] == ' ') {
        ++at;
    }
    return at;
}

static inline bool isJsonWhiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The offset of the first byte from `at` on that is not JSON white space, or the size of the text.
// White space between tokens is mostly one space, or a line break and the next line's
// indentation, which goes a word at a time.
static inline std::size_t whiteSpaceEnd(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    while (at < text.size() && isJsonWhiteSpace(data[at])) {
        ++at;
        if (at < text.size() && data[at] == ' ') {
            at = spaceRunEnd(text, at);
        }
    }
    return at;
}
