#include "log_cmd.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cp1252.h"
#include "app/json_writer.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "audit/policy.h"
#include "audit/trail_reader.h"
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

// A begun entry has no outcome of its own: its done entry tells it, or, with none, the write
// was cut short.
std::string OutcomeText(const audit::Entry& e, bool interrupted) {
    if (e.IsBegun()) {
        return GetTextUtf8(interrupted ? kTextInterrupted : kTextBegun);
    }
    return ResultText(e.ok, e.code, e.verified, e.verifyError.has_value());
}

void PrintEntry(const audit::Entry& e, bool interrupted) {
    std::string head = e.time + "  " + e.port + "  " + e.model + "  " +
                       OutcomeText(e, interrupted) + "  " + e.program + " " + e.version + "  " +
                       e.user + "@" + e.host;
    if (e.identity) {
        head += "  " + *e.identity;
    }
    if (e.device) {
        head += "  " + *e.device;
    }
    std::printf("%s\n", EscapeControls(head).c_str());
    if (e.before) {
        std::printf("  %s %s\n", GetTextUtf8(kTextBefore).c_str(), Joined(*e.before).c_str());
    }
    std::printf("  %s %s\n", GetTextUtf8(kTextAfter).c_str(), Joined(e.after).c_str());
}

// Entries go out as they are found, so that nothing but the entry at hand is held.
class Printer {
public:
    explicit Printer(bool json) : m_json(json) {}

    void Print(const audit::Entry& e, bool interrupted) {
        if (m_json) {
            std::string line = audit::ToJsonLine(e);
            line.pop_back();  // the line feed
            if (interrupted) {
                line.insert(line.size() - 1, ",\"interrupted\":true");
            }
            std::fputs(m_count == 0 ? "[\n  " : ",\n  ", stdout);
            std::fputs(line.c_str(), stdout);
        } else {
            PrintEntry(e, interrupted);
        }
        ++m_count;
    }

    void Finish(bool quiet) const {
        if (m_json) {
            std::fputs(m_count == 0 ? "[]\n" : "\n]\n", stdout);
        } else if (m_count == 0 && !quiet) {
            std::printf("%s\n", GetTextUtf8(kTextNoEntries).c_str());
        }
    }

private:
    bool m_json;
    std::size_t m_count = 0;
};

struct Filter {
    std::optional<std::string> port;
    std::optional<std::string> since;
    std::optional<std::string> until;
    std::optional<std::string> runId;

    // Times in the trail are all of one form, so they compare as text; --until takes in all
    // that its own precision covers ("2026-12-22" the whole day).
    bool Passes(const audit::Entry& e) const {
        return (!port || e.port == *port) && (!since || e.time >= *since) &&
               (!until || e.time.compare(0, until->size(), *until) <= 0) &&
               (!runId || e.runId == *runId);
    }
    // Whether a line that looks whole (it ends the way every entry does) cannot pass, seen
    // without parsing it: the port's name or the run's id is nowhere in it, or the time it begins
    // with, in the writer's own form, is out of range. Most lines of a long trail fail a filter,
    // and parsing is what reading costs. A line this passes over is not counted among the skipped
    // ones; a torn line never looks whole and is parsed as before.
    bool RulesOut(std::string_view line) const {
        if (line.empty() || line.back() != '}') {
            return false;
        }
        if ((port && line.find(*port) == std::string_view::npos) ||
            (runId && line.find(*runId) == std::string_view::npos)) {
            return true;
        }
        constexpr std::string_view kTimeKey = "{\"time\":\"";
        if ((!since && !until) || line.substr(0, kTimeKey.size()) != kTimeKey) {
            return false;
        }
        const std::string_view time = line.substr(kTimeKey.size(), 25);
        if (time.size() != 25 || time[10] != 'T' || time[23] != 'Z' || time[24] != '"') {
            return false;  // not the writer's own form: the parse decides
        }
        return (since && time < *since) ||
               (until && time.substr(0, until->size()) > std::string_view(*until));
    }
};

// What a line holds: an entry, nothing (an empty line) or something that is no entry.
enum class LineKind { Entry, Blank, Skipped };

LineKind Read(const audit::TrailLine& line, const Filter& filter,
              std::optional<audit::Entry>& entry) {
    if (!line.tooLong && (line.text.empty() || filter.RulesOut(line.text))) {
        return LineKind::Blank;
    }
    entry = line.tooLong ? std::nullopt : audit::FromJsonLine(line.text);
    return entry ? LineKind::Entry : LineKind::Skipped;
}

// Whether a line can hold a begun or a done entry: the ones that tell whether a write was cut
// short. Entries from before the chain have neither and need no parse.
bool HoldsEvent(const audit::TrailLine& line) {
    return !line.tooLong && line.text.find("\"event\":\"write-") != std::string_view::npos;
}

// The begun entries that no done entry names, found in a pass of their own before the entries
// are printed in order: only writes still open are held, so the set stays as small as the
// number of writes cut short. A done entry comes later than its begun entry and may fall outside
// --since/--until, so times play no part here; port and run are the same in both.
bool OpenWrites(audit::TrailSource& source, const Filter& filter, std::set<long long>& open) {
    const Filter sameWrite{filter.port, std::nullopt, std::nullopt, filter.runId};
    audit::TrailForward reader(source);
    audit::TrailLine line;
    while (reader.Next(line)) {
        if (!HoldsEvent(line) || sameWrite.RulesOut(line.text)) {
            continue;
        }
        const std::optional<audit::Entry> e = audit::FromJsonLine(line.text);
        if (e && e->IsBegun() && e->seq) {
            open.insert(*e->seq);
        } else if (e && e->event == audit::kEventDone && e->begun) {
            open.erase(*e->begun);
        }
    }
    return !reader.Failed();
}

bool IsOpen(const audit::Entry& e, const std::set<long long>& open) {
    return e.IsBegun() && e.seq && open.count(*e.seq) != 0;
}

// Every entry that passes, oldest first; the lines that held none are counted.
bool PrintAll(audit::TrailSource& source, const Filter& filter, Printer& out,
              std::size_t& skipped) {
    std::set<long long> open;
    if (!OpenWrites(source, filter, open)) {
        return false;
    }
    audit::TrailForward reader(source);
    audit::TrailLine line;
    std::optional<audit::Entry> entry;
    while (reader.Next(line)) {
        const LineKind kind = Read(line, filter, entry);
        skipped += kind == LineKind::Skipped;
        if (kind == LineKind::Entry && filter.Passes(*entry)) {
            out.Print(*entry, IsOpen(*entry, open));
        }
    }
    return !reader.Failed();
}

// Read from the end, a done entry is met before the begun entry it names: those met and not yet
// matched are held, and a begun entry that none names was cut short.
class DoneSeen {
public:
    explicit DoneSeen(const Filter& filter)
        : m_sameWrite{filter.port, std::nullopt, std::nullopt, filter.runId} {}

    // Takes note of the done entry a line holds; `entry` is the line's entry where it was read.
    void Note(const audit::TrailLine& line, const std::optional<audit::Entry>& entry) {
        std::optional<audit::Entry> parsed;
        const audit::Entry* e = entry ? &*entry : nullptr;
        if (!e && HoldsEvent(line) && !m_sameWrite.RulesOut(line.text)) {
            parsed = audit::FromJsonLine(line.text);
            e = parsed ? &*parsed : nullptr;
        }
        if (e && e->event == audit::kEventDone && e->begun) {
            m_done.insert(*e->begun);
        }
    }
    // Whether `e` is a begun entry no later done entry names; its done entry, if any, is let go.
    bool Interrupted(const audit::Entry& e) {
        return e.IsBegun() && e.seq && m_done.erase(*e.seq) == 0;
    }

private:
    Filter m_sameWrite;
    std::set<long long> m_done;
};

// The newest `count` entries that pass: found from the end, where they are, and printed
// oldest first again. Only their places in the file are held, never the entries.
bool PrintLast(audit::TrailSource& source, const Filter& filter, std::size_t count, Printer& out,
               std::size_t& skipped) {
    audit::TrailBackward reader(source, source.Size());
    audit::TrailLine line;
    std::optional<audit::Entry> entry;
    std::vector<std::pair<std::uint64_t, bool>> found;  // where, and whether cut short
    DoneSeen done(filter);
    while (found.size() < count && reader.Next(line)) {
        entry.reset();
        const LineKind kind = Read(line, filter, entry);
        skipped += kind == LineKind::Skipped;
        done.Note(line, entry);
        const bool interrupted = kind == LineKind::Entry && done.Interrupted(*entry);
        if (kind == LineKind::Entry && filter.Passes(*entry)) {
            found.emplace_back(line.offset, interrupted);
        }
    }
    if (reader.Failed()) {
        return false;
    }
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        if (auto e = audit::EntryAt(source, at->first)) {
            out.Print(*e, at->second);
        }
    }
    return true;
}

int Complain(const Problem& problem) {
    std::fprintf(stderr, "ardevo-cli: %s\n", problem.Text().c_str());
    return kExitUsage;
}

// The trail opened for reading, or the complaint why not; an absent trail is an empty one.
std::unique_ptr<audit::TrailSource> OpenTrail(const std::string& path, bool& absent,
                                              std::optional<Problem>& problem) {
    audit::TrailOpen result{};
    std::string why;
    auto source = audit::OpenTrailSource(path, result, why);
    absent = result == audit::TrailOpen::Absent;
    if (result == audit::TrailOpen::NotRegular) {
        problem = Problem{kTextTrailNotRegular, {path}};
    } else if (result == audit::TrailOpen::Failed) {
        problem = Problem{kTextTrailUnreadableWhy, {path, why}};
    }
    return source;
}

}  // namespace

// YYYY-MM-DD, then optionally THH:MM, :SS and .mmm, each field within its range.
std::optional<std::string> SinceKey(const std::string& since) {
    std::string s = since;
    if (!s.empty() && s.back() == 'Z') {
        s.pop_back();
    }
    const bool date = s.size() >= 10 && Digits(s, 0, 4) && s[4] == '-' && Digits(s, 5, 2) &&
                      s[7] == '-' && Digits(s, 8, 2);
    const bool time = s.size() == 10 || (s.size() >= 16 && s[10] == 'T' && Digits(s, 11, 2) &&
                                         s[13] == ':' && Digits(s, 14, 2));
    const bool seconds = s.size() <= 16 || (s.size() >= 19 && s[16] == ':' && Digits(s, 17, 2));
    const bool millis = s.size() <= 19 || (s.size() == 23 && s[19] == '.' && Digits(s, 20, 3));
    if (!date || !time || !seconds || !millis) {
        return std::nullopt;
    }
    const auto field = [&s](std::size_t at) { return std::stoi(s.substr(at, 2)); };
    const std::chrono::year_month_day day{std::chrono::year(std::stoi(s.substr(0, 4))),
                                          std::chrono::month(unsigned(field(5))),
                                          std::chrono::day(unsigned(field(8)))};
    const bool inRange = day.ok() && (s.size() == 10 || (field(11) < 24 && field(14) < 60)) &&
                         (s.size() <= 16 || field(17) < 60);
    if (!inRange) {
        return std::nullopt;
    }
    return s;
}

int RunLog(const Options& o) {
    Filter filter{o.port, std::nullopt, std::nullopt, o.runId};
    if (o.since && !(filter.since = SinceKey(*o.since))) {
        return Complain(Problem{kTextBadSince, {*o.since}});
    }
    if (o.until && !(filter.until = SinceKey(*o.until))) {
        return Complain(Problem{kTextBadUntil, {*o.until}});
    }
    const std::string path = audit::PolicyTrailPath(audit::MachinePolicy());
    if (o.verify) {
        return RunLogVerify(path);
    }
    bool absent = false;
    std::optional<Problem> problem;
    const auto source = OpenTrail(path, absent, problem);
    if (problem) {
        return Complain(*problem);
    }
    Printer out(o.json);
    std::size_t skipped = 0;
    const bool read =
        absent || (o.last ? PrintLast(*source, filter, std::size_t(*o.last), out, skipped)
                          : PrintAll(*source, filter, out, skipped));
    out.Finish(o.quiet);
    if (!read) {
        return Complain(Problem{kTextTrailUnreadableWhy, {path, std::strerror(EIO)}});
    }
    if (skipped > 0 && !o.quiet) {
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     Problem{kTextTrailSkipped, {std::to_string(skipped)}}.Text().c_str());
    }
    return kExitOk;
}

}  // namespace ardevo::cli
