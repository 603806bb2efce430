/*
 * Walks the trail backward from the size it had at construction, keeping only the offsets of rows
 * to show. ReadOn collects offsets, At reads an entry again through them, and Filter restarts the
 * walk. GatherPorts has its own reader, so filtering does not disturb it.
 */
#include "audit/trail_pages.h"

namespace ardevo::audit {

namespace {

constexpr std::size_t kRecentRows = 128;

}  // namespace

std::optional<Entry> EntryOf(const TrailLine& line) {
    if (line.tooLong || line.text.empty()) {
        return std::nullopt;
    }
    return FromJsonLine(line.text);
}

TrailPages::TrailPages(std::unique_ptr<TrailSource> source)
    : m_source(std::move(source)), m_end(m_source ? m_source->Size() : 0) {
    Filter("");
    if (!m_source) {
        m_portsDone = true;
    } else {
        m_portReader = std::make_unique<TrailBackward>(*m_source, m_end);
    }
}

void TrailPages::Filter(const std::string& port) {
    m_port = port;
    m_offsets.clear();
    // Cached entries are keyed by row number, which means another entry under a new filter.
    m_recent.clear();
    m_done.clear();
    m_reader = m_source ? std::make_unique<TrailBackward>(*m_source, m_end) : nullptr;
    m_atStart = m_reader == nullptr || m_end == 0;
}

std::size_t TrailPages::ReadOn(std::size_t wanted, std::size_t lineBudget) {
    const std::size_t had = m_offsets.size();
    TrailLine line;
    for (std::size_t lines = 0; !m_atStart && m_offsets.size() - had < wanted; ++lines) {
        // Lines that add no row count too, so 0 may come back before the start is reached;
        // AtStart() tells the difference.
        if (lines == lineBudget) {
            break;
        }
        if (!m_reader->Next(line)) {
            m_atStart = true;
            break;
        }
        const std::optional<Entry> e = EntryOf(line);
        if (!e) {
            continue;
        }
        // A done entry with begun 7 puts 7 in m_done, and the older entry with seq 7 is then
        // skipped. This comes before the port test, so pairs match under any filter.
        if (e->event == kEventDone && e->begun) {
            m_done.insert(*e->begun);  // read before its begun entry, which is older
        }
        const bool ended = e->IsBegun() && e->seq && m_done.count(*e->seq) != 0;
        if (!ended && (m_port.empty() || e->port == m_port)) {
            m_offsets.push_back(line.offset);
        }
    }
    return m_offsets.size() - had;
}

std::optional<Entry> TrailPages::At(std::size_t row) {
    if (row >= m_offsets.size()) {
        return std::nullopt;
    }
    for (const auto& [shown, entry] : m_recent) {
        if (shown == row) {
            return entry;
        }
    }
    std::optional<Entry> e = EntryAt(*m_source, m_offsets[row]);
    if (e) {
        // At 128 rows the one read earliest goes; a hit does not renew a row's place.
        if (m_recent.size() == kRecentRows) {
            m_recent.pop_front();
        }
        m_recent.emplace_back(row, *e);
    }
    return e;
}

bool TrailPages::GatherPorts(std::size_t lineBudget) {
    TrailLine line;
    for (std::size_t lines = 0; !m_portsDone && lines < lineBudget; ++lines) {
        if (!m_portReader->Next(line)) {
            m_portsDone = true;
            break;
        }
        if (const std::optional<Entry> e = EntryOf(line)) {
            m_ports.insert(e->port);
        }
    }
    return m_portsDone;
}

}  // namespace ardevo::audit
