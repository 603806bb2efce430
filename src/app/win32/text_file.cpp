#include "app/text_file.h"

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"

namespace ardevo {

namespace {

// A wide path: a narrow one would mean the ANSI code page, which cannot name every file.
std::wstring WidePath(const std::string& utf8Path) {
    return win32::WideFromUtf8(utf8Path);
}

bool WriteAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk =
            content.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        content.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const std::string& utf8Path, std::string_view content) {
    const std::wstring target = WidePath(utf8Path);
    const std::wstring temporary = target + L".part";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = WriteAll(file, content) && FlushFileBuffers(file);
    CloseHandle(file);
    if (!written || !MoveFileExW(temporary.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& utf8Path) {
    HANDLE file = CreateFileW(WidePath(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;  // a folder does not open without FILE_FLAG_BACKUP_SEMANTICS
    }
    std::optional<std::string> content(std::in_place);
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            content.reset();
            break;
        }
        if (got == 0) {
            break;
        }
        content->append(buffer, got);
    }
    CloseHandle(file);
    return content;
}

}  // namespace ardevo
