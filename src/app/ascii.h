#pragma once
// ASCII letter case and blanks, for names and keywords that are ASCII whatever the locale
// says: model names, option words, column names, settings. Any other byte stays as it is, as
// in every ANSI page.

#include <string_view>

namespace ardevo::ascii {

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit, of a byte or of a wider character; -1 for anything else.
constexpr int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return int(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return int(c - U'a') + 10;
    }
    if (c >= U'A' && c <= U'F') {
        return int(c - U'A') + 10;
    }
    return -1;
}

// `s` without the `blanks` it begins or ends with.
constexpr std::string_view Trim(std::string_view s, std::string_view blanks = " \t") {
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace ardevo::ascii
