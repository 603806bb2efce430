#pragma once
// The pieces of reading the settings file that the reader and the writer's tests share.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/ini/ini_file.h"

namespace ardevo::settings::ini {

struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
    long equals = -1;  // offset in the data of the first '=' outside quotes, or -1
};

// Splits the file into logical lines as QSettings does: blank lines and ';' comments skipped,
// a quoted text and a backslash before the line's end carry the line on, a ';' outside quotes
// ends it.
class LineScanner {
public:
    explicit LineScanner(std::string_view data) : m_data(data) {}
    bool Next(Line& line);
    std::size_t Position() const { return m_pos; }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

// The value right of '=': quotes, escapes, an unquoted comma making a list, '@' forms.
Value ValueFromText(std::string_view raw);
// What one string stands for once unescaped ("@ByteArray(..)", "@@x", ...).
Value ValueFromString(const std::u16string& s);

std::u16string UnescapedKey(std::string_view raw);

}  // namespace ardevo::settings::ini
