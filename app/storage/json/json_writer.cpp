#include "storage/json/json_writer.h"

#include <charconv>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "storage/json/utf8.h"

namespace {

using Json = nlohmann::ordered_json;

// Spaces per level of nesting.
constexpr std::size_t indentWidth = 4;

// `value` in `digits` lower-case hexadecimal digits, as \u escapes are written.
std::string hex(std::uint32_t value, int digits) {
    static constexpr char digitChars[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digitChars[value & 0xF];
        value >>= 4;
    }
    return text;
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

} // namespace

std::string writeJsonText(const nlohmann::ordered_json& value) {
    JsonWriter writer;
    writeValue(writer, value);
    return writer.take();
}

void JsonWriter::beginObject() {
    _beginValue();
    _text.push_back('{');
    _open.push_back(false);
}

void JsonWriter::endObject() {
    _endContainer('}');
}

void JsonWriter::beginArray() {
    _beginValue();
    _text.push_back('[');
    _open.push_back(false);
}

void JsonWriter::endArray() {
    _endContainer(']');
}

void JsonWriter::key(std::string_view name) {
    _beginValue();
    writeString(_text, name);
    _text += ": ";
    _afterKey = true;
}

void JsonWriter::string(std::string_view value) {
    _beginValue();
    writeString(_text, value);
}

void JsonWriter::integer(std::int64_t value) {
    _beginValue();
    char digits[24];
    _text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void JsonWriter::integer(std::uint64_t value) {
    _beginValue();
    char digits[24];
    _text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void JsonWriter::literal(std::string_view text) {
    _beginValue();
    _text += text;
}

// A value or a key inside a container starts a new line, after a comma unless it is the first.
void JsonWriter::_beginValue() {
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

void JsonWriter::_endContainer(char close) {
    const bool hadMembers = _open.back();
    _open.pop_back();
    if (hadMembers) {
        _text.push_back('\n');
        _text.append(_open.size() * indentWidth, ' ');
    }
    _text.push_back(close);
}
