#include "audit/trail_time.h"

#include <chrono>
#include <cstdio>

#include "app/local_time.h"

namespace ardevo::audit {

namespace {

using namespace std::chrono;

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kDay = 24 * 60 * kMinute;

// Reads the text from its start, one field after another.
class Fields {
public:
    explicit Fields(std::string_view text) : m_text(text) {}

    // `count` digits as a number; none, and nothing taken, when they are not all there.
    std::optional<int> Digits(std::size_t count) {
        if (m_text.size() - m_at < count) {
            return std::nullopt;
        }
        int n = 0;
        for (std::size_t i = m_at; i < m_at + count; ++i) {
            if (m_text[i] < '0' || m_text[i] > '9') {
                return std::nullopt;
            }
            n = n * 10 + (m_text[i] - '0');
        }
        m_at += count;
        return n;
    }
    // Takes `c` when it comes next.
    bool Take(char c) {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return m_at == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// A date and time on some clock as milliseconds since 1970-01-01 00:00 on that clock, and how
// much of it was given (a day, a minute, a second, a millisecond).
struct Civil {
    std::int64_t ms = 0;
    std::int64_t precision = kDay;
};

std::optional<std::int64_t> DayOf(Fields& f) {
    const auto y = f.Digits(4);
    const bool dash1 = y && f.Take('-');
    const auto m = dash1 ? f.Digits(2) : std::nullopt;
    const bool dash2 = m && f.Take('-');
    const auto d = dash2 ? f.Digits(2) : std::nullopt;
    if (!d) {
        return std::nullopt;
    }
    const year_month_day date{year(*y), month(unsigned(*m)), day(unsigned(*d))};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::int64_t(sys_days(date).time_since_epoch().count()) * kDay;
}

// ":SS" and ".mmm" after HH:MM, each optional, the second only after the first.
std::optional<Civil> SecondsOf(Fields& f, Civil c) {
    if (!f.Take(':')) {
        return c;
    }
    const auto s = f.Digits(2);
    if (!s || *s > 59) {
        return std::nullopt;
    }
    c.ms += *s * kSecond;
    c.precision = kSecond;
    if (!f.Take('.')) {
        return c;
    }
    const auto ms = f.Digits(3);
    if (!ms) {
        return std::nullopt;
    }
    c.ms += *ms;
    c.precision = 1;
    return c;
}

// A date, then optionally "THH:MM" (or " HH:MM") with seconds and milliseconds.
std::optional<Civil> CivilOf(Fields& f) {
    const std::optional<std::int64_t> day = DayOf(f);
    if (!day) {
        return std::nullopt;
    }
    Civil c{*day, kDay};
    Fields ahead = f;
    if (!(ahead.Take('T') || ahead.Take(' '))) {
        return c;
    }
    const auto h = ahead.Digits(2);
    const bool colon = h && ahead.Take(':');
    const auto m = colon ? ahead.Digits(2) : std::nullopt;
    if (!m) {
        return c;  // " " before an offset, or something the caller rejects
    }
    if (*h > 23 || *m > 59) {
        return std::nullopt;
    }
    f = ahead;
    c.ms += *h * 60 * kMinute + *m * kMinute;
    c.precision = kMinute;
    return SecondsOf(f, c);
}

// What comes after the time: nothing (local time), "Z", or "+HH:MM", "-HH:MM", "+HHMM";
// the offset in seconds, or `kLocal`.
constexpr int kLocal = 1 << 30;
std::optional<int> OffsetOf(Fields& f) {
    if (f.AtEnd()) {
        return kLocal;
    }
    f.Take(' ');
    if (f.Take('Z')) {
        return 0;
    }
    const int sign = f.Take('+') ? 1 : f.Take('-') ? -1 : 0;
    const auto h = sign != 0 ? f.Digits(2) : std::nullopt;
    f.Take(':');
    const auto m = h ? f.Digits(2) : std::nullopt;
    if (!m || *h > 23 || *m > 59) {
        return std::nullopt;
    }
    return sign * (*h * 3600 + *m * 60);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The instant the local clock showed `localMs`: the first or the last where it showed it twice.
std::int64_t FromLocal(std::int64_t localMs, bool last) {
    const std::int64_t seconds = FloorDiv(localMs, kSecond);
    const LocalInstants at = InstantsOfLocal(seconds);
    if (at.skipped) {
        return at.first * kSecond;
    }
    return (last ? at.last : at.first) * kSecond + (localMs - seconds * kSecond);
}

struct Parts {
    year_month_day date;
    int hours, minutes, seconds, ms;
};

Parts PartsOf(std::int64_t ms) {
    const std::int64_t days = FloorDiv(ms, kDay);
    std::int64_t rest = ms - days * kDay;
    Parts p{year_month_day{sys_days{std::chrono::days{days}}}, 0, 0, 0, 0};
    p.hours = int(rest / (60 * kMinute));
    rest %= 60 * kMinute;
    p.minutes = int(rest / kMinute);
    rest %= kMinute;
    p.seconds = int(rest / kSecond);
    p.ms = int(rest % kSecond);
    return p;
}

}  // namespace

std::optional<std::int64_t> TrailTimeMs(std::string_view time) {
    Fields f(time);
    const std::optional<std::int64_t> day = DayOf(f);
    const bool t = day && f.Take('T');
    const auto h = t ? f.Digits(2) : std::nullopt;
    const auto m = h && f.Take(':') ? f.Digits(2) : std::nullopt;
    const auto s = m && f.Take(':') ? f.Digits(2) : std::nullopt;
    if (!s || *h > 23 || *m > 59 || *s > 59) {
        return std::nullopt;
    }
    std::optional<int> ms = 0;
    if (f.Take('.')) {
        ms = f.Digits(3);
    }
    if (!ms || !f.Take('Z') || !f.AtEnd()) {
        return std::nullopt;
    }
    return *day + (*h * 60 + *m) * kMinute + *s * kSecond + *ms;
}

std::string TrailTimeText(std::int64_t ms) {
    const Parts p = PartsOf(ms);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(p.date.year()),
                  unsigned(p.date.month()), unsigned(p.date.day()), p.hours, p.minutes, p.seconds,
                  p.ms);
    return text;
}

std::string LocalTimeText(std::string_view trailTime) {
    const std::optional<std::int64_t> ms = TrailTimeMs(trailTime);
    if (!ms) {
        return std::string(trailTime);
    }
    const std::int64_t seconds = FloorDiv(*ms, kSecond);
    const int offset = UtcOffsetAt(seconds);
    const Parts p = PartsOf((seconds + offset) * kSecond);
    const int size = offset < 0 ? -offset : offset;
    char text[48];
    int n =
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d %c%02d:%02d",
                      int(p.date.year()), unsigned(p.date.month()), unsigned(p.date.day()), p.hours,
                      p.minutes, p.seconds, offset < 0 ? '-' : '+', size / 3600, size / 60 % 60);
    if (size % 60 != 0 && n > 0) {
        // Only the local mean times of the 19th century had offsets of odd seconds.
        std::snprintf(text + n, sizeof text - std::size_t(n), ":%02d", size % 60);
    }
    return text;
}

std::optional<TimeSpan> ParseTimeSpan(std::string_view text) {
    Fields f(text);
    const std::optional<Civil> c = CivilOf(f);
    const std::optional<int> offset = c ? OffsetOf(f) : std::nullopt;
    if (!offset || !f.AtEnd()) {
        return std::nullopt;
    }
    const std::int64_t end = c->ms + c->precision;
    if (*offset == kLocal) {
        return TimeSpan{FromLocal(c->ms, false), FromLocal(end, true)};
    }
    return TimeSpan{c->ms - *offset * kSecond, end - *offset * kSecond};
}

}  // namespace ardevo::audit
