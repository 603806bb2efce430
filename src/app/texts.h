#pragma once
// The localised text catalogue: every text a window or message box shows, by number.

#include <cstdint>
#include <string>

using TextId = std::uint32_t;

// The interface language; 0 until one is chosen. Only the low 16 bits are looked at.
extern std::int32_t g_languageId;

// The text of `id` in the language of g_languageId, in the platform's narrow encoding
// (UTF-8 on Linux, the ANSI code page of the thread's locale on Windows), or "<NoI18n>".
// With no language chosen (low 16 bits 0) the desktop's language is used, as a neutral
// resource lookup would.
std::string GetText(TextId id);

namespace ardevo {

inline constexpr std::int32_t kLanguageGerman = 1031;
inline constexpr std::int32_t kLanguageEnglish = 1033;
inline constexpr const char* kNoI18n = "<NoI18n>";

// The same lookup as UTF-8, with no conversion: in g_languageId, or in a given language.
std::string GetTextUtf8(TextId id);
std::string GetTextUtf8(TextId id, std::int32_t language);

// The language the desktop's locale picks among the two: German for a German locale,
// else English.
std::int32_t DesktopLanguage();

// Whether the catalogue holds a text for `id` in `language` (exactly, no neutral rule).
bool HasText(TextId id, std::int32_t language);

}  // namespace ardevo
