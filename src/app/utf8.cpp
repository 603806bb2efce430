/*
 * Converts between UTF-8 bytes and code points one character at a time and keeps no state: Decode
 * does all the validation, SequenceLength reuses it for the length alone, and Append encodes the
 * other way.
 */
#include "app/utf8.h"

namespace ardevo::utf8 {

// `pos` must lie inside `s`, since the lead byte is read before any length check. When 0 is
// returned, `cp` may hold a partial value.
std::size_t Decode(std::string_view s, std::size_t pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (!IsContinuation(static_cast<char>(b))) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` exposes overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence starts
    // at, and is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

std::size_t SequenceLength(std::string_view s, std::size_t pos) {
    char32_t ignored = 0;
    return Decode(s, pos, ignored);
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC splits into 0x2, 0x02 and 0x2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace ardevo::utf8
