/*
 * Converts text between UTF-8 and single Windows-1252 bytes, one character at a time. Both
 * directions share the kHigh table: a byte indexes it directly, while a code point is searched for
 * in it. Input that has no byte does not stop the conversion but is replaced, counted and located
 * in the result.
 */
#include "app/cp1252.h"

#include <array>
#include <cstdint>

#include "app/utf8.h"

namespace ardevo::cp1252 {
namespace {

// 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Returns -1 when no byte exists. U+20AC is entry 0 and gives 0x80, while U+0080 is not in the
// table and gives -1.
int FromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

}  // namespace

char32_t ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

Encoded FromUtf8(std::string_view utf8) {
    Encoded result;
    result.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        std::size_t len = utf8::Decode(utf8, pos, cp);
        const int byte = len == 0 ? -1 : FromCodePoint(cp);
        if (byte < 0) {
            // Only the first failure sets the offset; later ones just raise the count.
            if (result.unmappable++ == 0) {
                result.firstUnmappable = pos;
            }
            result.bytes += '?';
            // An undecodable byte is skipped alone, so that decoding resumes at the next byte and
            // the loop always advances.
            pos += len == 0 ? 1 : len;
            continue;
        }
        result.bytes += static_cast<char>(byte);
        pos += len;
    }
    return result;
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        utf8::Append(out, ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace ardevo::cp1252
