#include "app/locale.h"

#include "app/win32/windows_api.h"

#include "app/win32/utf16.h"

namespace ardevo {

namespace {

std::string LocaleNameOf(const wchar_t* name) {
    std::string result = win32::Utf8FromWide(std::wstring(name));
    // "de-DE" as the rest of the program writes it: "de_DE".
    for (char& c : result) {
        if (c == '-') {
            c = '_';
        }
    }
    return result;
}

}  // namespace

// The language the user reads the desktop in comes first; the regional format only when that
// language has no name of its own.
std::string PreferredLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID uiLocale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(uiLocale, name, LOCALE_NAME_MAX_LENGTH, 0) > 1) {
        return LocaleNameOf(name);
    }
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 1) {
        return LocaleNameOf(name);
    }
    return {};
}

// Windows and message boxes of the A API read the ANSI code page of the thread's locale.
// A character that code page lacks comes out as the system's own replacement.
std::string NarrowFromUtf8(const std::string& utf8) {
    const std::wstring wide = win32::WideFromUtf8(utf8);
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(size), '\0');
    const int written = WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), length, narrow.data(),
                                            size, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return narrow;
}

}  // namespace ardevo
