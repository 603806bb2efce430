// The audit trail on Windows: FILE_APPEND_DATA writes, FlushFileBuffers, and
// %LOCALAPPDATA%\ZOLM\ardevo.

#include "audit/platform.h"

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "audit/audit_trail.h"

namespace ardevo::audit {

namespace {

std::string Reason(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": error " + std::to_string(GetLastError());
}

// Creates every directory above the file; a drive ("C:") or share root is left alone.
bool MakeParents(const std::wstring& path, std::string& why) {
    for (std::size_t sep = path.find_first_of(L"\\/", 3); sep != std::wstring::npos;
         sep = path.find_first_of(L"\\/", sep + 1)) {
        const std::wstring dir = path.substr(0, sep);
        if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            why = Reason("cannot create", win32::Utf8FromWide(dir));
            return false;
        }
    }
    return true;
}

bool EndsWithLineFeed(HANDLE h) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart == 0) {
        return true;
    }
    OVERLAPPED at{};
    const LONGLONG last = size.QuadPart - 1;
    at.Offset = DWORD(last & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(last >> 32);
    char c = '\n';
    DWORD got = 0;
    return !::ReadFile(h, &c, 1, &got, &at) || got != 1 || c == '\n';
}

}  // namespace

namespace platform {

bool AppendLine(const std::string& path, std::string_view line, std::string& why) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (!MakeParents(wide, why)) {
        return false;
    }
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file in one
    // step, whoever else appends at the same time.
    HANDLE h = CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = Reason("cannot open", path);
        return false;
    }
    std::string bytes = EndsWithLineFeed(h) ? std::string() : std::string("\n");
    bytes.append(line);
    DWORD written = 0;
    bool done = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                written == bytes.size();
    if (!done) {
        why = Reason("cannot write", path);
    } else if (!FlushFileBuffers(h)) {
        why = Reason("cannot flush", path);
        done = false;
    }
    CloseHandle(h);
    return done;
}

bool ReadFile(const std::string& path, std::string& contents) {
    HANDLE h = CreateFileW(win32::WideFromUtf8(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
    }
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ::ReadFile(h, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) {
        contents.append(buffer, got);
    }
    CloseHandle(h);
    return ok;
}

std::string UserName() {
    wchar_t name[257] = {};
    DWORD size = 257;
    return GetUserNameW(name, &size) ? win32::Utf8FromWide(name, size - 1) : std::string();
}

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? win32::Utf8FromWide(name, size) : std::string();
}

}  // namespace platform

std::string DefaultTrailPath() {
    wchar_t dir[32768];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", dir, 32768);
    if (n == 0 || n >= 32768) {
        return {};
    }
    return win32::Utf8FromWide(dir, n) + "\\ZOLM\\ardevo\\header-log.jsonl";
}

}  // namespace ardevo::audit
