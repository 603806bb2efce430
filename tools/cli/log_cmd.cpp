#include "log_cmd.h"

#include <cerrno>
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
#include "audit/trail_time.h"
#include "batch_report.h"
#include "log_verify.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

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
    std::string head = audit::LocalTimeText(e.time) + "  " + e.port + "  " + e.model + "  " +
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
    // The times as the trail writes them: since is the first one that passes, until the first
    // one after those that pass.
    std::optional<std::string> since;
    std::optional<std::string> until;
    std::optional<std::string> runId;

    // The writer's times all have one form, so they compare as text; an entry whose time is in
    // no form that can be read has no place in time, and passes no time filter.
    bool Passes(const audit::Entry& e) const {
        if ((port && e.port != *port) || (runId && e.runId != *runId)) {
            return false;
        }
        if (!since && !until) {
            return true;
        }
        // Only a time in another form is read and written again in the writer's.
        const bool writers = e.time.size() == 24 && e.time[10] == 'T' && e.time[23] == 'Z';
        const std::optional<std::int64_t> ms = writers ? std::nullopt : audit::TrailTimeMs(e.time);
        if (!writers && !ms) {
            return false;
        }
        const std::string time = writers ? e.time : audit::TrailTimeText(*ms);
        return (!since || time >= *since) && (!until || time < *until);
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
        const std::string_view stamp = time.substr(0, 24);
        return (since && stamp < *since) || (until && stamp >= *until);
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
// short. Entries from before the chain have neither and need no parse; the test is loose, so
// that a file rewritten in another layout (spaces after the colons) still counts.
bool HoldsEvent(const audit::TrailLine& line) {
    return !line.tooLong && line.text.find("\"write-") != std::string_view::npos;
}

// The digits at `at` as a number, and where they end; none when there are none.
std::optional<long long> NumberAt(std::string_view text, std::size_t& at) {
    const std::size_t from = at;
    long long n = 0;
    for (; at < text.size() && at - from < 18 && text[at] >= '0' && text[at] <= '9'; ++at) {
        n = n * 10 + (text[at] - '0');
    }
    return at > from ? std::optional<long long>(n) : std::nullopt;
}

// What a begun or done entry says of its write: its own seq, and for a done entry the begun
// entry it names.
struct WriteEvent {
    long long seq = 0;
    std::optional<long long> begun;
};

// Read straight from the keys where the writer puts them, without a parse: a quote that is not
// escaped only ever opens or closes a string, so these bytes can only be the entry's own keys.
// A line in any other form, or not whole, is parsed as usual.
std::optional<WriteEvent> QuickWriteEvent(std::string_view text) {
    constexpr std::string_view kSeq = ",\"seq\":";
    constexpr std::string_view kBegun = ",\"event\":\"write-begun\",\"begun\":null,";
    constexpr std::string_view kDone = ",\"event\":\"write-done\",\"begun\":";
    std::size_t at = text.find(kSeq);
    if (at == std::string_view::npos || text.back() != '}') {
        return std::nullopt;
    }
    at += kSeq.size();
    WriteEvent w;
    const std::optional<long long> seq = NumberAt(text, at);
    if (!seq) {
        return std::nullopt;
    }
    w.seq = *seq;
    const std::string_view rest = text.substr(at);
    if (rest.substr(0, kBegun.size()) == kBegun) {
        return w;
    }
    if (rest.substr(0, kDone.size()) != kDone) {
        return std::nullopt;
    }
    at += kDone.size();
    w.begun = NumberAt(text, at);
    return w.begun && at < text.size() && text[at] == ',' ? std::optional<WriteEvent>(w)
                                                          : std::nullopt;
}

std::optional<WriteEvent> WriteEventOf(std::string_view text) {
    if (std::optional<WriteEvent> w = QuickWriteEvent(text)) {
        return w;
    }
    const std::optional<audit::Entry> e = audit::FromJsonLine(text);
    if (e && e->IsBegun() && e->seq) {
        return WriteEvent{*e->seq, std::nullopt};
    }
    if (e && e->event == audit::kEventDone && e->begun) {
        return WriteEvent{e->seq.value_or(0), e->begun};
    }
    return std::nullopt;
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
        if (const std::optional<WriteEvent> w = WriteEventOf(line.text)) {
            if (w->begun) {
                open.erase(*w->begun);
            } else {
                open.insert(w->seq);
            }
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

std::optional<TimeFilter> TimeFilterOf(const std::string& text, bool until) {
    const std::optional<audit::TimeSpan> span = audit::ParseTimeSpan(text);
    if (!span) {
        return std::nullopt;
    }
    const std::int64_t at = until ? span->end : span->begin;
    // Past the last time the trail's form can hold (an until of 9999-12-31): no bound at all.
    constexpr std::int64_t kAfterLastTrailTime = 253402300800000;  // 10000-01-01T00:00Z
    return TimeFilter{at < kAfterLastTrailTime
                          ? std::optional<std::string>(audit::TrailTimeText(at))
                          : std::nullopt};
}

int RunLog(const Options& o) {
    Filter filter{o.port, std::nullopt, std::nullopt, o.runId};
    for (const auto& [given, until] : {std::pair{&o.since, false}, std::pair{&o.until, true}}) {
        const std::optional<TimeFilter> bound =
            *given ? TimeFilterOf(**given, until) : std::nullopt;
        if (*given && !bound) {
            return Complain(Problem{until ? kTextBadUntil : kTextBadSince, {**given}});
        }
        (until ? filter.until : filter.since) = bound ? bound->time : std::nullopt;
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
