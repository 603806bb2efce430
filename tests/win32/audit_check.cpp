// The audit trail on Windows: FILE_APPEND_DATA appends under %LOCALAPPDATA%, directories made
// on the way, a torn last line skipped and never joined to the next entry, non-ASCII paths.

#include <cstdio>
#include <optional>
#include <string>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "audit/audit_trail.h"
#include "audit/policy.h"
#include "check.h"

namespace {

using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;

std::string TempDirectory() {
    wchar_t dir[MAX_PATH + 1] = {};
    // GetTempPathW ends its path with a backslash, so the folder name is appended directly. The
    // process id keeps runs at the same time in separate folders.
    const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    return Utf8FromWide(dir, n) + "ardevo-audit-" + std::to_string(GetCurrentProcessId());
}

ardevo::audit::Entry Sample(const std::string& first) {
    ardevo::audit::Entry e;
    ardevo::audit::Stamp(e);
    e.program = "ardevo-cli";
    e.version = "1.0.0.1";
    e.port = "COM3";
    e.model = "MYD";
    // The third line holds single-byte characters above 0x7F (F6, DF), which the trail must give
    // back unchanged. The literal is split before "e" because a hex escape takes every hex digit
    // that follows it, so "\xDFe" would be read as one number.
    e.after = HeaderLines{first, "",
                          "Gr\xF6\xDF"
                          "e",
                          "", ""};
    e.ok = true;
    return e;
}

// Puts bytes at the end of the trail without going through AuditTrail. OPEN_EXISTING creates
// nothing, so an Append must have made the file first.
void AppendRaw(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// A failure's words, "" for none, so that a failed check shows why.
std::string Said(const std::optional<ardevo::TextMessage>& problem) {
    return problem ? problem->Text() : std::string();
}

}  // namespace

CHECK_CASE("audit trail: appends, skips a torn line, keeps the next entry whole") {
    // A folder with an umlaut: the path goes to the wide API as UTF-16.
    const std::string dir = TempDirectory() + "-M\xC3\xBCller";
    const std::string path = dir + "\\ZOLM\\ardevo\\header-log.jsonl";
    ardevo::audit::AuditTrail trail(path);
    EXPECT_EQ(Said(trail.Append(Sample("one"))), std::string());
    // Only the first 30 bytes of the JSON line are written, with no line end, as if a writer had
    // stopped midway. The next Append therefore meets a file whose last line is incomplete.
    AppendRaw(path, ardevo::audit::ToJsonLine(Sample("torn")).substr(0, 30));
    EXPECT_EQ(Said(trail.Append(Sample("two"))), std::string());
    ardevo::audit::Contents contents;
    const auto problem = ardevo::audit::ReadTrail(path, contents);
    EXPECT_EQ(Said(problem), std::string());
    if (problem) {
        return;
    }
    // Three writes give two entries: "one" and "two" are read back, and the fragment counts as the
    // one skipped line. Had "two" been joined to the fragment, it would be lost with it.
    EXPECT_EQ(contents.entries.size(), std::size_t(2));
    EXPECT_EQ(contents.skipped, std::size_t(1));
    // A failed EXPECT_EQ only records the failure and carries on, so the size is tested again
    // before indexing.
    if (contents.entries.size() == 2) {
        EXPECT_EQ(contents.entries[0].after[0], std::string("one"));
        EXPECT_EQ(contents.entries[1].after[0], std::string("two"));
        EXPECT_EQ(contents.entries[1].after[2], std::string("Gr\xF6\xDF"
                                                            "e"));
        EXPECT(!contents.entries[1].user.empty());
        EXPECT(!contents.entries[1].host.empty());
    }
    // RemoveDirectoryW removes only empty directories, so the file goes first and then the folders
    // from the innermost outwards.
    DeleteFileW(WideFromUtf8(path).c_str());
    RemoveDirectoryW(WideFromUtf8(dir + "\\ZOLM\\ardevo").c_str());
    RemoveDirectoryW(WideFromUtf8(dir + "\\ZOLM").c_str());
    RemoveDirectoryW(WideFromUtf8(dir).c_str());
}

CHECK_CASE("audit trail: lives below %LOCALAPPDATA%\\ZOLM\\ardevo") {
    wchar_t local[MAX_PATH + 1] = {};
    // On success the count leaves out the terminating null, so it serves as the length to convert;
    // 0 means nothing was read.
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH + 1);
    EXPECT(n > 0);
    EXPECT_EQ(ardevo::audit::DefaultTrailPath(),
              Utf8FromWide(local, n) + "\\ZOLM\\ardevo\\header-log.jsonl");
}

CHECK_CASE("audit trail: a policy's folder is joined with a backslash unless it ends in one") {
    // A forward slash at the end also counts as a separator: "Z:/lab/" gets no backslash added.
    const struct {
        const char* folder;
        const char* path;
    } cases[] = {
        {"Z:\\lab", "Z:\\lab\\header-log.jsonl"},
        {"Z:\\lab\\", "Z:\\lab\\header-log.jsonl"},
        {"Z:/lab/", "Z:/lab/header-log.jsonl"},
        {"\\\\server\\share\\lab", "\\\\server\\share\\lab\\header-log.jsonl"},
    };
    for (const auto& c : cases) {
        ardevo::audit::Policy policy;
        policy.directory = c.folder;
        EXPECT_EQ(ardevo::audit::PolicyTrailPath(policy), std::string(c.path));
    }
}
