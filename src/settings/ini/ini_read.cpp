/*
 * Turns the bytes of a settings file into a map from full keys to values, in two passes over
 * logical lines. `Parse` first cuts the text at its `[...]` lines and collects the pieces of each
 * section under its key prefix. `ReadSection` then scans each collected body, unescapes the keys
 * and hands the text right of '=' to `ValueFromText`. Malformed lines only clear a flag; reading
 * goes on past them. `NormalisedKey` stands apart and tidies the slashes of a key.
 */
#include <cstdint>

#include "app/ascii.h"
#include "settings/ini/ini_file.h"
#include "settings/ini/ini_scan.h"

namespace ardevo::settings::ini {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The digits of a `%XX` or `%UXXXX` escape, read as Qt reads a hexadecimal number: blanks around
// it, a plus sign and a "0x" allowed.
bool ParseEscapeDigits(std::u16string_view digits, char16_t& value) {
    // Without the test for ASCII the cast would cut U+0120 down to 0x20 and take it for a blank.
    const auto blank = [](char16_t c) { return c < 0x80 && IsBlank(static_cast<char>(c)); };
    while (!digits.empty() && blank(digits.front())) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && blank(digits.back())) {
        digits.remove_suffix(1);
    }
    if (!digits.empty() && digits.front() == u'+') {
        digits.remove_prefix(1);
    }
    // A bare "0x" is not stripped, so its 'x' fails below as no digit; "0x41", the four characters
    // of a `%U` escape, gives 0x41. With at most four digits the value fits 16 bits.
    if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        digits.remove_prefix(2);
    }
    if (digits.empty()) {
        return false;
    }
    std::uint32_t v = 0;
    for (const char16_t c : digits) {
        const int d = ascii::HexDigit(c);
        if (d < 0) {
            return false;
        }
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value = static_cast<char16_t>(v);
    return true;
}

}  // namespace

// `\` stands for the slash of a group; `%XX` and `%UXXXX` for any other character.
std::u16string UnescapedKey(std::string_view raw) {
    const std::u16string decoded = FromUtf8(raw);
    std::u16string result;
    std::size_t i = 0;
    while (i < decoded.size()) {
        const char16_t ch = decoded[i];
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        // A '%' at the very end stands for itself, which also keeps the look at `decoded[i + 1]`
        // below within the text.
        if (ch != u'%' || i == decoded.size() - 1) {
            result += ch;
            ++i;
            continue;
        }
        std::size_t first = i + 1;
        std::size_t count = 2;
        if (decoded[i + 1] == u'U') {
            ++first;
            count = 4;
        }
        char16_t value = 0;
        // A cut-off or malformed escape leaves the '%' as text and reading resumes right behind
        // it: "%zz" stays "%zz".
        if (first + count > decoded.size() ||
            !ParseEscapeDigits(std::u16string_view(decoded).substr(first, count), value)) {
            result += u'%';
            ++i;
            continue;
        }
        // One escape gives one code unit, so a character beyond U+FFFF takes two, one for each
        // surrogate.
        result += value;
        i = first + count;
    }
    return result;
}

namespace {

// A section's lines: every key, in file order, later ones replacing earlier ones.
bool ReadSection(const std::u16string& prefix, std::string_view data, Entries& entries) {
    bool ok = true;
    LineScanner lines(data);
    Line line;
    while (lines.Next(line)) {
        const std::string_view text = data.substr(line.start, line.length);
        if (line.equals < 0) {
            if (text.empty() || text.front() != ';') {
                ok = false;
            }
            continue;
        }
        // `line.equals` counts from the start of `data`, the key and value are cut from `text`;
        // hence the subtraction.
        const auto equals = static_cast<std::size_t>(line.equals) - line.start;
        std::u16string key = prefix + UnescapedKey(Trimmed(text.substr(0, equals)));
        entries[std::move(key)] = ValueFromText(text.substr(equals + 1));
    }
    return ok;
}

bool EqualsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Keys under "general", in any case, get no prefix. "%general" is how a section really called
// General is written: only its '%' goes, so "[%General]" gives "General/". `UnescapedKey` would
// keep that '%', as "Ge" is no hexadecimal number.
std::u16string SectionPrefix(std::string_view name) {
    if (EqualsFolded(name, "general")) {
        return {};
    }
    std::u16string prefix;
    if (EqualsFolded(name, "%general")) {
        for (const char c : name.substr(1)) {
            prefix += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
    } else {
        prefix = UnescapedKey(name);
    }
    return prefix + u'/';
}

// The line break keeps the last line of one piece from running into the first line of the next.
void Append(std::string& section, std::string_view more) {
    if (!section.empty()) {
        section += '\n';
    }
    section += more;
}

}  // namespace

// Sections of one name, wherever they stand, are read as one, in the order of their names.
Entries Parse(std::string_view data, bool* wellFormed) {
    bool ok = true;
    if (data.substr(0, 3) == "\xEF\xBB\xBF") {
        data.remove_prefix(3);
    }
    std::map<std::u16string, std::string> sections;
    std::u16string current;
    std::size_t currentStart = 0;
    LineScanner lines(data);
    Line line;
    while (lines.Next(line)) {
        const std::string_view text = data.substr(line.start, line.length);
        // `Next` returned true, so `text` is not empty. A '[' within a quoted value that spans
        // lines opens no section, since the scanner keeps such a value in one logical line.
        if (text.front() != '[') {
            continue;
        }
        // What stood before this header belongs to the section before it; lines ahead of the first
        // header fall under the empty prefix, as those of "General" do.
        Append(sections[current], data.substr(currentStart, line.start - currentStart));
        std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            ok = false;
            // An unclosed header takes the rest of its line as the name.
            close = text.size();
        }
        current = SectionPrefix(Trimmed(text.substr(1, close - 1)));
        currentStart = lines.Position();
    }
    Append(sections[current], data.substr(currentStart));
    Entries entries;
    for (const auto& [prefix, body] : sections) {
        // `ReadSection` stands left of `&&` so that a section is still read after an earlier one
        // failed. Where two sections yield the same full key, the later prefix wins: `b\c` in [a]
        // gives way to `c` in [a\b].
        ok = ReadSection(prefix, body, entries) && ok;
    }
    if (wellFormed != nullptr) {
        *wellFormed = ok;
    }
    return entries;
}

std::u16string NormalisedKey(std::u16string_view key) {
    std::u16string result;
    for (const char16_t c : key) {
        if (c == u'/' && (result.empty() || result.back() == u'/')) {
            continue;
        }
        result += c;
    }
    // One removal is enough, since the loop lets no two slashes stand together.
    if (!result.empty() && result.back() == u'/') {
        result.pop_back();
    }
    return result;
}

}  // namespace ardevo::settings::ini
