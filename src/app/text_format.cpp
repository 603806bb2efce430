/*
 * Builds message text in one pass over the pattern and shortens long values at a UTF-8 character
 * boundary.
 */
#include "app/text_format.h"

#include "app/utf8.h"

namespace ardevo {

std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            result += c;
            continue;
        }
        const char next = pattern[i + 1];
        if (next == '%') {
            result += '%';
            ++i;
        } else if (next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < args.size()) {
            result += args[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            // With two arguments, %3 asks whether 2 < 2, so only the percent sign is copied here
            // and the 3 follows on the next turn.
            result += c;
        }
    }
    return result;
}

std::string Echo(std::string_view value) {
    if (value.size() <= kEchoLimit) {
        return std::string(value);
    }
    // value[200] exists because shorter values have returned; a two-byte character at 199 and 200
    // moves the cut to 199.
    std::size_t cut = kEchoLimit;
    // Back to the start of a UTF-8 character.
    while (cut > 0 && utf8::IsContinuation(value[cut])) {
        --cut;
    }
    return std::string(value.substr(0, cut)) + "...";
}

}  // namespace ardevo
