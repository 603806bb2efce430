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

// `s` without the `blanks` it begins or ends with.
constexpr std::string_view Trim(std::string_view s, std::string_view blanks = " \t") {
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace ardevo::ascii
