/*
 * Parses JSON text by recursive descent into a tree of Value objects. Parse starts a Parser on the
 * text; Any looks at the first character of a value and hands over to the method for that kind,
 * and the array and object methods call Any again for what they contain. All of them share one
 * cursor, m_pos, which moves only forward. The first false returned ends the whole parse, so no
 * method restores the cursor after a failure.
 */
#include "app/json_reader.h"

#include <charconv>

#include "app/utf8.h"

namespace ardevo::json {

const Value* Value::Find(std::string_view key) const {
    const Object* o = AsObject();
    if (o == nullptr) {
        return nullptr;
    }
    // The map's transparent comparator lets the view be looked up without building a std::string.
    const auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

namespace {

// Any, ArrayValue and ObjectValue call one another, so this limit bounds the stack that a long run
// of opening brackets can use.
constexpr int kMaxDepth = 64;

// Each reading method that succeeds leaves m_pos just behind what it read. The parser holds only a
// view, so the text must outlive it.
class Parser {
public:
    explicit Parser(std::string_view text) : m_s(text) {}

    // The cursor must reach the end after the value, so "1 2" or a second object on the line
    // fails.
    bool Whole(Value& out) {
        if (!Any(0, out)) {
            return false;
        }
        SkipSpace();
        return m_pos == m_s.size();
    }

private:
    bool Any(int depth, Value& out) {
        SkipSpace();
        if (m_pos >= m_s.size() || depth > kMaxDepth) {
            return false;
        }
        switch (m_s[m_pos]) {
            case '{':
                return ObjectValue(depth, out);
            case '[':
                return ArrayValue(depth, out);
            case '"': {
                std::string s;
                if (!String(s)) {
                    return false;
                }
                out = Value(std::move(s));
                return true;
            }
            case 't':
                return Word("true", Value(true), out);
            case 'f':
                return Word("false", Value(false), out);
            case 'n':
                return Word("null", Value(), out);
            // Anything else is tried as a number, which also turns away stray characters, since a
            // number needs a digit after its optional minus.
            default:
                return NumberValue(out);
        }
    }

    bool Word(std::string_view word, Value v, Value& out) {
        // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. "truex"
        // passes here and fails in the caller, which finds neither a separator nor the end.
        if (m_s.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        out = std::move(v);
        return true;
    }

    bool ObjectValue(int depth, Value& out) {
        Object o;
        ++m_pos;
        if (!Take('}')) {
            // A comma always leads back to another key, so {"a":1,} fails on the closing brace.
            do {
                SkipSpace();
                std::string key;
                Value v;
                // The quote is tested before String is called, because String steps over its first
                // character without looking at it.
                if (m_pos >= m_s.size() || m_s[m_pos] != '"' || !String(key) || !Take(':') ||
                    !Any(depth + 1, v)) {
                    return false;
                }
                // When a key is repeated, the last value wins.
                o.insert_or_assign(std::move(key), std::move(v));
            } while (Take(','));
            if (!Take('}')) {
                return false;
            }
        }
        out = Value(std::move(o));
        return true;
    }

    bool ArrayValue(int depth, Value& out) {
        Array a;
        ++m_pos;
        if (!Take(']')) {
            do {
                // The element is created first and parsed in place. Nested arrays fill their own
                // vectors, so this reference stays valid during the call.
                a.emplace_back();
                if (!Any(depth + 1, a.back())) {
                    return false;
                }
            } while (Take(','));
            if (!Take(']')) {
                return false;
            }
        }
        out = Value(std::move(a));
        return true;
    }

    // JSON's number grammar, checked here; the conversion is left to from_chars.
    bool NumberValue(Value& out) {
        const std::size_t start = m_pos;
        Skip('-');
        const std::size_t whole = m_pos;
        // Digits must come first: when it succeeds, m_s[whole] is known to exist. "0" and "0.5"
        // pass, "01" does not.
        if (!Digits() || (m_s[whole] == '0' && m_pos - whole > 1)) {
            return false;  // no digits, or a leading zero
        }
        if (Skip('.') && !Digits()) {
            return false;
        }
        if (Skip('e') || Skip('E')) {
            if (!Skip('+')) {
                Skip('-');
            }
            if (!Digits()) {
                return false;
            }
        }
        double d = 0;
        const char* end = m_s.data() + m_pos;
        // from_chars ignores the locale, so the point is the decimal separator everywhere.
        if (std::from_chars(m_s.data() + start, end, d).ptr != end) {
            return false;
        }
        out = Value(d);
        return true;
    }

    bool Digits() {
        const std::size_t start = m_pos;
        while (m_pos < m_s.size() && m_s[m_pos] >= '0' && m_s[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    // Appends the decoded text to `out` and stops behind the closing quote. Reaching the end of
    // the text without one is a failure.
    bool String(std::string& out) {
        ++m_pos;  // the opening quote
        while (m_pos < m_s.size()) {
            const auto c = static_cast<unsigned char>(m_s[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (!Escape(out)) {
                    return false;
                }
                continue;
            }
            // Whole sequences are copied, never single bytes, and an invalid one fails the parse
            // instead of being replaced.
            const std::size_t n = utf8::SequenceLength(m_s, m_pos);
            if (n == 0) {
                return false;
            }
            out.append(m_s.substr(m_pos, n));
            m_pos += n;
        }
        return false;
    }

    bool Escape(std::string& out) {
        if (++m_pos >= m_s.size()) {
            return false;
        }
        const char c = m_s[m_pos++];
        // The two strings run in parallel: 'n' is at index 5 of kFrom, and index 5 of kTo is the
        // line feed.
        static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
        if (const auto i = kFrom.find(c); i != std::string_view::npos) {
            out += kTo[i];
            return true;
        }
        if (c != 'u') {
            return false;
        }
        char32_t cp = 0;
        if (!Hex4(cp)) {
            return false;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {  // a high surrogate wants its low half
            char32_t low = 0;
            if (m_s.substr(m_pos, 2) != "\\u" || (m_pos += 2, !Hex4(low)) || low < 0xDC00 ||
                low > 0xDFFF) {
                return false;
            }
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        utf8::Append(out, cp);
        return true;
    }

    bool Hex4(char32_t& cp) {
        if (m_pos + 4 > m_s.size()) {
            return false;
        }
        unsigned value = 0;
        // For an unsigned value from_chars accepts neither a sign nor a "0x" prefix, so stopping
        // exactly at the fourth character proves four hex digits.
        const auto r = std::from_chars(m_s.data() + m_pos, m_s.data() + m_pos + 4, value, 16);
        if (r.ptr != m_s.data() + m_pos + 4) {
            return false;
        }
        m_pos += 4;
        cp = value;
        return true;
    }

    bool Take(char c) {
        SkipSpace();
        return Skip(c);
    }

    bool Skip(char c) {
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void SkipSpace() {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' ||
                                      m_s[m_pos] == '\n' || m_s[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    std::string_view m_s;
    std::size_t m_pos = 0;
};

}  // namespace

std::optional<Value> Parse(std::string_view text) {
    Value v;
    if (!Parser(text).Whole(v)) {
        return std::nullopt;
    }
    return v;
}

}  // namespace ardevo::json
