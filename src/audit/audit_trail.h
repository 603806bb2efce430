#pragma once
// The audit trail: one JSON line for every header write, whoever made it (the window, the
// command line, a batch row), appended and flushed to disk so that it outlives a crash. A line
// torn by a crash spoils nothing before it, and readers skip it.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "balance/models.h"
#include "balance/verify.h"

class Profile;

namespace ardevo::audit {

struct Entry {
    std::string time;  // UTC, ISO 8601 with milliseconds: "2026-12-22T06:38:27.123Z"
    std::string user;
    std::string host;
    std::string program;  // "ardevo", "ardevo-cli"
    std::string version;
    std::string port;                   // the COM name
    std::optional<std::string> device;  // the stable device path, where known
    std::string model;
    std::optional<std::string> identity;  // what the I4 answer carries; none for print-key
    std::optional<HeaderLines> before;    // Windows-1252, read before writing
    HeaderLines after{};                  // Windows-1252, as sent
    bool ok = false;
    int code = 0;                  // the command line's exit status for this write
    std::optional<bool> verified;  // none: not asked, not possible, or could not be read back
    // Why the read-back failed after every line was acknowledged, in English; none otherwise.
    std::optional<std::string> verifyError;
};

// The entry as one line of JSON, ending in a line feed. Header lines are written as UTF-8.
std::string ToJsonLine(const Entry& entry);
// The entry a line holds, or none for a line that is not a whole entry (torn, or foreign).
std::optional<Entry> FromJsonLine(std::string_view line);

// `when` as the trail writes times.
std::string UtcTimestamp(std::chrono::system_clock::time_point when);

// Fills time, user and host for an entry made now.
void Stamp(Entry& entry);

// Who made a write and where it went.
struct WriteOrigin {
    std::string program;  // "ardevo", "ardevo-cli"
    std::string port;     // the COM name
    std::string device;   // the stable device path the COM name means; "" when not known
};

// The entry for one write made now by `origin.program` (its version is this build's): what was
// sent to `model`, what the write found on the way, and the exit status it ended with.
Entry WriteEntry(const WriteOrigin& origin, const BalanceModel& model, const HeaderLines& sent,
                 const WriteOutcome& outcome, int code);

struct Contents {
    std::vector<Entry> entries;  // in the order they were appended
    std::size_t skipped = 0;     // lines that held no whole entry, a torn last one included
};
Contents ParseTrail(std::string_view text);
// Everything readable in the trail at `path`, held whole (tests and small trails; the
// program's readers stream it, see trail_reader.h); an absent file is an empty trail, a file
// that cannot be read or is no regular file gives none.
std::optional<Contents> ReadTrail(const std::string& path);

// One trail file, shared by every thread of the process; several processes may append to the
// same file at once.
class AuditTrail {
public:
    // An empty path turns the trail off: Append then does nothing and succeeds.
    explicit AuditTrail(std::string path) : m_path(std::move(path)) {}

    bool Enabled() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

    // Appends the entry as one line and flushes it to disk; false, and why, when it could not.
    bool Append(const Entry& entry, std::string* why = nullptr);

private:
    std::string m_path;
    std::mutex m_mutex;
};

// Where this user's trail lives: $XDG_STATE_HOME/ardevo/header-log.jsonl (by default
// ~/.local/state/ardevo/) on Linux, %LOCALAPPDATA%\ZOLM\ardevo\header-log.jsonl on Windows.
std::string DefaultTrailPath();

// The trail as the profile's "Audit" section wants it: "Enabled" = 0 turns it off, and
// anything else (or nothing) keeps it on at DefaultTrailPath().
std::string TrailPathFor(Profile& profile);

inline constexpr const char* kSectionAudit = "Audit";

}  // namespace ardevo::audit
