#pragma once
// ASCII letter case, for names and keywords that are ASCII whatever the locale says: model
// names, option words, column names. Any other byte stays as it is, as in every ANSI page.

namespace ardevo::ascii {

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace ardevo::ascii
