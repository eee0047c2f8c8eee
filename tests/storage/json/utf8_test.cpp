#include "storage/json/utf8.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// The one decoding of the held form, shared by the writer and the repository's title comparison;
// the repository calls it at every byte of a title, well-formed UTF-8 included.
TEST(HeldSurrogateTest, DecodesTheThreeByteFormAndNothingElse) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t at;
        std::optional<char16_t> unit;
    };
    const Case cases[] = {
        {"lowest high half", "\xED\xA0\x80", 0, u'\xD800'},
        {"highest low half", "\xED\xBF\xBF", 0, u'\xDFFF'},
        {"after other text", "ab\xED\xB0\x80", 2, u'\xDC00'},
        {"U+D7FF is plain UTF-8", "\xED\x9F\xBF", 0, std::nullopt},
        {"cut short", "\xED\xA0", 0, std::nullopt},
        {"third byte not a continuation", "\xED\xA0\x41", 0, std::nullopt},
        {"second byte not a continuation", "\xED\xC0\x80", 0, std::nullopt},
        {"other lead byte", "\xEE\xA0\x80", 0, std::nullopt},
        {"at the end", "\xED\xA0\x80", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heldSurrogateAt(c.text, c.at), c.unit) << c.name;
    }
}

} // namespace
