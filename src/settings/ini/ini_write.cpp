/*
 * Writes a map of entries as the text of a settings file. `Serialise` groups the full keys by
 * section and writes each header and its keys. For each value `AsStored` first restores the '@'
 * form that tells its kind, then `AppendEscaped` escapes and quotes the result, so the reader must
 * undo these in the reverse order. List items take the same path one by one.
 */
#include "settings/ini/ini_file.h"

namespace ardevo::settings::ini {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// No padding and no prefix; the loop runs at least once, so 0 gives "0".
std::string LowerHex(unsigned v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v % 16]);
        v /= 16;
    } while (v != 0);
    return out;
}

// `substr` shortens itself to the text, so one shorter than the prefix compares unequal.
bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Letters, digits and "_-." stay; '/' becomes '\'; anything else `%XX` or `%UXXXX`.
std::string EscapedKey(std::u16string_view key) {
    std::string out;
    for (const char16_t c : key) {
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c / 16];
            out += kHex[c % 16];
        } else {
            // Four digits, highest first: U+20AC is written `%U20AC`.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(c >> shift) & 0xF];
            }
        }
    }
    return out;
}

const char* ControlEscape(char16_t c) {
    switch (c) {
        case u'\a':
            return "\\a";
        case u'\b':
            return "\\b";
        case u'\f':
            return "\\f";
        case u'\n':
            return "\\n";
        case u'\r':
            return "\\r";
        case u'\t':
            return "\\t";
        case u'\v':
            return "\\v";
        case u'"':
            return "\\\"";
        case u'\\':
            return "\\\\";
        default:
            return nullptr;
    }
}

// A value's text: escapes for controls, quotes and backslashes, and quotes around it when it
// holds ';', ',' or '=' or begins or ends with a blank. After `\x..` or `\0` a following hex
// digit is escaped too, or it would join the number.
void AppendEscaped(std::u16string_view s, std::string& out) {
    // Byte arrays and variants are not written as UTF-8: their units from 0x7F up become `\x`
    // escapes. Plain text that merely begins this way does not match, since `AsStored` has put a
    // second '@' before it.
    const bool utf8 = !(StartsWith(s, u"@ByteArray(") || StartsWith(s, u"@Variant("));
    const std::size_t start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        needsQuotes = needsQuotes || c == u';' || c == u',' || c == u'=';
        // `continue` leaves the flag set, so a run of digits is escaped to its end: U+0001
        // followed by "bc" gives `\x1\x62\x63`. Written plainly, the reader would take "1bc" as
        // one number.
        if (escapeNextIfDigit && IsHexDigit(c)) {
            out += "\\x" + LowerHex(c);
            continue;
        }
        escapeNextIfDigit = false;
        if (c == 0) {
            out += "\\0";
            escapeNextIfDigit = true;
        } else if (const char* e = ControlEscape(c); e != nullptr) {
            out += e;
        } else if (c <= 0x1F || (c >= 0x7F && !utf8)) {
            out += "\\x" + LowerHex(c);
            escapeNextIfDigit = true;
        } else if (utf8) {
            // Both halves of a pair must go to `ToUtf8` together; alone, each would come out as
            // '?'.
            const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() &&
                              s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
            out += ToUtf8(s.substr(i, pair ? 2 : 1));
            i += pair ? 1 : 0;
        } else {
            out += static_cast<char>(c);
        }
    }
    // Only the space needs a test, as a tab was already written as `\t`. Quotes go in at `start`
    // because `out` holds the file's earlier text, and an empty value gets none.
    if (needsQuotes || (start < out.size() && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '"');
        out += '"';
    }
}

// How QSettings names a value as a string before escaping it.
std::u16string AsStored(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Text:
            // Text with a NUL is wrapped in "@String(...)"; otherwise a leading '@' is doubled so
            // that "@home", stored as "@@home", is not read back as a form.
            if (v.text.find(u'\0') != std::u16string::npos) {
                return u"@String(" + v.text + u")";
            }
            return StartsWith(v.text, u"@") ? u"@" + v.text : v.text;
        case Value::Kind::Bytes:
            return u"@ByteArray(" + v.text + u")";
        case Value::Kind::Invalid:
            return u"@Invalid()";
        default:
            // Geometry and opaque values already hold their whole '@' form.
            return v.text;
    }
}

void AppendValue(const Value& v, std::string& out) {
    if (v.kind != Value::Kind::TextList && v.kind != Value::Kind::MixedList) {
        AppendEscaped(AsStored(v), out);
        return;
    }
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        // The reader skips the blank after the comma. An empty last item survives: "a" and "" give
        // `a, `, which splits into the same two.
        out += i == 0 ? "" : ", ";
        AppendEscaped(AsStored(v.items[i]), out);
    }
}

std::string SectionHeader(std::u16string_view section) {
    const std::string name = EscapedKey(section);
    if (name.empty()) {
        return "[General]";
    }
    std::string folded;
    for (const char c : name) {
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The '%' keeps a section really named General apart from the header for keys of no section.
    return folded == "general" ? "[%General]" : "[" + name + "]";
}

}  // namespace

// Sections by name, "General" (keys of no section) first, keys by name within each, a blank
// line between sections.
std::string Serialise(const Entries& entries) {
    // Regrouping is needed because the full keys sort otherwise: the lone key "b" stands between
    // "a/x" and "c/y". The maps hold views and pointers into `entries` and copy nothing.
    std::map<std::u16string_view, std::map<std::u16string_view, const Value*>> sections;
    for (const auto& [key, value] : entries) {
        const std::u16string_view k(key);
        const std::size_t slash = k.find(u'/');
        if (slash == std::u16string_view::npos) {
            sections[{}][k] = &value;
        } else {
            // Only the first slash divides: "a/b/c" goes under [a] as the key `b\c`.
            sections[k.substr(0, slash)][k.substr(slash + 1)] = &value;
        }
    }
    std::string out;
    bool first = true;
    for (const auto& [section, keys] : sections) {
        out += first ? "" : "\n";
        first = false;
        out += SectionHeader(section) + "\n";
        for (const auto& [key, value] : keys) {
            out += EscapedKey(key) + "=";
            AppendValue(*value, out);
            out += '\n';
        }
    }
    return out;
}

}  // namespace ardevo::settings::ini
