#pragma once
// Writes JSON text for the formats other programs read: the command line's --json output and
// the audit trail's lines. Strings go in as UTF-8 and come out as valid JSON whatever they
// hold: quotes, backslashes and control characters are escaped, and a byte that is not part of
// valid UTF-8 becomes U+FFFD, so one bad byte never spoils the document around it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ardevo::json {

// Appends `utf8` to `out` as a JSON string literal, quotes included.
void AppendQuoted(std::string& out, std::string_view utf8);
std::string Quoted(std::string_view utf8);

// Builds one JSON document value by value. Commas, and with `indent` > 0 line breaks and
// indentation, are placed by the writer; the caller only says what comes next. Inside an
// object every value follows a Key.
class Writer {
public:
    explicit Writer(int indent = 0) : m_indent(indent) {}

    Writer& BeginObject();
    Writer& EndObject();
    Writer& BeginArray();
    Writer& EndArray();
    Writer& Key(std::string_view name);

    Writer& String(std::string_view utf8);
    Writer& StringOrNull(const std::optional<std::string>& utf8);
    Writer& Null();
    Writer& Bool(bool value);
    Writer& BoolOrNull(std::optional<bool> value);
    Writer& Int(std::int64_t value);
    // Fixed-point with `decimals` places, independent of the locale; NaN and infinity,
    // which JSON cannot hold, become null.
    Writer& Number(double value, int decimals);
    Writer& Strings(std::span<const std::string> utf8);  // an array of strings

    const std::string& Text() const { return m_out; }
    std::string Take() { return std::move(m_out); }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Break(std::size_t depth);

    std::string m_out;
    int m_indent;
    std::vector<bool> m_empty;  // one per open bracket: nothing written in it yet
    bool m_afterKey = false;
};

}  // namespace ardevo::json
