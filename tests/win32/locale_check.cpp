// Narrow text on Windows: the thread's ANSI code page, not UTF-8 and not the process's code
// page; and the user's language as the text catalogue sees it.

#include <string>

#include "app/locale.h"
#include "app/texts.h"
#include "app/win32/windows_api.h"
#include "check.h"

namespace {

// Runs `body` with the thread's locale set to `language`, then restores it.
template <typename Body>
void WithThreadLocale(LANGID language, Body body) {
    // SetThreadLocale changes just the calling thread, so `body` has to do its conversions here
    // and not hand them to another thread. The old locale is taken first, so that the cases run
    // later on this thread find it again.
    const LCID before = GetThreadLocale();
    SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
    body();
    SetThreadLocale(before);
}

}  // namespace

CHECK_CASE("locale: narrow text is in the ANSI code page of the thread's locale") {
    struct Row {
        const char* name;
        LANGID language;
        std::string utf8;
        std::string narrow;
    };
    // Both columns are spelled in hex escapes, so the encoding of this source file has no say. The
    // Polish row writes its plain `d` as \x64 because a bare `d` after \xB3 would be taken as one
    // more hex digit. Each row names its language: the sharp s is one byte, DF, under German, but
    // has no place in 1251 and turns into "?" under Russian.
    const Row rows[] = {
        {"German in 1252: one byte for the sharp s", 0x0407, "Gro\xC3\x9F (Alles)",
         "Gro\xDF (Alles)"},
        {"German umlauts in 1252", 0x0407, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C",
         "\xE4\xF6\xFC\xC4\xD6\xDC"},
        {"Euro sign in 1252", 0x0409, "5 \xE2\x82\xAC", "5 \x80"},
        {"Russian in 1251", 0x0419, "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8"},
        {"Polish in 1250", 0x0415, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xA3\xF3\x64\x9F"},
        {"a letter 1251 lacks becomes the replacement", 0x0419, "\xC3\x9F", "?"},
        {"empty text", 0x0407, "", ""},
    };
    for (const Row& row : rows) {
        ROW(row.name);
        WithThreadLocale(row.language,
                         [&] { EXPECT_EQ(ardevo::NarrowFromUtf8(row.utf8), row.narrow); });
    }
}

CHECK_CASE("locale: GetText gives the catalogue's text in the thread's code page") {
    // The language is a global, so it is put back at the end for the cases that follow.
    const std::int32_t before = g_languageId;
    WithThreadLocale(0x0407, [] {
        ROW("id 254 in German: 12 bytes");
        g_languageId = ardevo::kLanguageGerman;
        const std::string text = GetText(254);
        EXPECT_EQ(text, std::string("Gro\xDF (Alles)"));
        // Three letters, one byte for the sharp s, a blank and the seven bytes of "(Alles)" make
        // 12; as UTF-8 the text would have 13.
        EXPECT_EQ(text.size(), static_cast<std::size_t>(12));
        ROW("id 202 in English");
        g_languageId = ardevo::kLanguageEnglish;
        EXPECT_EQ(GetText(202), std::string("Databits:"));
        ROW("a missing text stays the marker");
        EXPECT_EQ(GetText(134), std::string(ardevo::kNoI18n));
    });
    g_languageId = before;
}

CHECK_CASE("locale: the user's language names German or English for the catalogue") {
    const std::string name = ardevo::PreferredLocaleName();
    EXPECT(!name.empty());
    // The parts of the name are joined by an underscore, as in "de_", not by the hyphen of
    // Windows' own locale names.
    EXPECT(name.find('-') == std::string::npos);
    // The script runs this once under a German and once under an English desktop.
    const std::string expected = check::Option("expect-language");
    // With any other value of the option, or none, only the two checks above count.
    if (expected == "de") {
        ROW("German desktop: " + name);
        EXPECT_EQ(name.substr(0, 3), std::string("de_"));
        EXPECT_EQ(ardevo::DesktopLanguage(), ardevo::kLanguageGerman);
    } else if (expected == "en") {
        ROW("English desktop: " + name);
        EXPECT_EQ(name.substr(0, 3), std::string("en_"));
        EXPECT_EQ(ardevo::DesktopLanguage(), ardevo::kLanguageEnglish);
    }
}
