#pragma once
// The window's one text route: every text a dialog shows comes from the catalogue as UTF-8 and
// goes to the view as UTF-8; each front end converts to its toolkit's form at its edge.

#include <cstdint>
#include <string>

#include "app/texts.h"

namespace ardevo::ui {

// A catalogue text in the current language.
inline std::string UiText(TextId id) {
    return GetTextUtf8(id);
}

// The current-language name of a line-parameter code, as ParamText gives it but in UTF-8.
std::string UiParamText(std::int32_t kind, std::int32_t code);
// The code whose current-language name is `text`, as ParamCode reads it; -1000 for none.
std::int32_t UiParamCode(std::int32_t kind, const std::string& text);

// The number in a text's leading decimal digits, as the C library's atoi reads it: leading
// blanks and one sign allowed, reading stops at the first other character, no digits give 0.
std::int32_t LeadingInt(const std::string& text);

}  // namespace ardevo::ui
