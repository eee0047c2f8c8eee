#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/result.h"

// JSON text read into nlohmann's ordered_json, for the schedules file. Strings are held as UTF-8,
// lone surrogate halves in their three-byte form (see utf8.h).

// The deepest nesting of arrays and objects that the reader accepts.
inline constexpr int jsonMaxDepth = 512;

// Decodes any JSON text (RFC 8259) whose bytes are valid UTF-8; a byte-order mark at the start is
// skipped. Where an object holds a key twice, the later value counts. Integers written without
// fraction or exponent are held as number_integer when negative and number_unsigned otherwise,
// as nlohmann's own reader holds them; those too large for 64 bits, and every number written with
// a fraction or an exponent, are held as number_float. Fails with "line L, column C: what is
// wrong"; the column counts characters from 1.
Result<nlohmann::ordered_json> parseJsonText(std::string_view text);

// The text that a reader reads: `text` without a byte-order mark, once its bytes are known to be
// valid UTF-8. Fails like parseJsonText at the first byte that is not.
Result<std::string_view> checkJsonEncoding(std::string_view text);

// `text` without the byte-order mark it may begin with, as checkJsonEncoding gives it back.
std::string_view withoutByteOrderMark(std::string_view text);

// Reads JSON text one piece at a time, for readers that know what to expect; parseJsonText is
// made of it. Every read that returns false (or no value) has recorded why, and error() tells it.
//
// The reader checks the UTF-8 of every string it reads, and every other byte it accepts is ASCII,
// so a text that it reads to the end without a failure is valid UTF-8 and needs no check of its
// own. Its errors are those of parseJsonText only for a text that checkJsonEncoding accepts: for
// any other, the error to tell is the one checkJsonEncoding gives, as parseJsonText does.
class JsonReader final {
public:
    // Reads `text` from the byte at `from` on.
    explicit JsonReader(std::string_view text, std::size_t from = 0)
        : _text(text)
        , _at(from) {}

    // Where the next value begins: the offset after white space.
    std::size_t offset();

    // The next character after white space, or '\0' at the end of the text.
    char peek() {
        _skipSpace();
        return _at < _text.size() ? _text[_at] : '\0';
    }
    // Skips white space, and `c` if it comes next.
    bool skip(char c) {
        _skipSpace();
        if (_at < _text.size() && _text[_at] == c) {
            ++_at;
            return true;
        }
        return false;
    }
    // Skips white space; fails unless the text ends there.
    bool end();
    // Any value, nested at most jsonMaxDepth deep.
    bool value(nlohmann::ordered_json& out);
    // A string, after white space, appended to `out`.
    bool string(std::string& out);
    // A string, after white space, for a reader that only looks at it: `out` shows it in the text
    // itself when it holds no escape, and in `buffer`, decoded, when it does.
    bool string(std::string_view& out, std::string& buffer);
    // A string, after white space, checked as string() checks it and then dropped.
    bool skipString();
    // The name of an object's member and the colon after it, each after white space, with the name
    // given as string(out, buffer) gives a string. Fails as value() fails at a member name that is
    // not in double quotes or has no colon after it.
    bool key(std::string_view& out, std::string& buffer);
    // A number written without fraction or exponent that fits in 64 signed bits. Fails, with no
    // error recorded, for any other number that is well formed.
    std::optional<std::int64_t> integer();
    // The word `spelling`, such as null, after white space.
    bool word(std::string_view spelling);

    Error error() const;

private:
    bool _value(nlohmann::ordered_json& out, int depth);
    bool _object(nlohmann::ordered_json& out, int depth);
    bool _array(nlohmann::ordered_json& out, int depth);
    bool _stringViewRest(std::size_t start, std::string_view& out, std::string& buffer);
    bool _stringRest(std::string* out);
    bool _escape(std::string* out);
    bool _unicodeEscape(std::string* out);
    std::optional<std::uint32_t> _hexQuad(std::size_t at) const;
    // Scans a number; its text is [start, _at).
    struct NumberToken {
        std::size_t start;
        bool negative;
        bool integral;
        bool negativeExponent;
    };
    std::optional<NumberToken> _numberToken();
    std::optional<std::int64_t> _exactInteger();
    bool _number(nlohmann::ordered_json& out);
    void _skipDigits();
    // Most tokens follow the one before directly: the test for that is made where the reader is
    // used, and only what may be white space goes further.
    void _skipSpace() {
        if (_at >= _text.size() || static_cast<unsigned char>(_text[_at]) <= ' ') {
            _skipWhiteSpace();
        }
    }
    void _skipWhiteSpace();
    std::string _here() const;
    bool _fail(std::size_t at, std::string message);
    // Fails at the current offset: "expected `expected`, found" what is there.
    bool _failExpecting(std::string_view expected);

    std::string_view _text;
    std::size_t _at = 0;
    std::size_t _errorAt = 0;
    std::string _error;
};
