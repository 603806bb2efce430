#pragma once
// The trail's times for a person. The file keeps UTC, which sorts and compares the same on
// every computer; a person reads and gives times on the computer's own clock, with the offset
// it had then shown, so that the autumn hour that the clock shows twice stays told apart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ardevo::audit {

// A time in the trail's form, "2026-12-22T06:38:27.123Z" (also without the milliseconds), as
// milliseconds since 1970-01-01 00:00 UTC; none for any other text.
std::optional<std::int64_t> TrailTimeMs(std::string_view time);
// Milliseconds since 1970 UTC in the trail's form, always with the milliseconds.
std::string TrailTimeText(std::int64_t ms);

// A trail time as the computer's clock showed it, to the second, with the offset then in
// force: "2026-12-22 07:38:27 +01:00" ("+05:30", "+00:00" for UTC). Text that is no trail time
// comes back as it is.
std::string LocalTimeText(std::string_view trailTime);

// The stretch of time a date or time that a person gives stands for: from its first instant to
// the end of what its precision covers (the whole day of "2026-12-22", the whole minute of
// "2026-12-22T08:00").
struct TimeSpan {
    std::int64_t begin = 0;  // the first millisecond in it, since 1970 UTC
    std::int64_t end = 0;    // the first millisecond after it
};

// "2026-12-22", "2026-12-22T08:00", "2026-12-22T08:00:05", "2026-12-22T08:00:05.250", with a
// space allowed for the T; local time, unless "Z" or an offset ("+01:00", "-0330"; a space may
// come before it) follows, so that a time `log` printed can be given back as it stands. A local
// time the clock showed twice begins at the first and ends after the last; one it skipped
// stands for the instant it skipped at. None for text that is no such time, or a date or time
// that does not exist (a month 13, a 31 April, 24:00).
std::optional<TimeSpan> ParseTimeSpan(std::string_view text);

}  // namespace ardevo::audit
