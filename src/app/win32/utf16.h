#pragma once
// UTF-8 <-> UTF-16 for the edges where the core's UTF-8 text meets the wide Windows API.
// Invalid sequences become U+FFFD rather than cutting the text short.

#include "app/win32/windows_api.h"

#include <string>

namespace ardevo::win32 {

inline std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
    if (count > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    }
    return wide;
}

inline std::string Utf8FromWide(const wchar_t* wide, std::size_t length) {
    if (length == 0) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    if (count > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), count, nullptr, nullptr);
    }
    return utf8;
}

inline std::string Utf8FromWide(const std::wstring& wide) {
    return Utf8FromWide(wide.data(), wide.size());
}

}  // namespace ardevo::win32
