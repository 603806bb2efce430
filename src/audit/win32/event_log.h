#pragma once
// The Application event log behind a small seam: what the program hands to ReportEventW, as
// one value, and the reporter that makes the call. Wine has no event-log service (there the
// call only traces), so checks put a recording reporter where Windows' own stands.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "audit/system_log.h"

namespace ardevo::audit {

// One event as ReportEventW takes it.
struct EventRecord {
    std::wstring source;     // the event source: "Ardevo"
    std::uint16_t type = 0;  // EVENTLOG_INFORMATION_TYPE or EVENTLOG_WARNING_TYPE
    std::uint32_t id = 0;    // kEventIdBegun, kEventIdDone, kEventIdFailed
    std::wstring text;       // the event's one string: the entry's JSON line
};

class EventReporter {
public:
    virtual ~EventReporter() = default;
    // Called from whichever thread appends to the trail; several may at once.
    virtual void Report(const EventRecord& event) = 0;
};

// RegisterEventSourceW, ReportEventW, DeregisterEventSource.
std::unique_ptr<EventReporter> MakeWindowsEventReporter();

// The event an entry makes: `line` is its JSON, without the line feed.
EventRecord EventFor(const Entry& entry, std::string_view line);

// The system log that hands every entry's event to `reporter`.
std::unique_ptr<SystemLog> MakeEventLog(std::unique_ptr<EventReporter> reporter);

}  // namespace ardevo::audit
