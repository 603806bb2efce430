/*
 * Ties the line-parameter names to the window's UTF-8 texts and reads whole numbers out of text.
 * Both parameter functions pass UiText on as the source of names, so a name is shown and read back
 * by the same route.
 */
#include "ui/ui_text.h"

#include <algorithm>
#include <limits>

#include "serial/param_names.h"

namespace ardevo::ui {

std::string UiParamText(std::int32_t kind, std::int32_t code) {
    return ParamTextWith(kind, code, [](TextId id) { return UiText(id); });
}

std::int32_t UiParamCode(std::int32_t kind, const std::string& text) {
    return ParamCodeWith(kind, text, [](TextId id) { return UiText(id); });
}

std::int32_t LeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past the largest int32, 2147483648, so that "-2147483648" survives the cap; without the
    // minus sign the final clamp brings the same digits down to 2147483647.
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturate instead of overflowing; the lists offer nothing near the limits.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kBeyond);
    }
    value = negative ? -value : value;
    value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

}  // namespace ardevo::ui
