// The system log on Windows: the Application event log, source "Ardevo", which the installer
// registers with the window's program as its message table. The entry's JSON is the event's
// one string; where the source is not registered the log still takes the event.

#include "audit/system_log.h"

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"

namespace ardevo::audit {

namespace {

WORD EventType(const Entry& e) {
    const int priority = LogPriority(e);
    return priority <= 4 ? EVENTLOG_WARNING_TYPE : EVENTLOG_INFORMATION_TYPE;
}

class EventLog : public SystemLog {
public:
    void Send(const Entry& e, std::string_view line) override {
        HANDLE source = RegisterEventSourceW(nullptr, L"Ardevo");
        if (!source) {
            return;
        }
        const std::wstring text = win32::WideFromUtf8(std::string(line));
        LPCWSTR strings[] = {text.c_str()};
        ReportEventW(source, EventType(e), 0, LogEventId(e), nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(source);
    }
};

}  // namespace

std::unique_ptr<SystemLog> MakeSystemLog(const std::string&) {
    return std::make_unique<EventLog>();
}

}  // namespace ardevo::audit
