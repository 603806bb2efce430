#pragma once
// The trail newest first, as a list shows it: entries are found from the end a page at a
// time, only their places in the file are kept, and an entry is read again when it is shown.
// A write that recorded its beginning and its end shows as one row, its done entry.
// What the list costs grows with how far it was scrolled, never with the trail. Entries
// appended after the pages were made stay out of them, so rows never shift while shown.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audit/trail_reader.h"

namespace ardevo::audit {

class TrailPages {
public:
    // No source: an empty trail.
    explicit TrailPages(std::unique_ptr<TrailSource> source);

    // Starts over with the entries of `port` only; "" shows all.
    void Filter(const std::string& port);
    const std::string& Port() const { return m_port; }

    std::size_t Count() const { return m_offsets.size(); }
    // Whether the reading has come to the trail's start: there is nothing more to find.
    bool AtStart() const { return m_atStart; }
    // Reads on towards the start until `wanted` more entries were found, the start was
    // reached or `lineBudget` lines were read; how many entries were added.
    std::size_t ReadOn(std::size_t wanted, std::size_t lineBudget = 20000);
    // The entry of row `row` (0 the newest), read again from the file.
    std::optional<Entry> At(std::size_t row);

    // The ports the trail names, gathered by a reading of its own a slice at a time; true
    // when the whole trail has been looked at.
    bool GatherPorts(std::size_t lineBudget);
    const std::set<std::string>& Ports() const { return m_ports; }

    // The file and where the pages end, for a reader of its own (the export).
    TrailSource* Source() const { return m_source.get(); }
    std::uint64_t End() const { return m_end; }

private:
    std::unique_ptr<TrailSource> m_source;
    std::uint64_t m_end = 0;
    std::string m_port;
    std::unique_ptr<TrailBackward> m_reader;
    std::vector<std::uint64_t> m_offsets;
    bool m_atStart = true;
    // The begun entries that a done entry already read names: a write shows once, as its
    // done entry; a begun entry without one is a write that was interrupted.
    std::set<long long> m_done;
    std::deque<std::pair<std::size_t, Entry>> m_recent;  // the rows last shown
    std::unique_ptr<TrailBackward> m_portReader;
    std::set<std::string> m_ports;
    bool m_portsDone = false;
};

// What a line holds for a reader that wants whole entries only: none for an empty or torn
// line, one too long, or one that is no entry.
std::optional<Entry> EntryOf(const TrailLine& line);

}  // namespace ardevo::audit
