#pragma once
// The copy of every trail entry for the system's own log, where a lab's log collection picks
// it up: the systemd journal on Linux, the Application event log on Windows. A changed local
// trail can then be held against what the central log received.

#include <memory>
#include <string>
#include <string_view>

#include "audit/audit_trail.h"

namespace ardevo::audit {

class SystemLog {
public:
    virtual ~SystemLog() = default;
    // Hands over one entry as stored (`line` is its JSON, without the line feed). A system
    // without such a log takes nothing, and nothing fails.
    virtual void Send(const Entry& entry, std::string_view line) = 0;
};

// The platform's log, entries sent in the name of `program`.
std::unique_ptr<SystemLog> MakeSystemLog(const std::string& program);

// The journal's MESSAGE_ID of every header-write entry; docs/audit-trail.md names it.
inline constexpr const char* kJournalMessageId = "5c1f0e6a4b2d4e8f9a7b3c6d1e2f4a5b";

// The event log's ids: a begun write, a write done and confirmed, one that failed or differed.
inline constexpr unsigned kEventIdBegun = 1000;
inline constexpr unsigned kEventIdDone = 1001;
inline constexpr unsigned kEventIdFailed = 1002;

// One English sentence for the entry: what was written to which balance, and how it ended.
std::string LogMessage(const Entry& entry);
// The syslog priority: 5 (notice) for a begun write or one done but not confirmed, 6 (info)
// for one that succeeded, 4 (warning) for a failure or a read-back that differed.
int LogPriority(const Entry& entry);
// The event id for the entry.
unsigned LogEventId(const Entry& entry);

}  // namespace ardevo::audit
