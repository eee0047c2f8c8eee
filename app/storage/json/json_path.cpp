/*
 * Locates a value by walking the raw text with a JsonReader, one path step at a time, and turns
 * byte offsets into the line and column that errors carry.
 */
#include "storage/json/json_path.h"

#include <algorithm>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "storage/json/json_reader.h"

std::optional<std::size_t> jsonValueOffset(std::string_view text, const ValuePath& path) {
    std::size_t at = 0;
    for (const ValueStep& step : path) {
        JsonReader reader(text, at);
        std::optional<std::size_t> found;
        nlohmann::ordered_json skipped;
        if (const std::size_t* index = std::get_if<std::size_t>(&step)) {
            if (!reader.skip('[') || reader.skip(']')) {
                return std::nullopt;
            }
            // Index 2 reads past two elements and their commas; a missing comma means the array is
            // too short.
            for (std::size_t i = 0; i < *index; ++i) {
                if (!reader.value(skipped) || !reader.skip(',')) {
                    return std::nullopt;
                }
            }
            found = reader.offset();
        } else {
            if (!reader.skip('{') || reader.skip('}')) {
                return std::nullopt;
            }
            std::string buffer;
            do {
                std::string_view key;
                if (!reader.key(key, buffer)) {
                    return std::nullopt;
                }
                // The scan goes on after a match, so a repeated key leaves the offset of its last
                // value.
                if (key == std::get<std::string>(step)) {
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
    // For an empty path this steps over white space before the top-level value.
    return JsonReader(text, at).offset();
}

TextPosition textPosition(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t lastBreak = before.rfind('\n');
    const std::string_view lineText =
        lastBreak == std::string_view::npos ? before : before.substr(lastBreak + 1);
    const auto characters =
        static_cast<std::size_t>(std::count_if(lineText.begin(), lineText.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return {line, characters + 1};
}
