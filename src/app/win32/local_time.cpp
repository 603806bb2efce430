#include "app/local_time.h"
#include "app/win32/windows_api.h"

namespace ardevo {

namespace {

// FILETIME counts 100 ns from 1601-01-01.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

bool ToSystemTime(std::int64_t utcSeconds, SYSTEMTIME& time) {
    const std::uint64_t ticks =
        std::uint64_t(utcSeconds + kSecondsFrom1601To1970) * std::uint64_t(kTicksPerSecond);
    FILETIME file;
    file.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    file.dwHighDateTime = DWORD(ticks >> 32);
    return FileTimeToSystemTime(&file, &time) != 0;
}

std::int64_t Seconds(const SYSTEMTIME& time) {
    FILETIME file;
    if (SystemTimeToFileTime(&time, &file) == 0) {
        return 0;
    }
    const std::uint64_t ticks = (std::uint64_t(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    return std::int64_t(ticks / std::uint64_t(kTicksPerSecond)) - kSecondsFrom1601To1970;
}

}  // namespace

// The zone as Windows has it, with the rules of the instant's own year (the dynamic time zone
// data), not only this year's.
int UtcOffsetAt(std::int64_t utcSeconds) {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    TIME_ZONE_INFORMATION zone;
    if (utcSeconds < -kSecondsFrom1601To1970 || !ToSystemTime(utcSeconds, utc) ||
        GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone) == 0 ||
        SystemTimeToTzSpecificLocalTime(&zone, &utc, &local) == 0) {
        return 0;
    }
    return int(Seconds(local) - utcSeconds);
}

}  // namespace ardevo
