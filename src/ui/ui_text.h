#pragma once
// Where the window's text changes form: catalogue texts (UTF-8) and the platform's narrow
// texts into QString, and back.

#include <QString>
#include <string>

#include "app/texts.h"

namespace ardevo::ui {

// A catalogue text in the current language.
inline QString UiText(TextId id) {
    return QString::fromStdString(GetTextUtf8(id));
}

// A text in the platform's narrow encoding (what GetText, ParamText and ParamCode use).
inline QString FromNarrow(const std::string& text) {
    return QString::fromLocal8Bit(text);
}
inline std::string ToNarrow(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// The number in a text's leading decimal digits, as the C library's atoi reads it: leading
// blanks and one sign allowed, reading stops at the first other character, no digits give 0.
std::int32_t LeadingInt(const QString& text);

}  // namespace ardevo::ui
