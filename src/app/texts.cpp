/*
 * Looks texts up by number and language in the built-in table. The UTF-8 lookups replace a neutral
 * language by the desktop's before the search, and GetText converts their result to the narrow
 * encoding. A missing text gives kNoI18n, with no second language tried.
 */
#include "app/texts.h"

#include "app/locale.h"
#include "app/text_table.h"

std::int32_t g_languageId = 0;

namespace ardevo {
namespace {

const char* Find(TextId id, std::uint16_t language) {
    using detail::kTextTable;
    for (std::size_t i = 0; i < detail::kTextTableSize; ++i) {
        if (kTextTable[i].language == language && kTextTable[i].id == id) {
            return kTextTable[i].text;
        }
    }
    return nullptr;
}

std::uint16_t EffectiveLanguage(std::int32_t language) {
    // 1024 (0x0400) has zero in its low ten bits and so counts as neutral; 1031 (0x0407) leaves 7
    // and stays as it is.
    auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(language) & 0xFFFFu);
    // A neutral language (primary language 0, any sublanguage) falls to the desktop's choice.
    if ((low & 0x3FFu) == 0) {
        return static_cast<std::uint16_t>(DesktopLanguage());
    }
    return low;
}

}  // namespace

std::string GetTextUtf8(TextId id, std::int32_t language) {
    const char* text = Find(id, EffectiveLanguage(language));
    // An empty entry is a missing one, as an empty string-table entry is.
    if (text == nullptr || *text == '\0') {
        return kNoI18n;
    }
    return text;
}

std::string GetTextUtf8(TextId id) {
    return GetTextUtf8(id, g_languageId);
}

bool HasText(TextId id, std::int32_t language) {
    const char* text = Find(id, static_cast<std::uint16_t>(language & 0xFFFF));
    return text != nullptr && *text != '\0';
}

std::int32_t DesktopLanguage() {
    const std::string locale = PreferredLocaleName();
    // The third character must end the language part: de_DE.UTF-8 is German, while a name such as
    // den_X falls to English.
    if (locale.size() >= 2 && (locale[0] == 'd' || locale[0] == 'D') &&
        (locale[1] == 'e' || locale[1] == 'E') &&
        (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.')) {
        return kLanguageGerman;
    }
    return kLanguageEnglish;
}

}  // namespace ardevo

std::string GetText(TextId id) {
    return ardevo::NarrowFromUtf8(ardevo::GetTextUtf8(id, g_languageId));
}
