#include "terminal_text.h"

#include <algorithm>

#include "app/utf8.h"

namespace ardevo::cli {

namespace {

void AppendEscaped(std::string& out, unsigned code) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[(code >> 4) & 0xF];
    out += kHex[code & 0xF];
}

// The one rule for what a terminal must not be handed: bytes that are not UTF-8, the C0
// controls, DEL and the C1 controls. `mark` writes what stands in place of each.
template <typename Mark>
std::string MarkControls(const std::string& utf8, bool keepLineFeeds, Mark mark) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = utf8::Decode(utf8, i, cp);
        if (n == 0) {
            // Not UTF-8: a stray byte, which a terminal in another encoding might obey.
            mark(out, static_cast<unsigned char>(utf8[i]));
            ++i;
            continue;
        }
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (control && !(keepLineFeeds && cp == '\n')) {
            mark(out, static_cast<unsigned>(cp));
        } else {
            out.append(utf8, i, n);
        }
        i += n;
    }
    return out;
}

}  // namespace

std::string EscapeControls(const std::string& utf8, bool keepLineFeeds) {
    return MarkControls(utf8, keepLineFeeds, AppendEscaped);
}

std::string ForTerminal(const std::string& utf8) {
    return MarkControls(utf8, false, [](std::string& out, unsigned) { out += '?'; });
}

// Characters, not bytes, so that umlauts keep the columns straight.
std::size_t Width(const std::string& utf8) {
    return std::size_t(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !utf8::IsContinuation(c); }));
}

std::string PadRight(const std::string& text, std::size_t width) {
    return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}

void WriteLine(std::FILE* stream, const std::string& utf8, bool terminal, bool keepLineFeeds) {
    const std::string shown = terminal ? EscapeControls(utf8, keepLineFeeds) : utf8;
    std::fwrite(shown.data(), 1, shown.size(), stream);
    std::fputc('\n', stream);
}

}  // namespace ardevo::cli
