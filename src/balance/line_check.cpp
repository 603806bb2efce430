/*
 * Judges one typed header line and words the character at fault for a message. The check encodes
 * the line and returns its bytes even when it finds a fault, along with the fault's place where
 * there is one to give.
 */
#include "balance/line_check.h"

#include <cstdio>

#include "app/cp1252.h"
#include "app/utf8.h"
#include "balance/transfer.h"

namespace ardevo {

CheckedLine CheckHeaderLine(std::string_view utf8, std::int32_t maxLength) {
    // Encoding comes first because the later checks work on its bytes: "é" is two bytes in UTF-8
    // but counts once against the limit.
    cp1252::Encoded e = cp1252::FromUtf8(utf8);
    CheckedLine out{std::move(e.bytes)};
    if (!e.complete()) {
        out.fault = LineFault::NotWindows1252;
        out.at = e.firstUnmappable;
    } else if (out.bytes.find('\0') != std::string::npos) {
        out.fault = LineFault::Nul;
    } else if (maxLength > 0 && out.bytes.size() > static_cast<std::size_t>(maxLength)) {
        out.fault = LineFault::TooLong;
    } else if (const std::size_t marked = FirstOutsidePrintableAscii(out.bytes);
               marked != std::string::npos) {
        out.fault = LineFault::OutsidePrintableAscii;
        out.at = marked;
    }
    return out;
}

// A byte that starts no valid sequence is named by its value, so a message can still point
// at it.
std::string NamedCharacter(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) {
        return {};
    }
    char32_t code = 0;
    const std::size_t length = utf8::Decode(utf8, at, code);
    // The longest result, "U+10FFFF", fits with its closing NUL.
    char number[16];
    if (length == 0) {
        std::snprintf(number, sizeof number, "0x%02X", static_cast<unsigned char>(utf8[at]));
        return number;
    }
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    return "'" + std::string(utf8.substr(at, length)) + "' (" + number + ")";
}

}  // namespace ardevo
