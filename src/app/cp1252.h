#pragma once
// The one codec between people's text (UTF-8) and the balance's bytes (Windows-1252).
// The window and the command line convert through it, and nothing else does.

#include <cstddef>
#include <string>
#include <string_view>

namespace ardevo::cp1252 {

struct Encoded {
    std::string bytes;           // Windows-1252; '?' stands where a character could not be held
    std::size_t unmappable = 0;  // characters Windows-1252 cannot hold, or invalid UTF-8 sequences
    std::size_t firstUnmappable = std::string_view::npos;  // byte offset in the input
    bool complete() const { return unmappable == 0; }
};

// UTF-8 to Windows-1252. Every character maps to exactly one byte, so a line keeps its length.
Encoded FromUtf8(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 controls of the same value, as Windows itself decodes them, so that
// every byte string survives a round trip.
std::string ToUtf8(std::string_view bytes);

// The Unicode code point of one Windows-1252 byte.
char32_t ToCodePoint(unsigned char byte);

}  // namespace ardevo::cp1252
