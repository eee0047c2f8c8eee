#include "storage/json/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/json/json_path.h"
#include "storage/json/utf8.h"

namespace {

using Json = nlohmann::ordered_json;

// `value` in `digits` upper-case hexadecimal digits, as error texts name bytes and characters.
std::string upperHex(std::uint32_t value, int digits) {
    static constexpr char digitChars[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digitChars[value & 0xF];
        value >>= 4;
    }
    return text;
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

// Where the next token begins: `at`, or the end of the white space there. JsonReader::_skipSpace()
// does the same; the readers that run most often call this instead, which has the loop inlined.
inline std::size_t tokenStart(std::string_view text, std::size_t at) {
    if (at < text.size() && static_cast<unsigned char>(text.data()[at]) > ' ') {
        return at;
    }
    return whiteSpaceEnd(text, at);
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

Result<std::string_view> checkJsonEncoding(std::string_view text) {
    text = withoutByteOrderMark(text);
    if (const std::size_t bad = invalidUtf8Offset(text); bad != std::string_view::npos) {
        Error error{notUtf8(static_cast<unsigned char>(text[bad]))};
        error.place(textPosition(text, bad));
        return error;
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

std::size_t JsonReader::offset() {
    _skipSpace();
    return _at;
}

bool JsonReader::end() {
    _skipSpace();
    if (_at < _text.size()) {
        return _failExpecting("the end of the text after the JSON value");
    }
    return true;
}

bool JsonReader::value(Json& out) {
    return _value(out, 0);
}

bool JsonReader::_value(Json& out, int depth) {
    _skipSpace();
    if (_at >= _text.size()) {
        return _fail(_at, "expected a value, found the end of the text");
    }
    switch (_text[_at]) {
    case '{':
        return _object(out, depth + 1);
    case '[':
        return _array(out, depth + 1);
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
            return _number(out);
        }
        return _failExpecting("a value");
    }
}

bool JsonReader::_object(Json& out, int depth) {
    if (depth > jsonMaxDepth) {
        return _fail(_at, "arrays and objects are nested more than " +
                              std::to_string(jsonMaxDepth) + " levels deep");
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
            if (!_value(read.back().second, depth)) {
                return false;
            }
            if (skip(',')) {
                continue;
            }
            if (skip('}')) {
                break;
            }
            return _failExpecting("',' or '}' after an object member");
        }
    }
    out = Json::object();
    makeObject(out.get_ref<Json::object_t&>(), read);
    return true;
}

bool JsonReader::_array(Json& out, int depth) {
    if (depth > jsonMaxDepth) {
        return _fail(_at, "arrays and objects are nested more than " +
                              std::to_string(jsonMaxDepth) + " levels deep");
    }
    ++_at;
    out = Json::array();
    auto& elements = out.get_ref<Json::array_t&>();
    if (skip(']')) {
        return true;
    }
    for (;;) {
        if (!_value(elements.emplace_back(), depth)) {
            return false;
        }
        if (skip(',')) {
            continue;
        }
        if (skip(']')) {
            return true;
        }
        return _failExpecting("',' or ']' after an array element");
    }
}

// Each reader of a string steps over its first run of plain ASCII itself, which for most strings
// is all of it; from the first escape or UTF-8 sequence on, the rest goes the slower way, where
// the sequences are checked.

bool JsonReader::string(std::string& out) {
    _at = tokenStart(_text, _at);
    if (_at >= _text.size() || _text[_at] != '"') {
        return _failExpecting("a string");
    }
    const std::size_t start = _at + 1;
    _at = plainAsciiEnd(_text, start);
    out.append(_text.data() + start, _at - start);
    if (_at < _text.size() && _text[_at] == '"') {
        ++_at;
        return true;
    }
    return _stringRest(&out);
}

bool JsonReader::string(std::string_view& out, std::string& buffer) {
    _at = tokenStart(_text, _at);
    if (_at >= _text.size() || _text[_at] != '"') {
        return _failExpecting("a string");
    }
    const std::size_t start = _at + 1;
    if (plainString(_text, _at, out)) {
        return true;
    }
    return _stringViewRest(start, out, buffer);
}

bool JsonReader::key(std::string_view& out, std::string& buffer) {
    // The text and the offset are kept in locals while the text is read, and the offset is stored
    // once: a store through `out` could otherwise be taken to change the reader's members.
    const std::string_view text = _text;
    std::size_t at = tokenStart(text, _at);
    if (at >= text.size() || text[at] != '"') {
        _at = at;
        return _failExpecting("a member name in double quotes");
    }
    if (const std::size_t start = at + 1; !plainString(text, at, out)) {
        _at = at;
        if (!_stringViewRest(start, out, buffer)) {
            return false;
        }
        at = _at;
    }
    if (at >= text.size() || text[at] != ':') {
        at = whiteSpaceEnd(text, at);
        if (at >= text.size() || text[at] != ':') {
            _at = at;
            return _failExpecting("':' after the member name");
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
bool JsonReader::_stringViewRest(std::size_t start, std::string_view& out, std::string& buffer) {
    _at = plainRunEnd(_text, _at);
    if (_at < _text.size() && _text[_at] == '"') {
        out = std::string_view(_text.data() + start, _at - start);
        ++_at;
        return true;
    }
    buffer.assign(_text.data() + start, _at - start);
    if (!_stringRest(&buffer)) {
        return false;
    }
    out = buffer;
    return true;
}

bool JsonReader::skipString() {
    _at = tokenStart(_text, _at);
    if (_at >= _text.size() || _text[_at] != '"') {
        return _failExpecting("a string");
    }
    _at = plainAsciiEnd(_text, _at + 1);
    if (_at < _text.size() && _text[_at] == '"') {
        ++_at;
        return true;
    }
    return _stringRest(nullptr);
}

// The rest of a string whose opening quote has been read, appended to `out`, or only checked when
// there is no `out`. Runs of plain characters go at once, their UTF-8 checked on the way; only
// escapes are taken one by one.
bool JsonReader::_stringRest(std::string* out) {
    for (;;) {
        const std::size_t runStart = _at;
        _at = plainRunEnd(_text, _at);
        if (out) {
            out->append(_text.data() + runStart, _at - runStart);
        }
        if (_at >= _text.size()) {
            return _fail(_at, "the text ends inside a string");
        }
        const auto c = static_cast<unsigned char>(_text[_at]);
        if (c == '"') {
            ++_at;
            return true;
        }
        if (c >= 0x80) {
            return _fail(_at, notUtf8(c));
        }
        if (c != '\\') {
            return _fail(_at, "a control character (" + _here() +
                                  ") must be written as an escape inside a string");
        }
        if (!_escape(out)) {
            return false;
        }
    }
}

bool JsonReader::_escape(std::string* out) {
    if (_at + 1 >= _text.size()) {
        return _fail(_at + 1, "the text ends inside a string");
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
        return _unicodeEscape(out);
    default:
        ++_at;
        return _fail(_at, "invalid escape: a backslash cannot be followed by " + _here());
    }
    if (out) {
        out->push_back(plain);
    }
    _at += 2;
    return true;
}

// \uXXXX. A high surrogate directly followed by an escaped low surrogate is one code point; any
// other surrogate half is kept on its own.
bool JsonReader::_unicodeEscape(std::string* out) {
    const std::optional<std::uint32_t> unit = _hexQuad(_at + 2);
    if (!unit) {
        return _fail(_at, "\\u must be followed by four hexadecimal digits");
    }
    _at += 6;
    std::uint32_t codePoint = *unit;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && _at + 1 < _text.size() &&
        _text[_at] == '\\' && _text[_at + 1] == 'u') {
        const std::optional<std::uint32_t> low = _hexQuad(_at + 2);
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

std::optional<std::uint32_t> JsonReader::_hexQuad(std::size_t at) const {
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

std::optional<JsonReader::NumberToken> JsonReader::_numberToken() {
    _skipSpace();
    NumberToken token{_at, false, true, false};
    if (_at < _text.size() && _text[_at] == '-') {
        token.negative = true;
        ++_at;
    }
    if (_at >= _text.size() || !isDigit(_text[_at])) {
        _failExpecting(token.negative ? "a digit after '-'" : "a number");
        return std::nullopt;
    }
    if (_text[_at] == '0') {
        ++_at;
        if (_at < _text.size() && isDigit(_text[_at])) {
            _fail(_at, "a number cannot have a leading zero");
            return std::nullopt;
        }
    } else {
        _skipDigits();
    }
    if (_at < _text.size() && _text[_at] == '.') {
        token.integral = false;
        ++_at;
        if (_at >= _text.size() || !isDigit(_text[_at])) {
            _failExpecting("a digit after the decimal point");
            return std::nullopt;
        }
        _skipDigits();
    }
    if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
        token.integral = false;
        ++_at;
        if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-')) {
            token.negativeExponent = _text[_at] == '-';
            ++_at;
        }
        if (_at >= _text.size() || !isDigit(_text[_at])) {
            _failExpecting("a digit in the exponent");
            return std::nullopt;
        }
        _skipDigits();
    }
    return token;
}

std::optional<std::int64_t> JsonReader::integer() {
    _skipSpace();
    if (const std::optional<ShortInteger> number = readShortInteger(_text, _at)) {
        return number->value();
    }
    return _exactInteger();
}

// integer() for any number that readShortInteger does not read.
std::optional<std::int64_t> JsonReader::_exactInteger() {
    const std::optional<NumberToken> token = _numberToken();
    if (!token || !token->integral) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    if (std::from_chars(_text.data() + token->start, _text.data() + _at, value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

bool JsonReader::_number(Json& out) {
    // Held as the exact path below holds them: negative integers (-0 too) as number_integer.
    if (const std::optional<ShortInteger> number = readShortInteger(_text, _at)) {
        if (number->negative) {
            out = number->value();
        } else {
            out = number->magnitude;
        }
        return true;
    }
    const std::optional<NumberToken> token = _numberToken();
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

void JsonReader::_skipDigits() {
    while (_at < _text.size() && isDigit(_text[_at])) {
        ++_at;
    }
}

bool JsonReader::word(std::string_view spelling) {
    _skipSpace();
    if (_text.substr(_at, spelling.size()) != spelling) {
        return _failExpecting("a value");
    }
    _at += spelling.size();
    return true;
}

void JsonReader::_skipWhiteSpace() {
    _at = whiteSpaceEnd(_text, _at);
}

// The character at the current offset, as an error text shows it.
std::string JsonReader::_here() const {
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

bool JsonReader::_failExpecting(std::string_view expected) {
    return _fail(_at, "expected " + std::string(expected) + ", found " + _here());
}

bool JsonReader::_fail(std::size_t at, std::string message) {
    _errorAt = std::min(at, _text.size());
    _error = std::move(message);
    return false;
}

Error JsonReader::error() const {
    Error error{_error};
    error.place(textPosition(_text, _errorAt));
    return error;
}
