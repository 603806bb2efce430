/*
 * Links each new trail entry to the line before it, and checks those links again later. When
 * writing, the last line that parses is sought backwards from the file's end, and the new entry's
 * seq and prev are derived from it. When checking, lines are fed in file order and compared with
 * the hash and seq kept from the previous whole line. Both sides pass over lines that do not
 * parse, so they must share that test and hash the same bytes, without the line feed.
 */
#include "audit/chain.h"

#include "app/json_reader.h"
#include "audit/sha256.h"

namespace ardevo::audit {

namespace {

struct LinkKeys {
    std::optional<long long> seq;
    std::optional<std::string> prev;
};

std::optional<LinkKeys> KeysOf(std::string_view line) {
    const std::optional<json::Value> v = json::Parse(line);
    if (!v) {
        return std::nullopt;
    }
    LinkKeys keys;
    const json::Value* seq = v->Find("seq");
    if (seq && seq->AsNumber()) {
        keys.seq = static_cast<long long>(*seq->AsNumber());
    }
    const json::Value* prev = v->Find("prev");
    if (prev && prev->AsString()) {
        keys.prev = *prev->AsString();
    }
    return keys;
}

bool Blank(std::string_view line) {
    return line.empty() || line == "\r";
}

}  // namespace

bool IsWholeLine(std::string_view line) {
    return json::Parse(line).has_value();
}

// A last line without seq is still hashed into prev while seq starts at 1, which ties entries
// older than the chain to its first link.
void LinkAfter(std::optional<std::string_view> last, Entry& entry) {
    entry.seq = 1;
    entry.prev.reset();
    if (!last) {
        return;
    }
    entry.prev = Sha256Hex(*last);
    const std::optional<LinkKeys> keys = KeysOf(*last);
    if (keys && keys->seq) {
        entry.seq = *keys->seq + 1;
    }
}

std::optional<std::string_view> LastWholeLine(std::string_view tail, bool fromStart,
                                              bool& needMore) {
    needMore = false;
    std::size_t end = tail.size();
    if (end > 0 && tail[end - 1] == '\n') {
        --end;  // the last line's own line feed
    }
    for (;;) {
        // With end at 0, end - 1 would wrap round and find the same line feeds again. For
        // "{}\n{to" the first pass rejects "{to", the second finds no feed and returns "{}" if
        // fromStart, else asks for more.
        const std::size_t lf = end == 0 ? std::string_view::npos : tail.rfind('\n', end - 1);
        if (lf == std::string_view::npos && !fromStart) {
            needMore = true;  // this line may begin before the bytes at hand
            return std::nullopt;
        }
        const std::size_t begin = lf == std::string_view::npos ? 0 : lf + 1;
        const std::string_view line = tail.substr(begin, end - begin);
        if (!Blank(line) && IsWholeLine(line)) {
            return line;
        }
        if (lf == std::string_view::npos) {
            return std::nullopt;
        }
        end = lf;
    }
}

void ChainChecker::Fail(std::size_t line, ChainFault fault, long long seq, long long expected) {
    m_break = ChainBreak{line, fault, seq, expected};
}

bool ChainChecker::Feed(std::string_view line) {
    if (m_break) {
        return false;
    }
    ++m_line;
    if (Blank(line)) {
        return true;
    }
    const std::optional<LinkKeys> keys = KeysOf(line);
    if (!keys) {
        // The kept hash and seq stay as they were, so the next entry is held against the last
        // whole line, as LinkAfter linked it.
        m_torn.push_back(m_line);
        return true;
    }
    if (!keys->seq) {
        if (m_chained) {
            Fail(m_line, ChainFault::OutsideChain);
            return false;
        }
    } else {
        const long long due = m_lastSeq + 1;
        // Two empty optionals compare equal, which lets a first entry without prev pass.
        if (keys->prev == m_lastHash) {
            if (*keys->seq != due) {
                Fail(m_line, ChainFault::SeqChanged, *keys->seq, due);
            }
        } else if (*keys->seq > due) {
            // With seq 1, 2, 3 and the second line deleted, 3 arrives where 2 is due.
            Fail(m_line, ChainFault::Removed, *keys->seq, due);
        } else if (*keys->seq < due) {
            Fail(m_line, ChainFault::Repeated, *keys->seq, due);
        } else {
            // The seq is the one due, so nothing is missing: the line its prev names changed.
            Fail(m_lastLine != 0 ? m_lastLine : m_line, ChainFault::Changed, *keys->seq, due);
        }
        if (m_break) {
            return false;
        }
        m_chained = true;
    }
    ++m_entries;
    m_lastLine = m_line;
    m_lastHash = Sha256Hex(line);
    m_lastSeq = keys->seq.value_or(0);
    return true;
}

}  // namespace ardevo::audit
