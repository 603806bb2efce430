/*
 * Finds the logical lines of a settings text, one per call, and notes where the key ends. `Next`
 * resumes at the stored position and leaves it on the character that ended the line, so the
 * following call skips a line break as blank or sees a ';' as the start of a comment.
 */
#include "settings/ini/ini_scan.h"

namespace ardevo::settings::ini {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

}  // namespace

bool LineScanner::Next(Line& line) {
    const std::size_t size = m_data.size();
    bool inQuotes = false;
    line.equals = -1;
    std::size_t start = m_pos;
    while (start < size && IsSpace(m_data[start])) {
        ++start;
    }
    std::size_t i = start;
    while (i < size) {
        while (i < size && !IsSpecial(m_data[i])) {
            ++i;
        }
        if (i == size) {
            break;
        }
        const char ch = m_data[i++];
        if (ch == '=') {
            // Later ones belong to the value: in "a=b=c" the offset is 1.
            if (!inQuotes && line.equals < 0) {
                line.equals = static_cast<long>(i - 1);
            }
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                // The character after a backslash is consumed unseen, so `\"` does not toggle the
                // quotes and an escaped line break, CR LF counting as one, does not end the line.
                const char escaped = m_data[i++];
                if (i < size) {
                    const char next = m_data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) {
                        ++i;
                    }
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (i == start + 1) {  // ';' opening a line: a comment to the line's end
            while (i < size && m_data[i] != '\n' && m_data[i] != '\r') {
                ++i;
            }
            while (i < size && IsSpace(m_data[i])) {
                ++i;
            }
            start = i;
        } else if (!inQuotes) {
            --i;
            break;
        }
    }
    m_pos = i;
    line.start = start;
    line.length = i - start;
    // The length is zero only once the data is used up.
    return line.length > 0;
}

}  // namespace ardevo::settings::ini
