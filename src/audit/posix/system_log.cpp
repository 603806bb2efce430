// The system log on Linux: the systemd journal, through libsystemd, loaded at the first copy.
// Where no journal listens on its socket, or the library is not there, the copy fails quietly
// and nothing else is tried.

#include "audit/system_log.h"

#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <vector>

#include "audit/posix/shared_library.h"

namespace ardevo::audit {

namespace {

using SendFunction = decltype(&sd_journal_sendv);

SendFunction JournalSend() {
    static const SharedLibrary library(ARDEVO_LIBSYSTEMD_SONAME);
    static const SendFunction send =
        library.Function<decltype(sd_journal_sendv)>("sd_journal_sendv");
    return send;
}

const char* Word(bool b) {
    return b ? "true" : "false";
}

class Journal : public SystemLog {
public:
    explicit Journal(std::string program) : m_program(std::move(program)) {}

    void Send(const Entry& e, std::string_view line) override {
        std::vector<std::string> fields;
        const auto add = [&fields](const char* key, const std::optional<std::string>& value) {
            if (value) {  // a field whose value is null is left out
                fields.push_back(std::string(key) + "=" + *value);
            }
        };
        add("MESSAGE", LogMessage(e));
        add("MESSAGE_ID", std::string(kJournalMessageId));
        add("PRIORITY", std::to_string(LogPriority(e)));
        add("SYSLOG_IDENTIFIER", m_program);
        add("ARDEVO_SEQ", e.seq ? std::optional(std::to_string(*e.seq)) : std::nullopt);
        add("ARDEVO_EVENT", e.event.empty() ? std::nullopt : std::optional(e.event));
        add("ARDEVO_PORT", e.port);
        add("ARDEVO_DEVICE", e.device);
        add("ARDEVO_MODEL", e.model);
        add("ARDEVO_IDENTITY", e.identity);
        add("ARDEVO_OK", e.IsBegun() ? std::nullopt : std::optional<std::string>(Word(e.ok)));
        add("ARDEVO_VERIFIED",
            e.verified ? std::optional<std::string>(Word(*e.verified)) : std::nullopt);
        add("ARDEVO_REASON", e.reason);
        add("ARDEVO_PREV", e.prev);
        add("ARDEVO_RUN_ID", e.runId);
        add("ARDEVO_ENTRY", std::string(line));
        std::vector<iovec> parts;
        for (std::string& f : fields) {
            parts.push_back(iovec{f.data(), f.size()});
        }
        if (const SendFunction send = JournalSend()) {
            send(parts.data(), int(parts.size()));
        }
    }

private:
    std::string m_program;
};

}  // namespace

std::unique_ptr<SystemLog> MakeSystemLog(const std::string& program) {
    return std::make_unique<Journal>(program);
}

}  // namespace ardevo::audit
