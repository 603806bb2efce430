/*
 * Turns the text right of '=' into a typed value, and a value into the string the profile reads.
 * `ValueFromText` runs an `Unescaper`, which strips quotes and escapes and splits at unquoted
 * commas, then passes single strings to `ValueFromString` for the '@' forms. The order matters:
 * '@' is looked at only after unescaping, so a quoted "@Invalid()" counts as the form too.
 * `AsText` is the last step and yields nothing for kinds that have no string.
 */
#include <cstdint>
#include <vector>

#include "app/ascii.h"
#include "settings/ini/ini_scan.h"

namespace ardevo::settings::ini {
namespace {

// Zero means that the character is no simple escape; `\0` itself is handled as an octal number.
char16_t SimpleEscape(char c) {
    switch (c) {
        case 'a':
            return u'\a';
        case 'b':
            return u'\b';
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        case 'v':
            return u'\v';
        case '"':
            return u'"';
        case '?':
            return u'?';
        case '\'':
            return u'\'';
        case '\\':
            return u'\\';
        default:
            return 0;
    }
}

// Unescapes a value as QSettings does; a list when an unquoted comma splits it.
class Unescaper {
public:
    explicit Unescaper(std::string_view s) : m_s(s) {}

    // Consumes the text step by step; meant to run once per object, after which the result is in
    // `items` if `isList` is set, else in `text`.
    void Run() {
        SkipSpaces();
        m_chopLimit = m_text.size();
        while (m_i < m_s.size()) {
            if (!Step()) {
                Finish();
                return;
            }
        }
        // One quote anywhere in the item keeps its trailing blanks.
        if (!m_quoted) {
            Chop();
        }
        Finish();
    }

    bool isList = false;
    std::vector<std::u16string> items;
    std::u16string text;

private:
    void SkipSpaces() {
        while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t')) {
            ++m_i;
        }
    }
    // Drops trailing blanks, but none before `m_chopLimit`, which moves up behind each escape: the
    // tab of `a\t  ` stays and the two blanks after it go.
    void Chop() {
        while (m_text.size() > m_chopLimit && (m_text.back() == u' ' || m_text.back() == u'\t')) {
            m_text.pop_back();
        }
    }
    // Closes the last item; the earlier ones were stored by `Comma`.
    void Finish() {
        if (isList) {
            items.push_back(m_text);
        } else {
            text = m_text;
        }
    }
    // A run of digits after `\x` or `\0`..`\7`; the value wraps at 16 bits as Qt's does.
    void Number(int base) {
        // The caller has checked that a digit stands here, so `HexDigit` is not negative.
        std::uint32_t v = static_cast<std::uint32_t>(ascii::HexDigit(m_s[m_i++]));
        while (m_i < m_s.size()) {
            const int d = ascii::HexDigit(m_s[m_i]);
            if (d < 0 || d >= base) {
                break;
            }
            // `\x12345` gives 0x2345, as the mask keeps the low 16 bits at each digit.
            v = (v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d)) & 0xFFFF;
            ++m_i;
        }
        m_text += static_cast<char16_t>(v);
        m_chopLimit = m_text.size();
    }
    // False when the value ends inside an escape: nothing more is read, nothing chopped.
    bool Escape() {
        ++m_i;
        if (m_i >= m_s.size()) {
            return false;
        }
        const char ch = m_s[m_i++];
        if (const char16_t simple = SimpleEscape(ch); simple != 0) {
            m_text += simple;
            m_chopLimit = m_text.size();
            return true;
        }
        // `\x` with no hexadecimal digit behind it adds nothing, and the next character is read as
        // usual.
        if (ch == 'x') {
            if (m_i >= m_s.size()) {
                return false;
            }
            if (ascii::HexDigit(m_s[m_i]) >= 0) {
                Number(16);
                return true;
            }
        } else if (ch >= '0' && ch <= '7') {
            // Back onto the first digit, which `Number` must read itself: `\101` gives 0x41, "A".
            --m_i;
            Number(8);
            return true;
        } else if ((ch == '\n' || ch == '\r') && m_i < m_s.size()) {
            const char next = m_s[m_i];
            // CR LF or LF CR after the backslash is one line break and joins the lines without a
            // trace. Two equal breaks are not a pair.
            if ((next == '\n' || next == '\r') && next != ch) {
                ++m_i;
            }
        }
        // An unknown escape such as `\q` arrives here with both characters dropped.
        m_chopLimit = m_text.size();
        return true;
    }
    void Comma() {
        if (!m_quoted) {
            Chop();
        }
        if (!isList) {
            isList = true;
            items.clear();
        }
        items.push_back(m_text);
        m_text.clear();
        // Quoting counts per item: in `"a", b  ` the second item still loses its trailing blanks.
        m_quoted = false;
        ++m_i;
        SkipSpaces();
        m_chopLimit = m_text.size();
    }
    bool Step() {
        const char c = m_s[m_i];
        if (c == '\\') {
            return Escape();
        }
        if (c == '"') {
            ++m_i;
            // `m_quoted` remembers that the item had a quote; `m_inQuotes` tells whether one is
            // open now.
            m_quoted = true;
            m_inQuotes = !m_inQuotes;
            if (!m_inQuotes) {
                // Blanks between a closing quote and the next comma or the end are not part of the
                // value.
                SkipSpaces();
                m_chopLimit = m_text.size();
            }
            return true;
        }
        if (c == ',' && !m_inQuotes) {
            Comma();
            return true;
        }
        // Starting one past `m_i` takes in a comma that stands within quotes, which would
        // otherwise stop the run at once. The run breaks only at ASCII characters, so no UTF-8
        // sequence is cut in two before decoding.
        std::size_t j = m_i + 1;
        while (j < m_s.size() && m_s[j] != '\\' && m_s[j] != '"' && m_s[j] != ',') {
            ++j;
        }
        m_text += FromUtf8(m_s.substr(m_i, j - m_i));
        m_i = j;
        return true;
    }

    std::string_view m_s;
    std::size_t m_i = 0;
    std::size_t m_chopLimit = 0;
    bool m_inQuotes = false;
    bool m_quoted = false;
    std::u16string m_text;
};

bool StartsWith(const std::u16string& s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && std::u16string_view(s).substr(0, prefix.size()) == prefix;
}

// QString::toInt on one argument of @Rect and its kin; 0 where it is no number.
int ArgToInt(const std::u16string& arg) {
    std::size_t i = 0;
    bool negative = false;
    if (i < arg.size() && (arg[i] == u'+' || arg[i] == u'-')) {
        negative = arg[i] == u'-';
        ++i;
    }
    if (i == arg.size()) {
        return 0;
    }
    std::int64_t v = 0;
    for (; i < arg.size(); ++i) {
        if (arg[i] < u'0' || arg[i] > u'9') {
            return 0;
        }
        v = v * 10 + (arg[i] - u'0');
        // Stops before `v` can overflow, yet lets 2147483648 pass because it is valid with a minus
        // sign; the last line turns the positive one into 0.
        if (v > (std::int64_t{1} << 31)) {
            return 0;
        }
    }
    v = negative ? -v : v;
    return v > INT32_MAX || v < INT32_MIN ? 0 : static_cast<int>(v);
}

// "@Rect(1 2 3 4)": the arguments between the parentheses, split at single blanks.
std::vector<std::u16string> SplitArgs(const std::u16string& s, std::size_t open) {
    std::vector<std::u16string> args;
    std::u16string item;
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        // The item is stored at the parenthesis; two blanks in a row give an empty argument, so
        // "(1  2)" has three.
        if (s[i] == u')') {
            args.push_back(item);
        } else if (s[i] == u' ') {
            args.push_back(item);
            item.clear();
        } else {
            item += s[i];
        }
    }
    return args;
}

// `name` includes its "(", whose index is therefore `name.size() - 1`. The number of arguments
// must match exactly, but a bad one only becomes 0: "@Size(10 x)" turns into "@Size(10 0)".
bool Geometry(const std::u16string& s, std::u16string_view name, std::size_t count, Value& out) {
    if (!StartsWith(s, name)) {
        return false;
    }
    const std::vector<std::u16string> args = SplitArgs(s, name.size() - 1);
    if (args.size() != count) {
        return false;
    }
    std::string text(name.begin(), name.end());
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : " ") + std::to_string(ArgToInt(args[i]));
    }
    out = Value{Value::Kind::Geometry, FromUtf8(text + ")"), {}};
    return true;
}

Value Text(std::u16string s) {
    return Value{Value::Kind::Text, std::move(s), {}};
}

}  // namespace

Value ValueFromString(const std::u16string& s) {
    if (!StartsWith(s, u"@")) {
        return Text(s);
    }
    if (s.back() == u')') {
        if (StartsWith(s, u"@ByteArray(")) {
            // 11 is the length of "@ByteArray(", 12 adds the closing parenthesis: "@ByteArray(ab)"
            // has 14 units and leaves 2. Units above 0xFF do not fit a byte and become '?'.
            std::u16string bytes = s.substr(11, s.size() - 12);
            for (char16_t& c : bytes) {
                c = c > 0xFF ? u'?' : c;
            }
            return Value{Value::Kind::Bytes, std::move(bytes), {}};
        }
        if (StartsWith(s, u"@String(")) {
            return Text(s.substr(8, s.size() - 9));
        }
        if (StartsWith(s, u"@Variant(") || StartsWith(s, u"@DateTime(")) {
            return Value{Value::Kind::Opaque, s, {}};
        }
        Value geometry;
        if (Geometry(s, u"@Rect(", 4, geometry) || Geometry(s, u"@Size(", 2, geometry) ||
            Geometry(s, u"@Point(", 2, geometry)) {
            return geometry;
        }
        if (s == u"@Invalid()") {
            return Value{Value::Kind::Invalid, {}, {}};
        }
    }
    // A doubled '@' is an escaped one, so "@@x" is the text "@x"; a form not known here stays as
    // it is.
    return Text(StartsWith(s, u"@@") ? s.substr(1) : s);
}

Value ValueFromText(std::string_view raw) {
    Unescaper u(raw);
    u.Run();
    if (!u.isList) {
        return ValueFromString(u.text);
    }
    bool mixed = false;
    for (const std::u16string& item : u.items) {
        // A single '@' at the start of one item makes the whole list mixed, even where that item
        // later proves to be plain text. `a, @@b` stays a text list of "a" and "@b".
        mixed = mixed || (StartsWith(item, u"@") && !StartsWith(item, u"@@"));
    }
    Value list{mixed ? Value::Kind::MixedList : Value::Kind::TextList, {}, {}};
    for (const std::u16string& item : u.items) {
        list.items.push_back(mixed ? ValueFromString(item)
                                   : Text(StartsWith(item, u"@@") ? item.substr(1) : item));
    }
    return list;
}

// A list of strings reads as its one item, which a list from the file never is, so as empty.
std::optional<std::string> AsText(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Text:
            return ToUtf8(value.text);
        case Value::Kind::Bytes: {
            // The code units are put back into bytes and decoded as UTF-8; going through UTF-16
            // replaces malformed bytes instead of passing them on.
            std::string bytes;
            for (const char16_t c : value.text) {
                bytes += static_cast<char>(c);
            }
            return ToUtf8(FromUtf8(bytes));
        }
        case Value::Kind::TextList:
            return std::string();
        default:
            return std::nullopt;
    }
}

}  // namespace ardevo::settings::ini
