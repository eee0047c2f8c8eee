#include "storage/json/json_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t none = std::string_view::npos;

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one.
// Overlong forms, surrogates and code points above U+10FFFF are not well-formed.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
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

// Word-at-a-time scanning. The reader spends its time looking for the next byte of some kind: the
// end of a run of spaces, the byte that ends a string's plain characters, the first byte that is
// not ASCII. The helpers below look at eight bytes at once, as one 64-bit word, and mark the bytes
// of the kind sought: a marked byte has bits set, every other byte of the word is zero. A word is
// read with std::memcpy, which compilers turn into one load, and never past the end of the text:
// the last few bytes go one at a time, the way each helper's test is spelled for one byte. The
// tests keep each byte's arithmetic inside that byte (nothing carries into the next), so a marked
// byte is always a byte of the kind, whatever the byte order of the machine.

constexpr std::size_t wordSize = sizeof(std::uint64_t);

// `byte` in each of the eight bytes of a word.
constexpr std::uint64_t everyByte(unsigned char byte) {
    return 0x0101010101010101ULL * byte;
}

constexpr std::uint64_t highBits = everyByte(0x80);
constexpr std::uint64_t lowBits = everyByte(0x7F);

std::uint64_t wordAt(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The index in its word of the first marked byte, in the order the bytes lie in the text; `marks`
// is not zero, and its only set bits are in the bytes marked.
std::size_t firstMarked(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<unsigned>(std::countl_zero(marks)) / 8;
    }
}

// Whether `c` ends a run of plain ASCII characters in a string: a quote, a backslash, a control
// character, which must be written as an escape, or a byte of 0x80 or more, which begins a UTF-8
// sequence to be checked.
bool endsPlainAscii(char c) {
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
constexpr std::uint64_t plainAsciiEnds(std::uint64_t word) {
    const std::uint64_t low = word & lowBits;
    const std::uint64_t notQuoteOrControl = (low ^ everyByte(0x02)) + everyByte(0x80 - 0x21);
    const std::uint64_t notBackslash = (low ^ everyByte('\\')) + lowBits;
    return (~(notQuoteOrControl & notBackslash) | word) & highBits;
}

// The offset of the first byte from `at` on for which endsPlainAscii holds, or the size of the
// text when none does.
inline std::size_t plainAsciiEnd(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    while (at + wordSize <= text.size()) {
        if (const std::uint64_t ends = plainAsciiEnds(wordAt(data + at)); ends != 0) {
            return at + firstMarked(ends);
        }
        at += wordSize;
    }
    while (at < text.size() && !endsPlainAscii(data[at])) {
        ++at;
    }
    return at;
}

// The offset of the first byte from `at` on that ends a run of plain characters in a string, or
// the size of the text when none does: a quote, a backslash, a control character, or the first
// byte of a sequence that is not well-formed UTF-8. The sequences on the way are checked here.
std::size_t plainRunEnd(std::string_view text, std::size_t at) {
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

// The string whose opening quote is at `at`, when it is all plain ASCII: sets `out` to its
// characters, steps `at` past its closing quote and gives true. Otherwise gives false, with `at`
// at the first byte for which endsPlainAscii holds.
inline bool plainString(std::string_view text, std::size_t& at, std::string_view& out) {
    const std::size_t start = at + 1;
    at = plainAsciiEnd(text, start);
    if (at < text.size() && text[at] == '"') {
        out = std::string_view(text.data() + start, at - start);
        ++at;
        return true;
    }
    return false;
}

// The offset of the first byte from `at` on that is not a space, or the size of the text.
std::size_t spaceRunEnd(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    // Zero exactly in the bytes that are spaces.
    const auto others = [&](std::size_t offset) {
        return wordAt(data + offset) ^ everyByte(' ');
    };
    // Indentation is mostly 4 to 20 spaces: three words, one after the other, see to most of it.
    for (; at + 3 * wordSize <= text.size(); at += 3 * wordSize) {
        if (const std::uint64_t first = others(at); first != 0) {
            return at + firstMarked(first);
        }
        if (const std::uint64_t second = others(at + wordSize); second != 0) {
            return at + wordSize + firstMarked(second);
        }
        if (const std::uint64_t third = others(at + 2 * wordSize); third != 0) {
            return at + 2 * wordSize + firstMarked(third);
        }
    }
    for (; at + wordSize <= text.size(); at += wordSize) {
        if (const std::uint64_t word = others(at); word != 0) {
            return at + firstMarked(word);
        }
    }
    while (at < text.size() && data[at] == ' ') {
        ++at;
    }
    return at;
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The offset of the first byte from `at` on that is not JSON white space, or the size of the text.
// White space between tokens is mostly one space, or a line break and the next line's
// indentation, which goes a word at a time.
inline std::size_t whiteSpaceEnd(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    while (at < text.size() && isWhiteSpace(data[at])) {
        ++at;
        if (at < text.size() && data[at] == ' ') {
            at = spaceRunEnd(text, at);
        }
    }
    return at;
}

// Where the next token begins: `at`, or the end of the white space there. JsonReader::skipSpace()
// does the same; the readers that run most often call this instead, which has the loop inlined.
inline std::size_t tokenStart(std::string_view text, std::size_t at) {
    if (at < text.size() && static_cast<unsigned char>(text.data()[at]) > ' ') {
        return at;
    }
    return whiteSpaceEnd(text, at);
}

// The offset of the first byte from `at` on that is not ASCII, or the size of the text.
std::size_t nonAsciiOffset(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    // Most of a schedules file is ASCII: four words at a time while all of them are, then the
    // word that holds the first byte that is not.
    constexpr std::size_t blockSize = 4 * wordSize;
    while (text.size() - at >= blockSize) {
        const std::uint64_t block = wordAt(data + at) | wordAt(data + at + wordSize) |
                                    wordAt(data + at + 2 * wordSize) |
                                    wordAt(data + at + 3 * wordSize);
        if ((block & highBits) != 0) {
            break;
        }
        at += blockSize;
    }
    while (text.size() - at >= wordSize) {
        if (const std::uint64_t high = wordAt(data + at) & highBits; high != 0) {
            return at + firstMarked(high);
        }
        at += wordSize;
    }
    while (at < text.size() && static_cast<unsigned char>(data[at]) < 0x80) {
        ++at;
    }
    return at;
}

// The offset of the first byte that does not belong to well-formed UTF-8, or `none`.
std::size_t invalidUtf8Offset(std::string_view text) {
    std::size_t at = nonAsciiOffset(text, 0);
    while (at < text.size()) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            return at;
        }
        at = nonAsciiOffset(text, at + length);
    }
    return none;
}

// Appends the UTF-8 form of `codePoint`. Surrogate halves get the same three-byte form as any
// other code point of the basic plane: that is the generalised form lone surrogates are held in.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string hex(std::uint32_t value, int digits) {
    static constexpr char digitChars[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digitChars[value & 0xF];
        value >>= 4;
    }
    return text;
}

std::string upperHex(std::uint32_t value, int digits) {
    std::string text = hex(value, digits);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    return text;
}

// What is wrong with a byte that begins no well-formed UTF-8 sequence.
std::string notUtf8(unsigned char byte) {
    return "the byte 0x" + upperHex(byte, 2) +
           " does not begin a valid UTF-8 sequence; the file must be UTF-8 text";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// An integer of one to shortIntegerDigits digits, with no fraction or exponent: every integer the
// schedules file holds. Fewer than 10^18 fits in 63 bits, so its digits are summed with no check
// for overflow, and its negation cannot overflow either.
constexpr std::size_t shortIntegerDigits = 18;

struct ShortInteger {
    std::uint64_t magnitude;
    bool negative;

    std::int64_t value() const {
        const auto signless = static_cast<std::int64_t>(magnitude);
        return negative ? -signless : signless;
    }
};

// Reads a short integer at `at` and steps `at` over it; for anything else, a longer number or one
// that is not well formed included, gives none and leaves `at` where it was, for the exact path.
inline std::optional<ShortInteger> readShortInteger(std::string_view text, std::size_t& at) {
    const char* const data = text.data();
    std::size_t end = at;
    const bool negative = end < text.size() && data[end] == '-';
    if (negative) {
        ++end;
    }
    const std::size_t first = end;
    // The sum of a longer run of digits wraps around, unsigned, and is not kept.
    std::uint64_t magnitude = 0;
    for (; end < text.size(); ++end) {
        const unsigned digit = static_cast<unsigned char>(data[end]) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    const std::size_t digits = end - first;
    if (digits == 0 || digits > shortIntegerDigits || (digits > 1 && data[first] == '0')) {
        return std::nullopt;
    }
    if (end < text.size() && (data[end] == '.' || data[end] == 'e' || data[end] == 'E')) {
        return std::nullopt;
    }
    at = end;
    return ShortInteger{magnitude, negative};
}

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\b':
        out += "\\b";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\f':
        out += "\\f";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += "\\u";
        out += hex(c, 4);
        break;
    }
}

void writeString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t runStart = 0;
    std::size_t at = 0;
    const auto flush = [&] {
        out.append(text, runStart, at - runStart);
    };
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++at;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = utf8SequenceLength(text, at); length != 0) {
                at += length;
                continue;
            }
            flush();
            if (const std::optional<char16_t> unit = heldSurrogateAt(text, at)) {
                out += "\\u";
                out += hex(*unit, 4);
                at += 3;
            } else {
                out += "\xEF\xBF\xBD";
                ++at;
            }
            runStart = at;
            continue;
        }
        flush();
        appendEscape(out, c);
        ++at;
        runStart = at;
    }
    flush();
    out.push_back('"');
}

void writeValue(JsonWriter& writer, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        writer.beginObject();
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
            writer.key(key);
            writeValue(writer, member);
        }
        writer.endObject();
        return;
    case Json::value_t::array:
        writer.beginArray();
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            writeValue(writer, element);
        }
        writer.endArray();
        return;
    case Json::value_t::string:
        writer.string(value.get_ref<const Json::string_t&>());
        return;
    case Json::value_t::number_integer:
        writer.integer(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        writer.integer(value.get<std::uint64_t>());
        return;
    default:
        // true, false, null, and floating-point numbers, which the schedules file never holds.
        writer.literal(value.dump());
        return;
    }
}

// Fills `members` from `read`, members in reading order. A key given more than once keeps the
// place of its first appearance and takes the value of its last, as a lookup would find it.
void makeObject(Json::object_t& members, std::vector<std::pair<std::string, Json>>& read) {
    // ordered_map is a vector of its members; its own insertion looks each key up with a scan.
    auto& list = static_cast<std::vector<std::pair<const std::string, Json>>&>(members);
    list.reserve(read.size());
    // Segments, the most common objects, have three members: a scan is cheapest there.
    constexpr std::size_t scanned = 8;
    if (read.size() <= scanned) {
        for (auto& [key, value] : read) {
            const auto same =
                std::find_if(list.begin(), list.end(),
                             [&name = key](const auto& member) { return member.first == name; });
            if (same == list.end()) {
                list.emplace_back(std::move(key), std::move(value));
            } else {
                same->second = std::move(value);
            }
        }
        return;
    }
    // The keys in `read` stay where they are while `firstOf` points into them.
    std::unordered_map<std::string_view, std::size_t> firstOf;
    firstOf.reserve(read.size());
    for (auto& [key, value] : read) {
        const auto [first, added] = firstOf.try_emplace(key, list.size());
        if (added) {
            list.emplace_back(key, std::move(value));
        } else {
            list[first->second].second = std::move(value);
        }
    }
}

} // namespace

std::optional<char16_t> heldSurrogateAt(std::string_view text, std::size_t at) {
    // ED A0 80 to ED BF BF: the generalised UTF-8 form of U+D800 to U+DFFF.
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    if (at >= text.size() || text.size() - at < 3 || byte(at) != 0xED || byte(at + 1) < 0xA0 ||
        byte(at + 1) > 0xBF || (byte(at + 2) & 0xC0) != 0x80) {
        return std::nullopt;
    }
    return static_cast<char16_t>(0xD000 | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F));
}

Result<std::string_view> checkJsonEncoding(std::string_view text) {
    text = withoutByteOrderMark(text);
    if (const std::size_t bad = invalidUtf8Offset(text); bad != none) {
        const TextPosition position = textPosition(text, bad);
        return Error{"line " + std::to_string(position.line) + ", column " +
                     std::to_string(position.column) + ": " +
                     notUtf8(static_cast<unsigned char>(text[bad]))};
    }
    return text;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    return text;
}

Result<nlohmann::ordered_json> parseJsonText(std::string_view text) {
    // A text read to its end is UTF-8 (see JsonReader); one that fails may not be, and then the
    // first byte that is not UTF-8 is the error, wherever it lies.
    JsonReader reader(withoutByteOrderMark(text));
    Json root;
    if (reader.value(root) && reader.end()) {
        return root;
    }
    if (Result<std::string_view> checked = checkJsonEncoding(text); !checked) {
        return checked.error();
    }
    return reader.error();
}

std::optional<std::size_t> jsonValueOffset(std::string_view text,
                                           const std::vector<JsonStep>& path) {
    std::size_t at = 0;
    for (const JsonStep& step : path) {
        JsonReader reader(text, at);
        std::optional<std::size_t> found;
        Json skipped;
        if (step.member.empty()) {
            if (!reader.skip('[') || reader.skip(']')) {
                return std::nullopt;
            }
            for (std::size_t i = 0; i < step.index; ++i) {
                if (!reader.value(skipped) || !reader.skip(',')) {
                    return std::nullopt;
                }
            }
            found = reader.offset();
        } else {
            if (!reader.skip('{') || reader.skip('}')) {
                return std::nullopt;
            }
            do {
                std::string key;
                if (!reader.string(key) || !reader.skip(':')) {
                    return std::nullopt;
                }
                if (key == step.member) {
                    found = reader.offset();
                }
                if (!reader.value(skipped)) {
                    return std::nullopt;
                }
            } while (reader.skip(','));
        }
        if (!found) {
            return std::nullopt;
        }
        at = *found;
    }
    return JsonReader(text, at).offset();
}

std::size_t JsonReader::offset() {
    skipSpace();
    return _at;
}

bool JsonReader::end() {
    skipSpace();
    if (_at < _text.size()) {
        return failExpecting("the end of the text after the JSON value");
    }
    return true;
}

bool JsonReader::value(Json& out) {
    return value(out, 0);
}

bool JsonReader::value(Json& out, int depth) {
    skipSpace();
    if (_at >= _text.size()) {
        return fail(_at, "expected a value, found the end of the text");
    }
    switch (_text[_at]) {
    case '{':
        return object(out, depth + 1);
    case '[':
        return array(out, depth + 1);
    case '"':
        out = Json::string_t();
        return string(out.get_ref<Json::string_t&>());
    case 't':
        out = true;
        return word("true");
    case 'f':
        out = false;
        return word("false");
    case 'n':
        out = nullptr;
        return word("null");
    default:
        if (_text[_at] == '-' || isDigit(_text[_at])) {
            return number(out);
        }
        return failExpecting("a value");
    }
}

bool JsonReader::object(Json& out, int depth) {
    if (depth > jsonMaxDepth) {
        return fail(_at, "arrays and objects are nested more than " + std::to_string(jsonMaxDepth) +
                             " levels deep");
    }
    ++_at;
    // The members are read in order first and made into the object once all are known, so that a
    // key given twice is found by hashing rather than by a scan of the members before it.
    std::vector<std::pair<std::string, Json>> read;
    if (!skip('}')) {
        std::string buffer;
        for (;;) {
            std::string_view name;
            if (!key(name, buffer)) {
                return false;
            }
            read.emplace_back(std::string(name), Json());
            if (!value(read.back().second, depth)) {
                return false;
            }
            if (skip(',')) {
                continue;
            }
            if (skip('}')) {
                break;
            }
            return failExpecting("',' or '}' after an object member");
        }
    }
    out = Json::object();
    makeObject(out.get_ref<Json::object_t&>(), read);
    return true;
}

bool JsonReader::array(Json& out, int depth) {
    if (depth > jsonMaxDepth) {
        return fail(_at, "arrays and objects are nested more than " + std::to_string(jsonMaxDepth) +
                             " levels deep");
    }
    ++_at;
    out = Json::array();
    auto& elements = out.get_ref<Json::array_t&>();
    if (skip(']')) {
        return true;
    }
    for (;;) {
        if (!value(elements.emplace_back(), depth)) {
            return false;
        }
        if (skip(',')) {
            continue;
        }
        if (skip(']')) {
            return true;
        }
        return failExpecting("',' or ']' after an array element");
    }
}

// Each reader of a string steps over its first run of plain ASCII itself, which for most strings
// is all of it; from the first escape or UTF-8 sequence on, the rest goes the slower way, where
// the sequences are checked.

bool JsonReader::string(std::string& out) {
    _at = tokenStart(_text, _at);
    if (_at >= _text.size() || _text[_at] != '"') {
        return failExpecting("a string");
    }
    const std::size_t start = _at + 1;
    _at = plainAsciiEnd(_text, start);
    out.append(_text.data() + start, _at - start);
    if (_at < _text.size() && _text[_at] == '"') {
        ++_at;
        return true;
    }
    return stringRest(&out);
}

bool JsonReader::string(std::string_view& out, std::string& buffer) {
    _at = tokenStart(_text, _at);
    if (_at >= _text.size() || _text[_at] != '"') {
        return failExpecting("a string");
    }
    const std::size_t start = _at + 1;
    if (plainString(_text, _at, out)) {
        return true;
    }
    return stringViewRest(start, out, buffer);
}

bool JsonReader::key(std::string_view& out, std::string& buffer) {
    // The text and the offset are kept in locals while the text is read, and the offset is stored
    // once: a store through `out` could otherwise be taken to change the reader's members.
    const std::string_view text = _text;
    std::size_t at = tokenStart(text, _at);
    if (at >= text.size() || text[at] != '"') {
        _at = at;
        return failExpecting("a member name in double quotes");
    }
    if (const std::size_t start = at + 1; !plainString(text, at, out)) {
        _at = at;
        if (!stringViewRest(start, out, buffer)) {
            return false;
        }
        at = _at;
    }
    if (at >= text.size() || text[at] != ':') {
        at = whiteSpaceEnd(text, at);
        if (at >= text.size() || text[at] != ':') {
            _at = at;
            return failExpecting("':' after the member name");
        }
    }
    ++at;
    // The value mostly follows after one space, which is cheapest to step over here.
    if (at + 1 < text.size() && text.data()[at] == ' ' &&
        static_cast<unsigned char>(text.data()[at + 1]) > ' ') {
        ++at;
    }
    _at = at;
    return true;
}

// string(out, buffer) for the string that begins at `start`, once its first run of plain ASCII
// has ended at the current offset on something other than its closing quote. A string that only
// holds UTF-8 sequences besides is still shown where it lies; one with an escape is decoded.
bool JsonReader::stringViewRest(std::size_t start, std::string_view& out, std::string& buffer) {
    _at = plainRunEnd(_text, _at);
    if (_at < _text.size() && _text[_at] == '"') {
        out = std::string_view(_text.data() + start, _at - start);
        ++_at;
        return true;
    }
    buffer.assign(_text.data() + start, _at - start);
    if (!stringRest(&buffer)) {
        return false;
    }
    out = buffer;
    return true;
}

bool JsonReader::skipString() {
    _at = tokenStart(_text, _at);
    if (_at >= _text.size() || _text[_at] != '"') {
        return failExpecting("a string");
    }
    _at = plainAsciiEnd(_text, _at + 1);
    if (_at < _text.size() && _text[_at] == '"') {
        ++_at;
        return true;
    }
    return stringRest(nullptr);
}

// The rest of a string whose opening quote has been read, appended to `out`, or only checked when
// there is no `out`. Runs of plain characters go at once, their UTF-8 checked on the way; only
// escapes are taken one by one.
bool JsonReader::stringRest(std::string* out) {
    for (;;) {
        const std::size_t runStart = _at;
        _at = plainRunEnd(_text, _at);
        if (out) {
            out->append(_text.data() + runStart, _at - runStart);
        }
        if (_at >= _text.size()) {
            return fail(_at, "the text ends inside a string");
        }
        const auto c = static_cast<unsigned char>(_text[_at]);
        if (c == '"') {
            ++_at;
            return true;
        }
        if (c >= 0x80) {
            return fail(_at, notUtf8(c));
        }
        if (c != '\\') {
            return fail(_at, "a control character (" + here() +
                                 ") must be written as an escape inside a string");
        }
        if (!escape(out)) {
            return false;
        }
    }
}

bool JsonReader::escape(std::string* out) {
    if (_at + 1 >= _text.size()) {
        return fail(_at + 1, "the text ends inside a string");
    }
    const char kind = _text[_at + 1];
    char plain = 0;
    switch (kind) {
    case '"':
    case '\\':
    case '/':
        plain = kind;
        break;
    case 'b':
        plain = '\b';
        break;
    case 'f':
        plain = '\f';
        break;
    case 'n':
        plain = '\n';
        break;
    case 'r':
        plain = '\r';
        break;
    case 't':
        plain = '\t';
        break;
    case 'u':
        return unicodeEscape(out);
    default:
        ++_at;
        return fail(_at, "invalid escape: a backslash cannot be followed by " + here());
    }
    if (out) {
        out->push_back(plain);
    }
    _at += 2;
    return true;
}

// \uXXXX. A high surrogate directly followed by an escaped low surrogate is one code point; any
// other surrogate half is kept on its own.
bool JsonReader::unicodeEscape(std::string* out) {
    const std::optional<std::uint32_t> unit = hexQuad(_at + 2);
    if (!unit) {
        return fail(_at, "\\u must be followed by four hexadecimal digits");
    }
    _at += 6;
    std::uint32_t codePoint = *unit;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && _at + 1 < _text.size() &&
        _text[_at] == '\\' && _text[_at + 1] == 'u') {
        const std::optional<std::uint32_t> low = hexQuad(_at + 2);
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
            _at += 6;
        }
    }
    if (out) {
        appendUtf8(*out, codePoint);
    }
    return true;
}

std::optional<std::uint32_t> JsonReader::hexQuad(std::size_t at) const {
    if (_text.size() < 4 || at > _text.size() - 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexValue(_text[at + i]);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<JsonReader::NumberToken> JsonReader::numberToken() {
    skipSpace();
    NumberToken token{_at, false, true, false};
    if (_at < _text.size() && _text[_at] == '-') {
        token.negative = true;
        ++_at;
    }
    if (_at >= _text.size() || !isDigit(_text[_at])) {
        failExpecting(token.negative ? "a digit after '-'" : "a number");
        return std::nullopt;
    }
    if (_text[_at] == '0') {
        ++_at;
        if (_at < _text.size() && isDigit(_text[_at])) {
            fail(_at, "a number cannot have a leading zero");
            return std::nullopt;
        }
    } else {
        skipDigits();
    }
    if (_at < _text.size() && _text[_at] == '.') {
        token.integral = false;
        ++_at;
        if (_at >= _text.size() || !isDigit(_text[_at])) {
            failExpecting("a digit after the decimal point");
            return std::nullopt;
        }
        skipDigits();
    }
    if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
        token.integral = false;
        ++_at;
        if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-')) {
            token.negativeExponent = _text[_at] == '-';
            ++_at;
        }
        if (_at >= _text.size() || !isDigit(_text[_at])) {
            failExpecting("a digit in the exponent");
            return std::nullopt;
        }
        skipDigits();
    }
    return token;
}

std::optional<std::int64_t> JsonReader::integer() {
    skipSpace();
    if (const std::optional<ShortInteger> number = readShortInteger(_text, _at)) {
        return number->value();
    }
    return exactInteger();
}

// integer() for any number that readShortInteger does not read.
std::optional<std::int64_t> JsonReader::exactInteger() {
    const std::optional<NumberToken> token = numberToken();
    if (!token || !token->integral) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    if (std::from_chars(_text.data() + token->start, _text.data() + _at, value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

bool JsonReader::number(Json& out) {
    // Held as the exact path below holds them: negative integers (-0 too) as number_integer.
    if (const std::optional<ShortInteger> number = readShortInteger(_text, _at)) {
        if (number->negative) {
            out = number->value();
        } else {
            out = number->magnitude;
        }
        return true;
    }
    const std::optional<NumberToken> token = numberToken();
    if (!token) {
        return false;
    }
    const char* first = _text.data() + token->start;
    const char* last = _text.data() + _at;
    if (token->integral) {
        if (token->negative) {
            std::int64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc()) {
                out = value;
                return true;
            }
        } else {
            std::uint64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc()) {
                out = value;
                return true;
            }
        }
    }
    double value = 0;
    if (std::from_chars(first, last, value).ec != std::errc()) {
        // Out of the range of a double: only its sign and whether it is tiny or huge are kept,
        // which is all an ignored member or an error text needs.
        const bool hasExponent =
            std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; }) != last;
        const bool tiny =
            hasExponent ? token->negativeExponent : first[token->negative ? 1 : 0] == '0';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (token->negative) {
            value = -value;
        }
    }
    out = value;
    return true;
}

void JsonReader::skipDigits() {
    while (_at < _text.size() && isDigit(_text[_at])) {
        ++_at;
    }
}

bool JsonReader::word(std::string_view spelling) {
    skipSpace();
    if (_text.substr(_at, spelling.size()) != spelling) {
        return failExpecting("a value");
    }
    _at += spelling.size();
    return true;
}

void JsonReader::skipWhiteSpace() {
    _at = whiteSpaceEnd(_text, _at);
}

// The character at the current offset, as an error text shows it.
std::string JsonReader::here() const {
    if (_at >= _text.size()) {
        return "the end of the text";
    }
    const auto lead = static_cast<unsigned char>(_text[_at]);
    if (lead < 0x20 || lead == 0x7F) {
        return "U+" + upperHex(lead, 4);
    }
    if (lead == '\'') {
        return "\"'\"";
    }
    // A word such as True or NaN is shown whole.
    std::size_t length = std::max<std::size_t>(utf8SequenceLength(_text, _at), 1);
    if (isLetter(static_cast<char>(lead))) {
        while (_at + length < _text.size() &&
               (isLetter(_text[_at + length]) || isDigit(_text[_at + length]))) {
            ++length;
        }
    }
    return "'" + std::string(_text.substr(_at, length)) + "'";
}

bool JsonReader::failExpecting(std::string_view expected) {
    return fail(_at, "expected " + std::string(expected) + ", found " + here());
}

bool JsonReader::fail(std::size_t at, std::string message) {
    _errorAt = std::min(at, _text.size());
    _error = std::move(message);
    return false;
}

Error JsonReader::error() const {
    const TextPosition position = textPosition(_text, _errorAt);
    return Error{"line " + std::to_string(position.line) + ", column " +
                 std::to_string(position.column) + ": " + _error};
}

std::string writeJsonText(const nlohmann::ordered_json& value) {
    JsonWriter writer;
    writeValue(writer, value);
    return writer.take();
}

void JsonWriter::beginObject() {
    beginValue();
    _text.push_back('{');
    _open.push_back(false);
}

void JsonWriter::endObject() {
    endContainer('}');
}

void JsonWriter::beginArray() {
    beginValue();
    _text.push_back('[');
    _open.push_back(false);
}

void JsonWriter::endArray() {
    endContainer(']');
}

void JsonWriter::key(std::string_view name) {
    beginValue();
    writeString(_text, name);
    _text += ": ";
    _afterKey = true;
}

void JsonWriter::string(std::string_view value) {
    beginValue();
    writeString(_text, value);
}

void JsonWriter::integer(std::int64_t value) {
    beginValue();
    char digits[24];
    _text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void JsonWriter::integer(std::uint64_t value) {
    beginValue();
    char digits[24];
    _text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void JsonWriter::literal(std::string_view text) {
    beginValue();
    _text += text;
}

// A value or a key inside a container starts a new line, after a comma unless it is the first.
void JsonWriter::beginValue() {
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (_open.empty()) {
        return;
    }
    _text += _open.back() ? ",\n" : "\n";
    _open.back() = true;
    _text.append(_open.size() * indentWidth, ' ');
}

void JsonWriter::endContainer(char close) {
    const bool hadMembers = _open.back();
    _open.pop_back();
    if (hadMembers) {
        _text.push_back('\n');
        _text.append(_open.size() * indentWidth, ' ');
    }
    _text.push_back(close);
}

TextPosition textPosition(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t lastBreak = before.rfind('\n');
    const std::string_view lineText = lastBreak == none ? before : before.substr(lastBreak + 1);
    const auto characters =
        static_cast<std::size_t>(std::count_if(lineText.begin(), lineText.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return {line, characters + 1};
}
