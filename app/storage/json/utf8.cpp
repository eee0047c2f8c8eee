#include "storage/json/utf8.h"

namespace {

// The offset of the first byte from `at` on that is not ASCII, or the size of the text.
std::size_t nonAsciiOffset(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    // Most of a schedules file is ASCII: four words at a time while all of them are, then the
    // word that holds the first byte that is not.
    constexpr std::size_t blockSize = 4 * word::size;
    while (text.size() - at >= blockSize) {
        const std::uint64_t block = word::load(data + at) | word::load(data + at + word::size) |
                                    word::load(data + at + 2 * word::size) |
                                    word::load(data + at + 3 * word::size);
        if ((block & word::highBits) != 0) {
            break;
        }
        at += blockSize;
    }
    while (text.size() - at >= word::size) {
        if (const std::uint64_t high = word::load(data + at) & word::highBits; high != 0) {
            return at + word::firstMarked(high);
        }
        at += word::size;
    }
    while (at < text.size() && static_cast<unsigned char>(data[at]) < 0x80) {
        ++at;
    }
    return at;
}

} // namespace

std::size_t invalidUtf8Offset(std::string_view text) {
    std::size_t at = nonAsciiOffset(text, 0);
    while (at < text.size()) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            return at;
        }
        at = nonAsciiOffset(text, at + length);
    }
    return std::string_view::npos;
}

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
