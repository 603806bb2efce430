#pragma once
// Reading the trail without holding it: line by line from its start (ardevo-cli log, exports)
// or from its end (the history, newest first, and log --last). Memory stays bounded by one
// line whatever the trail's size; a line longer than any entry can be (a trail that is not
// one, or a write gone wrong) is passed over without its bytes being kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audit/audit_trail.h"
#include "audit/trail_source.h"

namespace ardevo::audit {

// An entry is well under 4 KiB even with every character escaped; the bound leaves room for
// keys a later version adds.
inline constexpr std::size_t kMaxTrailLine = 64 * 1024;

struct TrailLine {
    std::string_view text;     // without its line feed (a carriage return before it is cut)
    std::uint64_t offset = 0;  // where the line begins in the file
    bool tooLong = false;      // longer than kMaxTrailLine: text is empty
};

// Oldest first. The view of a line stays valid until the next call.
class TrailForward {
public:
    explicit TrailForward(TrailSource& source, std::uint64_t from = 0);
    // The next line, false at the end of the file or on a read error.
    bool Next(TrailLine& line);
    bool Failed() const { return m_failed; }

private:
    bool Fill();

    TrailSource& m_source;
    std::string m_buffer;
    std::size_t m_begin = 0;   // first unread byte in the buffer
    std::uint64_t m_next = 0;  // file offset of m_buffer's first byte
    bool m_end = false;
    bool m_failed = false;
};

// Newest first, from the file's end as it was when made: entries appended later stay out of
// it, so that a trail that grows while it is read never shifts what was read.
class TrailBackward {
public:
    TrailBackward(TrailSource& source, std::uint64_t end);
    // The line before the one last returned, false at the start of the file or on an error.
    bool Next(TrailLine& line);
    bool Failed() const { return m_failed; }
    // How far back the reading has come, as a file offset (0: all of it read).
    std::uint64_t Position() const { return m_pos; }

private:
    bool LoadBefore();
    bool SkipLongLine(std::uint64_t& start);

    TrailSource& m_source;
    std::string m_buffer;  // the bytes [m_bufferStart, m_pos)
    std::uint64_t m_bufferStart;
    std::uint64_t m_pos;  // the end of the next line to return, its line feed included
    bool m_failed = false;
};

// The entry at `offset`, or none when the line there holds none.
std::optional<Entry> EntryAt(TrailSource& source, std::uint64_t offset);

}  // namespace ardevo::audit
