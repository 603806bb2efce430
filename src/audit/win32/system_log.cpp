// The system log on Windows: the Application event log, source "Ardevo", which the installer
// registers with the window's program as its message table. The entry's JSON is the event's
// one string; where the source is not registered the log still takes the event.

#include "audit/system_log.h"

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "audit/win32/event_log.h"

namespace ardevo::audit {

namespace {

// The journal's priorities in the event log's words: a warning where the journal has 4 (a
// failure, a read-back that differed), information for the rest.
WORD EventType(const Entry& e) {
    const int priority = LogPriority(e);
    return priority <= 4 ? EVENTLOG_WARNING_TYPE : EVENTLOG_INFORMATION_TYPE;
}

class WindowsReporter : public EventReporter {
public:
    void Report(const EventRecord& event) override {
        HANDLE source = RegisterEventSourceW(nullptr, event.source.c_str());
        if (!source) {
            return;
        }
        LPCWSTR strings[] = {event.text.c_str()};
        ReportEventW(source, event.type, 0, event.id, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(source);
    }
};

class EventLog : public SystemLog {
public:
    explicit EventLog(std::unique_ptr<EventReporter> reporter) : m_reporter(std::move(reporter)) {}

    void Send(const Entry& e, std::string_view line) override {
        m_reporter->Report(EventFor(e, line));
    }

private:
    std::unique_ptr<EventReporter> m_reporter;
};

}  // namespace

std::unique_ptr<EventReporter> MakeWindowsEventReporter() {
    return std::make_unique<WindowsReporter>();
}

EventRecord EventFor(const Entry& e, std::string_view line) {
    return EventRecord{L"Ardevo", EventType(e), LogEventId(e),
                       win32::WideFromUtf8(std::string(line))};
}

std::unique_ptr<SystemLog> MakeEventLog(std::unique_ptr<EventReporter> reporter) {
    return std::make_unique<EventLog>(std::move(reporter));
}

std::unique_ptr<SystemLog> MakeSystemLog(const std::string&) {
    return MakeEventLog(MakeWindowsEventReporter());
}

}  // namespace ardevo::audit
