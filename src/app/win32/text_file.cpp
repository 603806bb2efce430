/*
 * Reads text files and replaces them through the wide Windows API. BeginTextFile resolves the
 * path, refuses folders and read-only targets, and creates a randomly named file in the target's
 * folder; the object it returns owns that file's handle. Append collects content there, and Finish
 * flushes, closes and moves the file into place, in that order. Until Finish the target is
 * untouched. ReadTextFile works apart from this and returns either the whole content or none.
 */
#include "app/text_file.h"

#include <cerrno>
#include <random>
#include <utility>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"

namespace ardevo {

namespace {

// A wide path: a narrow one would mean the ANSI code page, which cannot name every file.
std::wstring WidePath(const std::string& utf8Path) {
    return win32::WideFromUtf8(utf8Path);
}

// WriteFile takes a 32-bit count, so content goes out in pieces of at most 0x10000000 bytes (256
// MiB): 600 MiB takes pieces of 256, 256 and 88. Counting a write of zero bytes as failure keeps
// the loop from running forever.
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

// The file the path ends at after every link, or the path itself when nothing is there yet.
std::wstring FinalPath(const std::wstring& path) {
    // Access 0 asks for neither reading nor writing, as only the name is wanted; backup semantics
    // lets a folder open too, which BeginTextFile then refuses.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return path;
    }
    wchar_t resolved[32768];
    const DWORD n = GetFinalPathNameByHandleW(file, resolved, 32768, FILE_NAME_NORMALIZED);
    CloseHandle(file);
    // A result of 32768 or more is the size needed, not a length written, and 0 is a failure; both
    // keep the path as given.
    return n > 0 && n < 32768 ? std::wstring(resolved, n) : path;
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring(L".") : path.substr(0, at);
}

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        default:
            return EIO;
    }
}

// CREATE_NEW refuses whatever is already there, so nobody can have planted the file.
HANDLE CreateNew(const std::wstring& target, std::wstring& name) {
    std::random_device random;
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz";
    const std::size_t at = target.find_last_of(L"\\/");
    const std::wstring stem = FolderOf(target) + L"\\~" +
                              (at == std::wstring::npos ? target : target.substr(at + 1)) + L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 8; ++i) {
            // The array has 27 elements with its terminating null; minus 1 leaves 26, so the null
            // is never picked.
            name += kLetters[random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
        }
        name += L".part";
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a taken name is worth another try; another error, such as a missing folder, would
        // just repeat.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// ReplaceFileW keeps the replaced file's attributes and security; a new target has neither.
bool PutInPlace(const std::wstring& name, const std::wstring& target, bool exists) {
    if (exists && ReplaceFileW(target.c_str(), name.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return true;
    }
    // Also reached when ReplaceFileW fails. Replacing is allowed here too, for a target that
    // appeared after BeginTextFile looked.
    return MoveFileExW(name.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

class Win32TextFile final : public NewTextFile {
public:
    Win32TextFile(HANDLE file, std::wstring name, std::wstring target, bool exists)
        : m_file(file), m_name(std::move(name)), m_target(std::move(target)), m_exists(exists) {}
    ~Win32TextFile() override {
        // Closed first: the file was opened with no sharing, so deleting it by name would fail
        // while the handle is open.
        if (m_file != INVALID_HANDLE_VALUE) {
            CloseHandle(m_file);
            DeleteFileW(m_name.c_str());
        }
    }
    Win32TextFile(const Win32TextFile&) = delete;
    Win32TextFile& operator=(const Win32TextFile&) = delete;

    bool Append(std::string_view content) override {
        // One failed write sticks: later parts are not written, and Finish drops the file instead
        // of installing one with a gap.
        m_ok = m_ok && m_file != INVALID_HANDLE_VALUE && WriteAll(m_file, content);
        return m_ok;
    }
    FileWrite Finish() override {
        // Taking the handle out leaves the destructor nothing to delete and makes a second Finish
        // return Failed.
        HANDLE file = std::exchange(m_file, INVALID_HANDLE_VALUE);
        if (file == INVALID_HANDLE_VALUE) {
            return FileWrite::Failed;
        }
        const bool written = m_ok && FlushFileBuffers(file);
        CloseHandle(file);
        if (!written || !PutInPlace(m_name, m_target, m_exists)) {
            DeleteFileW(m_name.c_str());
            return FileWrite::Failed;
        }
        return FileWrite::Written;
    }

private:
    HANDLE m_file;
    std::wstring m_name;
    std::wstring m_target;
    bool m_exists;
    bool m_ok = true;
};

}  // namespace

std::unique_ptr<NewTextFile> BeginTextFile(const std::string& utf8Path, FileWrite& refusal) {
    refusal = FileWrite::Failed;
    const std::wstring target = FinalPath(WidePath(utf8Path));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Tested before the read-only attribute, so a folder that carries it gives Failed, not
    // ReadOnly.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return nullptr;
    }
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        refusal = FileWrite::ReadOnly;
        return nullptr;
    }
    std::wstring name;
    HANDLE file = CreateNew(target, name);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::make_unique<Win32TextFile>(file, name, target, exists);
}

ReadResult ReadTextFile(const std::string& utf8Path, std::size_t limit) {
    ReadResult result;
    // Shares reading only: a file another program has open for writing does not open here and
    // comes back as Unreadable with EACCES.
    HANDLE file = CreateFileW(WidePath(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result.error = ErrnoOf(GetLastError());  // a folder does not open without backup semantics
        return result;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        result.outcome = FileRead::NotAFile;  // a pipe, a console or a COM port
        return result;
    }
    result.outcome = FileRead::Read;
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            result.outcome = FileRead::Unreadable;
            result.error = ErrnoOf(GetLastError());
            break;
        }
        if (got == 0) {
            break;
        }
        result.content.append(buffer, got);
        // Tested after appending, so a file of exactly limit bytes is read, and content passes the
        // limit by at most one buffer before it is dropped.
        if (result.content.size() > limit) {
            result.outcome = FileRead::TooLarge;
            break;
        }
    }
    CloseHandle(file);
    if (result.outcome != FileRead::Read) {
        result.content.clear();
    }
    return result;
}

std::FILE* OpenStream(const std::string& utf8Path, const char* mode) {
    return _wfopen(WidePath(utf8Path).c_str(), win32::WideFromUtf8(mode).c_str());
}

}  // namespace ardevo
