#include "audit/audit_trail.h"

#include <cstdio>
#include <random>
#include <set>

#include "app/cp1252.h"
#include "app/json_reader.h"
#include "app/json_writer.h"
#include "app/text_ids.h"
#include "app/version.h"
#include "audit/chain.h"
#include "audit/platform.h"
#include "audit/system_log.h"
#include "audit/trail_reader.h"
#include "settings/profile.h"

namespace ardevo::audit {

namespace {

// How far back from the end the writer looks for the last whole line; an entry is a few
// hundred bytes, so only a file that is no trail has none there.
constexpr std::size_t kLongestLook = 4 * 1024 * 1024;

void WriteLines(json::Writer& w, const HeaderLines& lines) {
    w.BeginArray();
    for (const std::string& line : lines) {
        w.String(cp1252::ToUtf8(line));
    }
    w.EndArray();
}

const std::string* StringAt(const json::Value& v, std::string_view key) {
    const json::Value* m = v.Find(key);
    return m ? m->AsString() : nullptr;
}

// A key that must be there as a string, or as a string or null.
bool ReadString(const json::Value& v, std::string_view key, std::string& out) {
    const std::string* s = StringAt(v, key);
    if (s) {
        out = *s;
    }
    return s != nullptr;
}

bool ReadOptionalString(const json::Value& v, std::string_view key,
                        std::optional<std::string>& out) {
    const json::Value* m = v.Find(key);
    if (m && m->IsNull()) {
        return true;
    }
    if (!m || !m->AsString()) {
        return false;
    }
    out = *m->AsString();
    return true;
}

bool ReadLines(const json::Value* v, HeaderLines& out) {
    const json::Array* a = v ? v->AsArray() : nullptr;
    if (!a || a->size() != out.size()) {
        return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string* s = (*a)[i].AsString();
        if (!s) {
            return false;
        }
        out[i] = cp1252::FromUtf8(*s).bytes;
    }
    return true;
}

bool ReadOutcome(const json::Value& v, Entry& e) {
    const json::Value* ok = v.Find("ok");
    const json::Value* code = v.Find("code");
    const json::Value* verified = v.Find("verified");
    if (!ok || !ok->AsBool() || !code || !code->AsNumber() || !verified) {
        return false;
    }
    e.ok = *ok->AsBool();
    e.code = int(*code->AsNumber());
    if (verified->AsBool()) {
        e.verified = *verified->AsBool();
    }
    return verified->AsBool() || verified->IsNull();
}

void IntOrNull(json::Writer& w, const std::optional<long long>& value) {
    if (value) {
        w.Int(*value);
    } else {
        w.Null();
    }
}

// The keys that came with the chain, after the older ones so that old readers keep working.
void WriteChainKeys(json::Writer& w, const Entry& e) {
    w.Key("seq");
    IntOrNull(w, e.seq);
    w.Key("event").String(e.event).Key("begun");
    IntOrNull(w, e.begun);
    w.Key("prev").StringOrNull(e.prev).Key("reason").StringOrNull(e.reason);
    w.Key("run_id").StringOrNull(e.runId).Key("verify_error").StringOrNull(e.verifyError);
}

std::optional<long long> WholeNumber(const json::Value* v) {
    if (!v || !v->AsNumber() || *v->AsNumber() < 1 || *v->AsNumber() > 9.0e15) {
        return std::nullopt;
    }
    return static_cast<long long>(*v->AsNumber());
}

// The chain's keys, where the entry has them: all or none.
bool ReadChainKeys(const json::Value& v, Entry& e) {
    const json::Value* seq = v.Find("seq");
    if (!seq) {
        return true;
    }
    // A null seq: an entry whose copy went to the system log with no file to chain it in.
    if (!seq->IsNull()) {
        e.seq = WholeNumber(seq);
        if (!e.seq) {
            return false;
        }
    }
    const json::Value* begun = v.Find("begun");
    if (begun && !begun->IsNull()) {
        e.begun = WholeNumber(begun);
        if (!e.begun) {
            return false;
        }
    }
    return ReadString(v, "event", e.event) && ReadOptionalString(v, "prev", e.prev) &&
           ReadOptionalString(v, "reason", e.reason) && ReadOptionalString(v, "run_id", e.runId);
}

bool IsBegunLine(const json::Value& v) {
    const std::string* event = StringAt(v, "event");
    return event && *event == kEventBegun;
}

// A begun entry has no outcome yet: its ok, code and verified are null.
bool BegunOutcome(const json::Value& v) {
    for (const char* key : {"ok", "code", "verified"}) {
        const json::Value* m = v.Find(key);
        if (!m || !m->IsNull()) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ToJsonLine(const Entry& e) {
    json::Writer w;
    w.BeginObject();
    w.Key("time").String(e.time).Key("user").String(e.user).Key("host").String(e.host);
    w.Key("program").String(e.program).Key("version").String(e.version);
    w.Key("port").String(e.port).Key("device").StringOrNull(e.device);
    w.Key("model").String(e.model).Key("identity").StringOrNull(e.identity);
    w.Key("before");
    if (e.before) {
        WriteLines(w, *e.before);
    } else {
        w.Null();
    }
    w.Key("after");
    WriteLines(w, e.after);
    if (e.IsBegun()) {
        w.Key("ok").Null().Key("code").Null().Key("verified").Null();
    } else {
        w.Key("ok").Bool(e.ok).Key("code").Int(e.code).Key("verified").BoolOrNull(e.verified);
    }
    // An entry made since there is a chain has its keys also where no file gave it a place in
    // one (the system log's copy with the file off): seq and prev are null then.
    if (e.seq || !e.event.empty()) {
        WriteChainKeys(w, e);
    } else {
        w.Key("verify_error").StringOrNull(e.verifyError);
    }
    w.EndObject();
    return w.Take() + "\n";
}

std::optional<Entry> FromJsonLine(std::string_view line) {
    const std::optional<json::Value> v = json::Parse(line);
    if (!v || !v->AsObject()) {
        return std::nullopt;
    }
    Entry e;
    const bool texts = ReadString(*v, "time", e.time) && ReadString(*v, "user", e.user) &&
                       ReadString(*v, "host", e.host) && ReadString(*v, "program", e.program) &&
                       ReadString(*v, "version", e.version) && ReadString(*v, "port", e.port) &&
                       ReadOptionalString(*v, "device", e.device) &&
                       ReadString(*v, "model", e.model) &&
                       ReadOptionalString(*v, "identity", e.identity);
    const json::Value* before = v->Find("before");
    if (before && !before->IsNull()) {
        e.before.emplace();
        if (!ReadLines(before, *e.before)) {
            return std::nullopt;
        }
    }
    if (!texts || !before || !ReadLines(v->Find("after"), e.after) || !ReadChainKeys(*v, e)) {
        return std::nullopt;
    }
    if (!(IsBegunLine(*v) ? BegunOutcome(*v) : ReadOutcome(*v, e))) {
        return std::nullopt;
    }
    // Entries written before the key existed have none.
    if (v->Find("verify_error") && !ReadOptionalString(*v, "verify_error", e.verifyError)) {
        return std::nullopt;
    }
    return e;
}

std::string UtcTimestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss time{ms - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()),
                  int(time.subseconds().count()));
    return text;
}

void Stamp(Entry& entry) {
    entry.time = UtcTimestamp(std::chrono::system_clock::now());
    entry.user = platform::UserName();
    entry.host = platform::HostName();
}

Entry WriteEntry(const WriteOrigin& origin, const BalanceModel& model, const HeaderLines& sent,
                 const WriteOutcome& outcome, int code) {
    Entry e;
    Stamp(e);
    e.program = origin.program;
    e.version = ProgramVersion();
    e.port = origin.port;
    if (!origin.device.empty()) {
        e.device = origin.device;
    }
    e.model = model.Name;
    e.identity = outcome.identity;
    e.before = outcome.before;
    e.after = sent;
    e.ok = code == 0;
    e.code = code;
    e.verified = outcome.verified;
    if (outcome.verifyFailure) {
        // The trail is read by people of any language and by tools: one language for all.
        e.verifyError = GetTextUtf8(*outcome.verifyFailure, kLanguageEnglish);
    }
    return e;
}

Contents ParseTrail(std::string_view text) {
    Contents out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line == "\r") {
            continue;
        }
        if (auto e = FromJsonLine(line)) {
            out.entries.push_back(std::move(*e));
        } else {
            ++out.skipped;
        }
    }
    return out;
}

bool AuditTrail::AppendToFile(Entry& entry, std::string& line, std::string& why) {
    return platform::AppendLocked(
        m_path, m_shared,
        [&](platform::FileTail& tail) {
            // The last entry is near the end; a longer look only where a huge line stands there.
            for (std::size_t count = 64 * 1024;; count *= 4) {
                bool whole = false;
                const std::string bytes = tail.Last(count, whole);
                bool needMore = false;
                const auto last = LastWholeLine(bytes, whole, needMore);
                if (!needMore || count >= kLongestLook) {
                    LinkAfter(last, entry);
                    break;
                }
            }
            line = ToJsonLine(entry);
            return line;
        },
        why);
}

std::optional<TextMessage> AuditTrail::Append(const Entry& entry, Entry* stored) {
    Entry e = entry;
    if (e.event.empty()) {
        e.event = kEventDone;  // an outcome recorded without a begun entry before it
    }
    std::string line;
    bool done = true;
    std::string why;
    {
        // Threads of one process take turns too: the file's lock is per open file. The copy
        // for the system log goes out under the same turn, so the journal receives a run's
        // entries in the order of their `seq`, and libsystemd's one socket is never opened by
        // two threads at once.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (Enabled()) {
            done = AppendToFile(e, line, why);
        } else {
            e.seq.reset();  // no file, no chain
            e.prev.reset();
            line = ToJsonLine(e);
        }
        if (m_systemLog) {
            if (line.empty()) {
                line = ToJsonLine(e);  // the file failed before it asked for the line: still a copy
            }
            line.pop_back();  // the line feed
            m_systemLog->Send(e, line);
        }
    }
    if (stored) {
        *stored = std::move(e);
    }
    if (!done) {
        return SystemWords(why);
    }
    return std::nullopt;
}

Entry BegunEntry(Entry entry) {
    entry.event = kEventBegun;
    entry.ok = false;
    entry.code = 0;
    entry.verified.reset();
    entry.begun.reset();
    entry.verifyError.reset();
    return entry;
}

Entry DoneEntry(const Entry& begun, bool ok, int code, std::optional<bool> verified) {
    Entry e = begun;
    Stamp(e);
    e.event = kEventDone;
    e.begun = begun.seq;
    e.ok = ok;
    e.code = code;
    e.verified = verified;
    return e;
}

std::vector<bool> Interrupted(const std::vector<Entry>& entries) {
    std::vector<bool> out(entries.size(), false);
    std::set<long long> done;
    // From the end, so every done entry is known before the begun entry it names.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        if (e.event == kEventDone && e.begun) {
            done.insert(*e.begun);
        } else if (e.IsBegun() && e.seq) {
            out[i] = done.count(*e.seq) == 0;
        }
    }
    return out;
}

std::string NewRunId() {
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) {
            id += '-';
        }
        // Version 4 and the RFC 4122 variant, the rest random.
        id += i == 12 ? '4' : i == 16 ? kHex[8 + digit(random) % 4] : kHex[digit(random)];
    }
    return id;
}

std::optional<TextMessage> ReadTrail(const std::string& path, Contents& contents) {
    contents = Contents{};
    TrailOpen result{};
    std::string why;
    const auto source = OpenTrailSource(path, result, why);
    if (result == TrailOpen::NotRegular) {
        return TextMessage{kTextTrailNotRegular, {path}};
    }
    if (result == TrailOpen::Failed) {
        return TextMessage{kTextTrailUnreadableWhy, {path, why}};
    }
    if (!source) {
        return std::nullopt;  // no trail yet: an empty one
    }
    TrailForward reader(*source);
    TrailLine line;
    while (reader.Next(line)) {
        if (line.tooLong || !line.text.empty()) {
            auto e = line.tooLong ? std::nullopt : FromJsonLine(line.text);
            if (e) {
                contents.entries.push_back(std::move(*e));
            } else {
                ++contents.skipped;
            }
        }
    }
    if (reader.Failed()) {
        return TextMessage{kTextTrailUnreadable, {path}};
    }
    return std::nullopt;
}

std::string TrailPathFor(Profile& profile) {
    if (profile.GetProfileInt(kSectionAudit, "Enabled", 1) == 0) {
        return {};
    }
    return DefaultTrailPath();
}

}  // namespace ardevo::audit
