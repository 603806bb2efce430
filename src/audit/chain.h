#pragma once
// The trail's chain: every entry carries `seq`, one more than the entry before it, and `prev`,
// the SHA-256 of the line before it. An edit, a removal or a swap then shows at its line, and
// a line torn by a crash (which no later entry names) does not.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit_trail.h"

namespace ardevo::audit {

// Whether a line is a whole JSON value, the test both the writer and the checker use: a line
// torn short is not, and links nothing.
bool IsWholeLine(std::string_view line);

// Sets the entry's seq and prev to follow `last`, the trail's last whole line (without its
// line feed), or none for an empty trail.
void LinkAfter(std::optional<std::string_view> last, Entry& entry);

// The trail's last whole line, given the file's last bytes: none when `tail` holds none. A
// line that starts before `tail` does is unseen, so `fromStart` says whether tail is the file.
std::optional<std::string_view> LastWholeLine(std::string_view tail, bool fromStart,
                                              bool& needMore);

// How the chain broke at a line.
enum class ChainFault {
    Changed,       // the entry was changed: the next entry's prev does not match it
    Removed,       // seq jumps: an entry before it was removed, or entries were swapped
    Repeated,      // seq goes back: the entry was moved or copied
    SeqChanged,    // prev matches but seq is not the one due: the entry was changed
    OutsideChain,  // a whole line without seq after the chain began
};

struct ChainBreak {
    std::size_t line = 0;  // 1-based, counting every line of the file
    ChainFault fault = ChainFault::Changed;
    long long seq = 0;       // the entry's seq (Removed, Repeated, SeqChanged)
    long long expected = 0;  // the seq that was due
};

// Checks a trail one line at a time, so that a reader that streams the file can feed it; it
// keeps only the last whole line's link.
class ChainChecker {
public:
    // The file's next line, without its line feed. False once the chain has broken; later
    // lines change nothing then.
    bool Feed(std::string_view line);

    const std::optional<ChainBreak>& Broken() const { return m_break; }
    std::size_t Entries() const { return m_entries; }  // whole lines checked
    const std::vector<std::size_t>& TornLines() const { return m_torn; }

private:
    void Fail(std::size_t line, ChainFault fault, long long seq = 0, long long expected = 0);

    std::size_t m_line = 0;
    std::size_t m_entries = 0;
    std::size_t m_lastLine = 0;             // where the last whole line stood
    std::optional<std::string> m_lastHash;  // its SHA-256; none before the first
    long long m_lastSeq = 0;                // its seq; 0 when it had none
    bool m_chained = false;                 // an entry with seq has been seen
    std::vector<std::size_t> m_torn;
    std::optional<ChainBreak> m_break;
};

}  // namespace ardevo::audit
