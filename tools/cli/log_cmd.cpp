#include "log_cmd.h"

#include <cstdio>

#include "app/cp1252.h"
#include "app/json_writer.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "audit/policy.h"
#include "batch_report.h"
#include "log_verify.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

bool Digits(const std::string& s, std::size_t from, std::size_t count) {
    if (s.size() < from + count) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// Each line quoted, so that empty lines and spaces show; quoting escapes the C0 controls, and
// the escaper DEL and the C1 controls, which JSON leaves as they are.
std::string Joined(const HeaderLines& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += (i ? " " : "") + EscapeControls(json::Quoted(cp1252::ToUtf8(lines[i])));
    }
    return out;
}

// A begun entry has no result: its write is under way, or was cut short.
std::string Result(const audit::Entry& e, bool interrupted) {
    if (e.IsBegun()) {
        return GetTextUtf8(interrupted ? kTextInterrupted : kTextBegun);
    }
    return ResultText(e.ok, e.code, e.verified, e.verifyError.has_value());
}

void PrintEntry(const audit::Entry& e, bool interrupted) {
    std::string head = e.time + "  " + e.port + "  " + e.model + "  " + Result(e, interrupted) +
                       "  " + e.program + " " + e.version + "  " + e.user + "@" + e.host;
    if (e.identity) {
        head += "  " + *e.identity;
    }
    if (e.device) {
        head += "  " + *e.device;
    }
    if (e.reason) {
        head += "  " + json::Quoted(*e.reason);
    }
    std::printf("%s\n", EscapeControls(head).c_str());
    if (e.before) {
        std::printf("  %s %s\n", GetTextUtf8(kTextBefore).c_str(), Joined(*e.before).c_str());
    }
    std::printf("  %s %s\n", GetTextUtf8(kTextAfter).c_str(), Joined(e.after).c_str());
}

void PrintJson(const std::vector<const audit::Entry*>& entries,
               const std::vector<bool>& interrupted) {
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string line = audit::ToJsonLine(*entries[i]);
        line.pop_back();  // the line feed
        if (interrupted[i]) {
            line.pop_back();  // the object's end: the one key added to what is stored
            line += ",\"interrupted\":true}";
        }
        out += (i ? ",\n  " : "\n  ") + line;
    }
    out += entries.empty() ? "]\n" : "\n]\n";
    std::fputs(out.c_str(), stdout);
}

}  // namespace

std::optional<std::string> SinceKey(const std::string& since) {
    std::string s = since;
    if (!s.empty() && s.back() == 'Z') {
        s.pop_back();
    }
    // YYYY-MM-DD, then optionally THH:MM, :SS and .mmm
    const bool date = s.size() >= 10 && Digits(s, 0, 4) && s[4] == '-' && Digits(s, 5, 2) &&
                      s[7] == '-' && Digits(s, 8, 2);
    const bool time = s.size() == 10 || (s.size() >= 16 && s[10] == 'T' && Digits(s, 11, 2) &&
                                         s[13] == ':' && Digits(s, 14, 2));
    const bool seconds = s.size() <= 16 || (s.size() >= 19 && s[16] == ':' && Digits(s, 17, 2));
    const bool millis = s.size() <= 19 || (s.size() == 23 && s[19] == '.' && Digits(s, 20, 3));
    if (!date || !time || !seconds || !millis) {
        return std::nullopt;
    }
    return s;
}

int RunLog(const Options& o) {
    std::optional<std::string> since;
    if (o.since && !(since = SinceKey(*o.since))) {
        std::fprintf(stderr, "ardevo-cli: %s\n", Problem{kTextBadSince, {*o.since}}.Text().c_str());
        return kExitUsage;
    }
    const std::string path = audit::PolicyTrailPath(audit::MachinePolicy());
    if (o.verify) {
        return RunLogVerify(path);
    }
    const auto trail = audit::ReadTrail(path);
    if (!trail) {
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     Problem{kTextTrailUnreadable, {path}}.Text().c_str());
        return kExitUsage;
    }
    const std::vector<bool> cutShort = audit::Interrupted(trail->entries);
    std::vector<const audit::Entry*> shown;
    std::vector<bool> interrupted;
    for (std::size_t i = 0; i < trail->entries.size(); ++i) {
        const audit::Entry& e = trail->entries[i];
        // Times in the trail are all of one form, so they compare as text.
        if ((!o.port || e.port == *o.port) && (!since || e.time >= *since) &&
            (!o.runId || e.runId == *o.runId)) {
            shown.push_back(&e);
            interrupted.push_back(cutShort[i]);
        }
    }
    if (trail->skipped > 0 && !o.quiet) {
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     Problem{kTextTrailSkipped, {std::to_string(trail->skipped)}}.Text().c_str());
    }
    if (o.json) {
        PrintJson(shown, interrupted);
        return kExitOk;
    }
    if (shown.empty() && !o.quiet) {
        std::printf("%s\n", GetTextUtf8(kTextNoEntries).c_str());
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        PrintEntry(*shown[i], interrupted[i]);
    }
    return kExitOk;
}

}  // namespace ardevo::cli
