// The copy of every trail entry for the Application event log, checked at the program's
// event-log seam: Wine has no event-log service, so a recording reporter stands where
// ReportEventW would be called, and the trail's own Append feeds it. What Wine's ReportEventW
// itself receives, scripts/test-windows reads from its trace.

#include <string>
#include <vector>

#include "app/win32/utf16.h"
#include "app/win32/windows_api.h"
#include "audit/audit_trail.h"
#include "audit/system_log.h"
#include "audit/win32/event_log.h"
#include "check.h"
#include "lab_entry.h"

namespace {

using ardevo::audit::AuditTrail;
using ardevo::audit::Entry;
using ardevo::audit::EventRecord;
using ardevo::win32::Utf8FromWide;
using ardevo::win32::WideFromUtf8;

class RecordingReporter : public ardevo::audit::EventReporter {
public:
    explicit RecordingReporter(std::vector<EventRecord>& into) : m_into(into) {}
    void Report(const EventRecord& event) override { m_into.push_back(event); }

private:
    std::vector<EventRecord>& m_into;
};

std::string TempFolder(const char* name) {
    wchar_t dir[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    return Utf8FromWide(dir, n) + name + std::to_string(GetCurrentProcessId());
}

// A write to the COM3 balance with an umlaut in its header, in the given state.
Entry Write(const char* event, bool ok, std::optional<bool> verified, bool verifyError) {
    Entry e = ardevo::test::LabEntry("COM3");
    e.event = event;
    e.after = HeaderLines{
        "Gr\xF6\xDF"
        "e 5 kg",
        "", "", "", ""};
    e.ok = ok;
    e.code = ok ? 0 : 5;
    e.verified = verified;
    if (verifyError) {
        e.verifyError = "No data received!";
    }
    e.reason = "yearly calibration";
    e.runId = "run-1";
    return e;
}

// The trail's lines as the file holds them, without their line feeds.
std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    HANDLE h = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return lines;
    }
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(h, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    for (std::size_t at = 0, lf; (lf = bytes.find('\n', at)) != std::string::npos; at = lf + 1) {
        lines.push_back(bytes.substr(at, lf - at));
    }
    return lines;
}

}  // namespace

CHECK_CASE("event log: each entry is one event of source Ardevo, its id, type and stored line") {
    struct Row {
        const char* name;
        Entry entry;
        unsigned id;
        WORD type;
    };
    using ardevo::audit::kEventBegun;
    using ardevo::audit::kEventDone;
    const Row rows[] = {
        {"begun", Write(kEventBegun, false, std::nullopt, false), 1000, EVENTLOG_INFORMATION_TYPE},
        {"done, verified", Write(kEventDone, true, true, false), 1001, EVENTLOG_INFORMATION_TYPE},
        {"done, not read back", Write(kEventDone, true, std::nullopt, false), 1001,
         EVENTLOG_INFORMATION_TYPE},
        {"done, read-back failed", Write(kEventDone, true, std::nullopt, true), 1001,
         EVENTLOG_INFORMATION_TYPE},
        {"failed", Write(kEventDone, false, std::nullopt, false), 1002, EVENTLOG_WARNING_TYPE},
        {"read back otherwise", Write(kEventDone, true, false, false), 1002, EVENTLOG_WARNING_TYPE},
    };
    const std::string dir = TempFolder("ardevo-events-");
    const std::string path = dir + "\\header-log.jsonl";
    std::vector<EventRecord> events;
    auto log = ardevo::audit::MakeEventLog(std::make_unique<RecordingReporter>(events));
    AuditTrail trail(path, log.get());
    for (const Row& row : rows) {
        EXPECT(!trail.Append(row.entry));  // no problem
    }
    const std::vector<std::string> lines = FileLines(path);
    EXPECT_EQ(events.size(), std::size(rows));
    EXPECT_EQ(lines.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows) && i < events.size() && i < lines.size(); ++i) {
        ROW(rows[i].name);
        EXPECT_EQ(Utf8FromWide(events[i].source), std::string("Ardevo"));
        EXPECT_EQ(events[i].id, rows[i].id);
        EXPECT_EQ(events[i].type, rows[i].type);
        // The line the file holds, chain keys included, as UTF-16: the umlauts are characters.
        EXPECT_EQ(Utf8FromWide(events[i].text), lines[i]);
        EXPECT(events[i].text.find(L"Gr\u00F6\u00DFe 5 kg") != std::wstring::npos);
        EXPECT(events[i].text.find(L"\"seq\":" + std::to_wstring(i + 1) + L",") !=
               std::wstring::npos);
    }
    DeleteFileW(WideFromUtf8(path).c_str());
    RemoveDirectoryW(WideFromUtf8(dir).c_str());
}

// The copy is the record that outlives a local file that could not be written: it still
// carries the whole entry, its reason and run id included, without a place in a chain.
CHECK_CASE("event log: the whole entry goes also with the file off or out of reach") {
    struct Row {
        const char* name;
        std::string path;
        bool shared;
        bool appended;
    };
    const Row rows[] = {
        {"the file off", "", false, true},
        {"a policy folder that does not exist", TempFolder("ardevo-absent-") + "\\header-log.jsonl",
         true, false},
    };
    for (const Row& row : rows) {
        ROW(row.name);
        std::vector<EventRecord> events;
        auto log = ardevo::audit::MakeEventLog(std::make_unique<RecordingReporter>(events));
        AuditTrail trail(row.path, log.get());
        trail.SetShared(row.shared);
        const Entry sent = Write(ardevo::audit::kEventBegun, false, std::nullopt, false);
        EXPECT_EQ(!trail.Append(sent).has_value(), row.appended);
        EXPECT_EQ(events.size(), std::size_t(1));
        if (events.size() != 1) {
            continue;
        }
        EXPECT_EQ(events[0].id, 1000u);
        const auto back = ardevo::audit::FromJsonLine(Utf8FromWide(events[0].text));
        EXPECT(back.has_value());
        if (back) {
            EXPECT_EQ(back->after[0], sent.after[0]);
            EXPECT(back->IsBegun());
            EXPECT_EQ(back->reason.value_or("(none)"), *sent.reason);
            EXPECT_EQ(back->runId.value_or("(none)"), *sent.runId);
            EXPECT(!back->seq.has_value());
        }
    }
}
