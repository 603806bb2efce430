/*
 * Scans header lines for bytes outside 32 to 127; the check of a whole header stops at the first
 * line holding one, and empty lines pass.
 */
#include "balance/header_check.h"

namespace ardevo {

std::size_t FirstMarkedByte(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b < 32 || b > 127)
            return i;
    }
    return std::string_view::npos;
}

bool IsMarked(const HeaderLines& lines) {
    for (const std::string& line : lines) {
        if (FirstMarkedByte(line) != std::string_view::npos)
            return true;
    }
    return false;
}

}  // namespace ardevo
