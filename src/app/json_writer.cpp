/*
 * Builds JSON text in a single string, in the order the caller names the parts. Every value and
 * key first passes through BeforeValue, which decides on the comma and the line break from two
 * pieces of state: a stack with one flag per open bracket, and a mark that a key has just been
 * written. The writer does not check the nesting, so the caller must pair each Begin with its End.
 * Strings are escaped and repaired on the way in by AppendQuoted.
 */
#include "app/json_writer.h"

#include <charconv>
#include <cmath>

#include "app/utf8.h"

namespace ardevo::json {

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    static const char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view utf8) {
    out += '"';
    while (!utf8.empty()) {
        const auto c = static_cast<unsigned char>(utf8[0]);
        if (c < 0x20 || c == '"' || c == '\\') {
            AppendEscaped(out, c);
            utf8.remove_prefix(1);
            continue;
        }
        const std::size_t n = utf8::SequenceLength(utf8, 0);
        // Only one byte is dropped, so valid text right behind a bad byte is kept.
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that belongs to no character
            utf8.remove_prefix(1);
            continue;
        }
        out.append(utf8.substr(0, n));
        utf8.remove_prefix(n);
    }
    out += '"';
}

std::string Quoted(std::string_view utf8) {
    std::string out;
    AppendQuoted(out, utf8);
    return out;
}

void Writer::Break(std::size_t depth) {
    if (m_indent <= 0) {
        return;
    }
    m_out += '\n';
    m_out.append(depth * static_cast<std::size_t>(m_indent), ' ');
}

// A value after a key needs nothing, as the key has already placed the comma, and a value outside
// all brackets needs none. In [1,2] the 1 finds the flag true and clears it; the 2 finds it false
// and writes the comma.
void Writer::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty()) {
        return;
    }
    if (!m_empty.back()) {
        m_out += ',';
    }
    m_empty.back() = false;
    Break(m_empty.size());
}

void Writer::Open(char bracket) {
    // This must run before the push, so that the comma and the flag belong to the enclosing
    // bracket.
    BeforeValue();
    m_out += bracket;
    m_empty.push_back(true);
}

void Writer::Close(char bracket) {
    // The flag is read before the pop, and the break made after it, so the closing bracket is
    // indented like the line that opened it. An empty pair stays together as {} or [].
    const bool empty = m_empty.empty() || m_empty.back();
    if (!m_empty.empty()) {
        m_empty.pop_back();
    }
    if (!empty) {
        Break(m_empty.size());
    }
    m_out += bracket;
}

Writer& Writer::BeginObject() {
    Open('{');
    return *this;
}

Writer& Writer::EndObject() {
    Close('}');
    return *this;
}

Writer& Writer::BeginArray() {
    Open('[');
    return *this;
}

Writer& Writer::EndArray() {
    Close(']');
    return *this;
}

// The key takes the comma and line break for the whole member; m_afterKey then keeps the value on
// the same line.
Writer& Writer::Key(std::string_view name) {
    BeforeValue();
    AppendQuoted(m_out, name);
    m_out += m_indent > 0 ? ": " : ":";
    m_afterKey = true;
    return *this;
}

Writer& Writer::String(std::string_view utf8) {
    BeforeValue();
    AppendQuoted(m_out, utf8);
    return *this;
}

Writer& Writer::StringOrNull(const std::optional<std::string>& utf8) {
    return utf8 ? String(std::string_view(*utf8)) : Null();
}

Writer& Writer::Null() {
    BeforeValue();
    m_out += "null";
    return *this;
}

Writer& Writer::Bool(bool value) {
    BeforeValue();
    m_out += value ? "true" : "false";
    return *this;
}

Writer& Writer::BoolOrNull(std::optional<bool> value) {
    return value ? Bool(*value) : Null();
}

Writer& Writer::Int(std::int64_t value) {
    BeforeValue();
    m_out += std::to_string(value);
    return *this;
}

Writer& Writer::Number(double value, int decimals) {
    if (!std::isfinite(value)) {
        return Null();
    }
    BeforeValue();
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit.
    char buffer[400];  // room for the largest double in fixed notation
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                           decimals < 0 ? 0 : decimals);
    // With more decimals than fit, the shortest text that reads back as the same number is written
    // instead.
    if (r.ec != std::errc()) {
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    m_out.append(buffer, r.ptr);
    return *this;
}

Writer& Writer::Strings(std::span<const std::string> utf8) {
    BeginArray();
    for (const std::string& s : utf8) {
        String(std::string_view(s));
    }
    return EndArray();
}

}  // namespace ardevo::json
