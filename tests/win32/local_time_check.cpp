// The computer's time zone as Windows has it: the offset the local-time function gives is the
// one Windows itself reports, and with the zone of a lab in Berlin or in India
// (scripts/test-windows runs this with TZ and zone= set alike, and Wine takes its zone from
// the host's) the trail's times show and read as they do on Linux.

#include <string>
#include <vector>

#include "app/local_time.h"
#include "app/win32/windows_api.h"
#include "audit/trail_time.h"
#include "check.h"

namespace {

struct Shown {
    const char* stored;
    const char* shown;
};
struct Span {
    const char* given;
    const char* begin;
    const char* end;
};
struct Zone {
    const char* name;
    std::vector<Shown> shown;
    std::vector<Span> spans;
};

// Berlin changes to summer time and back; India keeps +05:30 all year.
const Zone kZones[] = {
    {"Europe/Berlin",
     {{"2026-12-26T09:42:03.512Z", "2026-12-26 10:42:03 +01:00"},
      {"2026-07-01T08:00:00.000Z", "2026-07-01 10:00:00 +02:00"},
      {"2026-10-25T00:30:00.000Z", "2026-10-25 02:30:00 +02:00"},
      {"2026-10-25T01:30:00.000Z", "2026-10-25 02:30:00 +01:00"}},
     {{"2026-12-22T08:00", "2026-12-22T07:00:00.000Z", "2026-12-22T07:01:00.000Z"},
      {"2026-12-22T08:00Z", "2026-12-22T08:00:00.000Z", "2026-12-22T08:01:00.000Z"},
      {"2026-03-29T02:30", "2026-03-29T01:00:00.000Z", "2026-03-29T01:00:00.000Z"},
      {"2026-10-25T02:30", "2026-10-25T00:30:00.000Z", "2026-10-25T01:31:00.000Z"}}},
    {"Asia/Kolkata",
     {{"2026-12-31T18:30:00.000Z", "2027-01-01 00:00:00 +05:30"},
      {"2026-07-01T08:00:00.000Z", "2026-07-01 13:30:00 +05:30"}},
     {{"2026-12-22T08:00", "2026-12-22T02:30:00.000Z", "2026-12-22T02:31:00.000Z"},
      {"2026-12-22", "2026-12-21T18:30:00.000Z", "2026-12-22T18:30:00.000Z"}}},
};

}  // namespace

CHECK_CASE("local time: the offset now is the one Windows reports") {
    TIME_ZONE_INFORMATION zone;
    const DWORD state = GetTimeZoneInformation(&zone);
    EXPECT(state != TIME_ZONE_ID_INVALID);
    const long bias =
        zone.Bias + (state == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const std::int64_t seconds = std::int64_t(ticks / 10000000) - 11644473600;
    EXPECT_EQ(ardevo::UtcOffsetAt(seconds), int(-bias * 60));
}

CHECK_CASE("local time: the zone's times shown and read, summer time and its edges") {
    const std::string name = check::Option("zone");
    const Zone* zone = nullptr;
    for (const Zone& z : kZones) {
        zone = name == z.name ? &z : zone;
    }
    if (zone == nullptr) {
        check::Skip("run with TZ and zone= set to Europe/Berlin or Asia/Kolkata");
        return;
    }
    for (const Shown& row : zone->shown) {
        ROW(row.stored);
        EXPECT_EQ(ardevo::audit::LocalTimeText(row.stored), std::string(row.shown));
    }
    for (const Span& row : zone->spans) {
        ROW(row.given);
        const auto span = ardevo::audit::ParseTimeSpan(row.given);
        EXPECT(span.has_value());
        if (span) {
            EXPECT_EQ(ardevo::audit::TrailTimeText(span->begin), std::string(row.begin));
            EXPECT_EQ(ardevo::audit::TrailTimeText(span->end), std::string(row.end));
        }
    }
}
