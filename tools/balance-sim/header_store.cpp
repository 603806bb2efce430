#include "header_store.h"

#include <cstdio>
#include <fstream>

namespace ardevo::sim {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string EscapeBytes(const std::string& bytes, bool named) {
    std::string out;
    for (const char c : bytes) {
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
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int hi = HexValue(text[i + 2]);
            const int lo = HexValue(text[i + 3]);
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
