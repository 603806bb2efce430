/*
 * Turns header lines into plain text and back, and moves a whole header between memory and a file.
 * SaveHeader passes each line through EscapeLine, so a line break inside a header cannot split it
 * in two, and LoadHeader reverses that with UnescapeLine. The two must stay exact inverses, or a
 * header would change from one run to the next.
 */
#include "header_store.h"

#include <cstdio>
#include <fstream>

#include "app/ascii.h"

namespace ardevo::sim {

std::string EscapeBytes(const std::string& bytes, bool named) {
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, the byte 0xFC would be -4 and print as FFFFFFFC instead of FC.
        const auto b = static_cast<unsigned char>(c);
        const char* name = !named      ? nullptr
                           : b == '\r' ? "\\r"
                           : b == '\n' ? "\\n"
                           : b == '\\' ? "\\\\"
                                       : nullptr;
        if (name != nullptr) {
            out += name;
        } else if (b >= 32 && b < 127 && b != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

std::string EscapeLine(const std::string& bytes) {
    return EscapeBytes(bytes, false);
}

std::string UnescapeLine(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Anything but a backslash, x and two hex digits is kept as it stands. \x41 gives 4 * 16 +
        // 1 = 65, the letter A.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int hi = ascii::HexDigit(text[i + 2]);
            const int lo = ascii::HexDigit(text[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool LoadHeader(const std::string& path, HeaderLines& header) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    HeaderLines loaded{};
    std::string line;
    // A file with fewer lines leaves the remaining ones empty.
    for (std::string& target : loaded) {
        if (!std::getline(in, line)) {
            break;
        }
        target = UnescapeLine(line);
    }
    header = loaded;
    return true;
}

bool SaveHeader(const std::string& path, const HeaderLines& header) {
    // The inner block closes the file before the rename; a failed write returns early and leaves
    // the old file in place.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : header) {
            out << EscapeLine(line) << '\n';
        }
        out.flush();
        if (!out) {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace ardevo::sim
