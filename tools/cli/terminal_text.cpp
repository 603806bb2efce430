#include "terminal_text.h"

namespace ardevo::cli {

namespace {

void AppendEscaped(std::string& out, unsigned code) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[(code >> 4) & 0xF];
    out += kHex[code & 0xF];
}

}  // namespace

std::string EscapeControls(const std::string& utf8, bool keepLineFeeds) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte < 0x20 && !(keepLineFeeds && byte == '\n')) || byte == 0x7F) {
            AppendEscaped(out, byte);
            continue;
        }
        // U+0080..U+009F are two bytes, C2 80..C2 9F.
        if (byte == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                AppendEscaped(out, next);
                ++i;
                continue;
            }
        }
        out += static_cast<char>(byte);
    }
    return out;
}

void WriteLine(std::FILE* stream, const std::string& utf8, bool terminal, bool keepLineFeeds) {
    const std::string shown = terminal ? EscapeControls(utf8, keepLineFeeds) : utf8;
    std::fwrite(shown.data(), 1, shown.size(), stream);
    std::fputc('\n', stream);
}

}  // namespace ardevo::cli
