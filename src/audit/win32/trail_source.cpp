// The trail read on Windows: FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its
// target, and the handle must then be a plain disk file, not a link, a pipe or a device.

#include "audit/trail_source.h"

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"

namespace ardevo::audit {

namespace {

// Owns the handle from construction on; copying is deleted so that it is closed exactly once.
class Win32TrailSource : public TrailSource {
public:
    explicit Win32TrailSource(HANDLE h) : m_handle(h) {}
    ~Win32TrailSource() override { CloseHandle(m_handle); }
    Win32TrailSource(const Win32TrailSource&) = delete;
    Win32TrailSource& operator=(const Win32TrailSource&) = delete;

    // Asked of the system at each call, so growth since the file was opened shows. A failed query
    // gives 0, the same as an empty file.
    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        return GetFileSizeEx(m_handle, &size) ? std::uint64_t(size.QuadPart) : 0;
    }

    long long ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        // The offset goes in as two 32-bit halves: 0x100000005 becomes OffsetHigh 1 and Offset 5.
        // The handle was opened without FILE_FLAG_OVERLAPPED, so ReadFile still returns only when
        // the read is done.
        OVERLAPPED at{};
        at.Offset = DWORD(offset & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(m_handle, into, DWORD(count), &got, &at)) {
            // With an OVERLAPPED, a read that starts at or past the end fails with
            // ERROR_HANDLE_EOF; callers get 0 for that and -1 for a real error.
            return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        }
        return got;
    }

private:
    HANDLE m_handle;
};

// Asks the open handle and not the path, so the answer holds for the very object that will be
// read.
bool PlainDiskFile(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

std::unique_ptr<TrailSource> OpenTrailSource(const std::string& path, TrailOpen& result,
                                             std::string& why) {
    // Sharing all three ways lets another process go on writing, renaming or deleting the file
    // while it is open here.
    HANDLE h =
        CreateFileW(win32::WideFromUtf8(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        result = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? TrailOpen::Absent
                                                                        : TrailOpen::Failed;
        why = "error " + std::to_string(e);
        return nullptr;
    }
    // No Win32TrailSource owns the handle yet, so it is closed by hand.
    if (!PlainDiskFile(h)) {
        CloseHandle(h);
        result = TrailOpen::NotRegular;
        return nullptr;
    }
    result = TrailOpen::Opened;
    return std::make_unique<Win32TrailSource>(h);
}

}  // namespace ardevo::audit
