#include "audit/trail_reader.h"

#include <algorithm>

namespace ardevo::audit {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::string_view WithoutReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

TrailForward::TrailForward(TrailSource& source, std::uint64_t from)
    : m_source(source), m_next(from) {}

// Appends the next block; false at the end of the file or on an error.
bool TrailForward::Fill() {
    if (m_begin > 0) {
        m_buffer.erase(0, m_begin);
        m_next += m_begin;
        m_begin = 0;
    }
    const std::size_t had = m_buffer.size();
    m_buffer.resize(had + kBlock);
    const long long n = m_source.ReadAt(m_next + had, m_buffer.data() + had, kBlock);
    m_buffer.resize(had + std::size_t(std::max(n, 0LL)));
    m_failed = n < 0;
    m_end = n <= 0;
    return n > 0;
}

bool TrailForward::Next(TrailLine& line) {
    bool tooLong = false;
    std::uint64_t start = m_next + m_begin;
    for (;;) {
        const std::size_t feed = m_buffer.find('\n', m_begin);
        if (feed != std::string::npos) {
            line.offset = start;
            line.tooLong = tooLong || feed - m_begin > kMaxTrailLine;
            line.text =
                line.tooLong
                    ? std::string_view()
                    : WithoutReturn(std::string_view(m_buffer).substr(m_begin, feed - m_begin));
            m_begin = feed + 1;
            return true;
        }
        if (m_buffer.size() - m_begin > kMaxTrailLine) {
            // Keeps nothing of a line that can be no entry; only its end is looked for.
            tooLong = true;
            m_next += m_buffer.size();
            m_buffer.clear();
            m_begin = 0;
        }
        if (m_end || !Fill()) {
            break;
        }
    }
    if (m_failed || (m_begin == m_buffer.size() && !tooLong)) {
        return false;
    }
    // The last line without its line feed: torn, or being written this moment.
    line.offset = start;
    line.tooLong = tooLong || m_buffer.size() - m_begin > kMaxTrailLine;
    line.text = line.tooLong ? std::string_view()
                             : WithoutReturn(std::string_view(m_buffer).substr(m_begin));
    m_begin = m_buffer.size();  // the bytes stay until the next call, for the view
    return true;
}

TrailBackward::TrailBackward(TrailSource& source, std::uint64_t end)
    : m_source(source), m_bufferStart(end), m_pos(end) {}

// Puts the block before the buffer in front of it; false at the start or on an error.
bool TrailBackward::LoadBefore() {
    if (m_bufferStart == 0) {
        return false;
    }
    const std::uint64_t from = m_bufferStart > kBlock ? m_bufferStart - kBlock : 0;
    std::string block(std::size_t(m_bufferStart - from), '\0');
    std::size_t got = 0;
    while (got < block.size()) {
        const long long n = m_source.ReadAt(from + got, block.data() + got, block.size() - got);
        if (n <= 0) {
            // The file cannot have shrunk: an append-only trail read short is broken.
            m_failed = true;
            return false;
        }
        got += std::size_t(n);
    }
    m_buffer.insert(0, block);
    m_bufferStart = from;
    return true;
}

// Walks back over a line too long to hold, to the line feed before it; `start` becomes the
// offset of its first byte.
bool TrailBackward::SkipLongLine(std::uint64_t& start) {
    for (;;) {
        const std::size_t feed = m_buffer.rfind('\n');
        if (feed != std::string::npos) {
            start = m_bufferStart + feed + 1;
            return true;
        }
        m_buffer.clear();
        if (!LoadBefore()) {
            start = 0;
            return !m_failed;
        }
    }
}

bool TrailBackward::Next(TrailLine& line) {
    if (m_pos == 0 || m_failed) {
        return false;
    }
    m_buffer.resize(std::size_t(m_pos - m_bufferStart));
    // The line ends before its line feed; only the file's last line may have none.
    if (m_pos == m_bufferStart && !LoadBefore()) {
        return false;
    }
    std::uint64_t end = m_pos;
    if (m_buffer.back() == '\n') {
        --end;
        m_buffer.pop_back();
    }
    std::uint64_t start = 0;
    bool tooLong = false;
    for (;;) {
        const std::size_t feed = m_buffer.rfind('\n');
        if (feed != std::string::npos) {
            start = m_bufferStart + feed + 1;
            break;
        }
        if (end - m_bufferStart > kMaxTrailLine) {
            tooLong = true;
            if (!SkipLongLine(start)) {
                return false;
            }
            break;
        }
        if (!LoadBefore()) {
            if (m_failed) {
                return false;
            }
            break;  // the file's first line
        }
    }
    tooLong = tooLong || end - start > kMaxTrailLine;
    line.offset = start;
    line.tooLong = tooLong;
    line.text = tooLong ? std::string_view()
                        : WithoutReturn(std::string_view(m_buffer).substr(
                              std::size_t(start - m_bufferStart), std::size_t(end - start)));
    // The line's bytes stay until the next call, which cuts them off first.
    m_pos = start;
    return true;
}

std::optional<Entry> EntryAt(TrailSource& source, std::uint64_t offset) {
    TrailForward reader(source, offset);
    TrailLine line;
    if (!reader.Next(line) || line.tooLong) {
        return std::nullopt;
    }
    return FromJsonLine(line.text);
}

}  // namespace ardevo::audit
