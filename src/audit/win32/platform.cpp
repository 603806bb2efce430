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

class Win32Tail : public platform::FileTail {
public:
    explicit Win32Tail(HANDLE h) : m_h(h) {}
    std::string Last(std::size_t count, bool& whole) override {
        LARGE_INTEGER size{};
        whole = true;
        if (!GetFileSizeEx(m_h, &size)) {
            return {};
        }
        const auto total = static_cast<unsigned long long>(size.QuadPart);
        whole = count >= total;
        const auto n = static_cast<std::size_t>(whole ? total : count);
        std::string out(n, '\0');
        const unsigned long long from = total - n;
        OVERLAPPED at{};
        at.Offset = DWORD(from & 0xFFFFFFFF);
        at.OffsetHigh = DWORD(from >> 32);
        DWORD got = 0;
        if (!::ReadFile(m_h, out.data(), DWORD(n), &got, &at)) {
            got = 0;
        }
        out.resize(got);
        return out;
    }

private:
    HANDLE m_h;
};

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file in one
// step, whoever else appends at the same time. Only a regular file is the trail: a link or
// junction in its place is opened as itself and refused, and so is a device or a pipe.
// A shared trail's file takes the folder's ACL, which the administrator set.
HANDLE OpenForAppend(const std::wstring& wide, const std::string& path, std::string& why) {
    HANDLE h = CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = Reason("cannot open", path);
        return h;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular =
        GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
        !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (!regular) {
        why = path + " is not a regular file (a link, a device or a folder stands in its place)";
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// A user's own trail gets its folders made; a shared one's folder is the administrator's to make.
HANDLE OpenTrail(const std::string& path, bool shared, std::string& why) {
    const std::wstring wide = win32::WideFromUtf8(path);
    if (!shared && !MakeParents(wide, why)) {
        return INVALID_HANDLE_VALUE;
    }
    return OpenForAppend(wide, path, why);
}

}  // namespace

namespace platform {

bool AppendLocked(const std::string& path, bool shared,
                  const std::function<std::string(FileTail&)>& makeLine, std::string& why) {
    HANDLE h = OpenTrail(path, shared, why);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    // The whole file's range, so every process appending to it waits its turn.
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        why = Reason("cannot lock", path);
        CloseHandle(h);
        return false;
    }
    Win32Tail tail(h);
    std::string bytes = EndsWithLineFeed(h) ? std::string() : std::string("\n");
    bytes.append(makeLine(tail));
    DWORD written = 0;
    bool done = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                written == bytes.size();
    if (!done) {
        why = Reason("cannot write", path);
    } else if (!FlushFileBuffers(h)) {
        why = Reason("cannot flush", path);
        done = false;
    }
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
    return done;
}

bool CanAppend(const std::string& path, bool shared, std::string& why) {
    HANDLE h = OpenTrail(path, shared, why);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(h);
    return true;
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
    return TrailPathIn(win32::Utf8FromWide(dir, n) + "\\ZOLM\\ardevo");
}

// Either separator ends a folder's name on Windows.
std::string TrailPathIn(const std::string& directory) {
    const bool joined = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
    return directory + (joined ? "" : "\\") + "header-log.jsonl";
}

}  // namespace ardevo::audit
