#pragma once
// UTF-8 one character at a time, for the codec and for the formats that must stay valid.

#include <cstddef>
#include <string>
#include <string_view>

namespace ardevo::utf8 {

// Decodes the sequence at `pos` into `cp`; returns its length, or 0 when it is not valid UTF-8
// (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Decode(std::string_view s, std::size_t pos, char32_t& cp);

// Length of the valid sequence at `pos`, or 0.
std::size_t SequenceLength(std::string_view s, std::size_t pos);

// Appends the code point as UTF-8 (below U+10000, which is all Windows-1252 needs, and above).
void Append(std::string& out, char32_t cp);

// Whether `byte` continues a character (10xxxxxx) rather than beginning one.
constexpr bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace ardevo::utf8
