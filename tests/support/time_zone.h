#pragma once
// A test's own time zone for the process, and the one before it back afterwards.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace ardevo::test {

class TimeZone {
public:
    explicit TimeZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ")) {
        Use(zone);
    }
    ~TimeZone() {
        if (m_had) {
            qputenv("TZ", m_before);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

    // localtime_r, unlike localtime, need not look at TZ again by itself.
    static void Use(const QByteArray& zone) {
        qputenv("TZ", zone);
        tzset();
    }

private:
    bool m_had;
    QByteArray m_before;
};

}  // namespace ardevo::test
