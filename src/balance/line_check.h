#pragma once
// The rules a person's header line must meet before it may go to a balance, kept in one place
// so that every front end refuses the same lines for the same reasons.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ardevo {

enum class LineFault {
    None,
    NotWindows1252,         // `at`: byte offset in the UTF-8 input
    Nul,                    // no balance takes one
    TooLong,                // longer than the model's limit
    OutsidePrintableAscii,  // `at`: place in `bytes`; sent only when a person says so
};

struct CheckedLine {
    std::string bytes;  // Windows-1252
    LineFault fault = LineFault::None;
    std::size_t at = std::string::npos;
};

// Encodes `utf8` and names its first fault, in the order above. A `maxLength` of 0 or less
// sets no limit. Windows-1252 holds one byte a character, so the bytes count what shows.
CheckedLine CheckHeaderLine(std::string_view utf8, std::int32_t maxLength);

// The character that starts at byte `at` of `utf8`, quoted, with its code point, as a message
// about a line's rules names it: "'Ω' (U+03A9)". Empty when `at` is past the end.
std::string NamedCharacter(std::string_view utf8, std::size_t at);

}  // namespace ardevo
