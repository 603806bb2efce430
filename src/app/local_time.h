#pragma once
// The computer's local time. The compilers we build with have no time zones in <chrono>, so
// the one thing only the system knows, the offset in force at an instant, comes from the
// platform (one source each); the rest, such as which instants a local time stands for around
// a change to or from summer time, is worked out here the same way on every platform.

#include <cstdint>

namespace ardevo {

// How far the computer's local time is ahead of UTC at the instant `utcSeconds` (seconds since
// 1970-01-01 00:00 UTC), in seconds: 3600 for +01:00, negative west of Greenwich. Summer time
// counts as its rules had it at that instant. 0 where the system cannot tell.
int UtcOffsetAt(std::int64_t utcSeconds);

// The instants at which the local clock showed `localSeconds` (a local date and time counted
// as seconds since 1970-01-01 00:00 on that clock), as seconds since 1970 UTC. Usually one;
// in the hour that the clock goes back and shows twice, `first` and `last` are the two; in
// the hour it skips, which it never showed, both are the instant it skipped at, the first one
// after the gap.
struct LocalInstants {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool skipped = false;  // the clock never showed that time
};
LocalInstants InstantsOfLocal(std::int64_t localSeconds);

}  // namespace ardevo
