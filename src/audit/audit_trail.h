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

#include "app/text_message.h"
#include "balance/models.h"
#include "balance/verify.h"

namespace ardevo {
class Profile;
}

namespace ardevo::audit {
class SystemLog;
}

namespace ardevo::audit {

inline constexpr const char* kEventBegun = "write-begun";
inline constexpr const char* kEventDone = "write-done";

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
    // The chain's keys, absent from entries written before there was a chain. A begun entry
    // is on the disk before the first byte goes to the balance; its ok, code and verified
    // are null, and the done entry that follows names it in `begun`.
    std::optional<long long> seq;       // 1, 2, 3, ... within the file; set by Append
    std::string event;                  // kEventBegun, kEventDone; "" before the chain
    std::optional<long long> begun;     // a done entry's begun entry
    std::optional<std::string> prev;    // SHA-256 of the line before; set by Append
    std::optional<std::string> reason;  // why the change was made, as the person said
    std::optional<std::string> runId;   // one id for every write of one run
    // Why the read-back failed after every line was acknowledged, in English; none otherwise.
    std::optional<std::string> verifyError;

    bool IsBegun() const { return event == kEventBegun; }
};

// The entry as one line of JSON, ending in a line feed. Header lines are written as UTF-8.
std::string ToJsonLine(const Entry& entry);
// The entry a line holds, or none for a line that is not a whole entry (torn, or foreign).
std::optional<Entry> FromJsonLine(std::string_view line);

// The begun entry of a write about to start, from the entry its outcome would have: ok, code
// and verified go null, and `before` stays as far as it was read.
Entry BegunEntry(Entry entry);
// The done entry that follows `begun` (as Append stored it) with the write's outcome.
Entry DoneEntry(const Entry& begun, bool ok, int code, std::optional<bool> verified);

// Which of `entries` (as the trail holds them, oldest first) are begun entries that no done
// entry follows: writes cut short by a signal, a crash or a pulled plug.
std::vector<bool> Interrupted(const std::vector<Entry>& entries);

// A new run's id: a random UUID (version 4), lower case.
std::string NewRunId();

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
// Everything readable in the trail at `path`, held whole in `contents` (tests and small trails;
// the program's readers stream it, see trail_reader.h); an absent file is an empty trail. Why
// not, for a file that cannot be read or is no regular file.
std::optional<TextMessage> ReadTrail(const std::string& path, Contents& contents);

// One trail file, shared by every thread of the process; several processes may append to the
// same file at once, and keep one chain: each takes the file's lock, reads the last entry and
// appends the next.
class AuditTrail {
public:
    // An empty path turns the file off. A system log, when given, gets a copy of every entry
    // (also with the file off); not owned.
    explicit AuditTrail(std::string path, SystemLog* systemLog = nullptr)
        : m_path(std::move(path)), m_systemLog(systemLog) {}

    bool Enabled() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // A trail in a directory the machine's policy names, shared by the users of a lab: the
    // file is made there (mode 0660, never through a link), the directory is not.
    void SetShared(bool shared) { m_shared = shared; }
    void SetSystemLog(SystemLog* systemLog) { m_systemLog = systemLog; }

    // Appends the entry as the chain's next line (seq and prev set here) and flushes it to
    // disk; why not, in the system's words, when it could not. `stored`, when given, gets the
    // entry as written.
    std::optional<TextMessage> Append(const Entry& entry, Entry* stored = nullptr);

private:
    bool AppendToFile(Entry& entry, std::string& line, std::string& why);

    std::string m_path;
    SystemLog* m_systemLog = nullptr;
    bool m_shared = false;
    std::mutex m_mutex;
};

// Where this user's trail lives: $XDG_STATE_HOME/ardevo/header-log.jsonl (by default
// ~/.local/state/ardevo/) on Linux, %LOCALAPPDATA%\ZOLM\ardevo\header-log.jsonl on Windows.
std::string DefaultTrailPath();

// The trail's file in `directory`, joined with the platform's own separator unless the name
// already ends in one: "Z:\lab" gives "Z:\lab\header-log.jsonl", as a Windows user writes it.
std::string TrailPathIn(const std::string& directory);

// The trail as the profile's "Audit" section wants it: "Enabled" = 0 turns it off, and
// anything else (or nothing) keeps it on at DefaultTrailPath().
std::string TrailPathFor(Profile& profile);

inline constexpr const char* kSectionAudit = "Audit";

}  // namespace ardevo::audit
