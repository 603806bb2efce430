#include "app/local_time.h"

#include <algorithm>

namespace ardevo {

namespace {

// Far enough either side of a local time to be outside any change of offset at it: offsets lie
// within a day of each other, and zones change them at most twice a year.
constexpr std::int64_t kDay = 24 * 60 * 60;

// The first second in (from, to] whose offset differs from the one at `from`; the offsets on
// both sides are known to differ.
std::int64_t ChangeAfter(std::int64_t from, std::int64_t to) {
    const int before = UtcOffsetAt(from);
    while (to - from > 1) {
        const std::int64_t mid = from + (to - from) / 2;
        (UtcOffsetAt(mid) == before ? from : to) = mid;
    }
    return to;
}

}  // namespace

// Each offset in force around the local time names one candidate instant, which counts when
// that offset is indeed the one in force then. mktime() would do this too, but what it makes of
// a skipped or a repeated hour differs between systems.
LocalInstants InstantsOfLocal(std::int64_t localSeconds) {
    const int offsets[] = {UtcOffsetAt(localSeconds - kDay), UtcOffsetAt(localSeconds),
                           UtcOffsetAt(localSeconds + kDay)};
    bool found = false;
    LocalInstants at;
    for (const int offset : offsets) {
        const std::int64_t t = localSeconds - offset;
        if (UtcOffsetAt(t) != offset) {
            continue;
        }
        at.first = found ? std::min(at.first, t) : t;
        at.last = found ? std::max(at.last, t) : t;
        found = true;
    }
    if (!found) {
        // A skipped hour: the clock jumped over it somewhere between the instants the offsets
        // before and after it would give.
        const auto [low, high] = std::minmax({offsets[0], offsets[2]});
        at.first = at.last = ChangeAfter(localSeconds - high, localSeconds - low);
        at.skipped = true;
    }
    return at;
}

}  // namespace ardevo
