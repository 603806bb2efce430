// The trail's times on the computer's clock: shown with the offset in force at each instant, and
// dates and times a person gives read as local time unless they name their offset, in zones
// with summer time (Berlin), with an offset of half an hour (Kolkata, St. John's) and in UTC.
// The skipped spring hour and the autumn hour shown twice get the answers that docs/cli.md
// gives.

#include <QtTest>
#include <memory>

#include "audit/trail_time.h"
#include "time_zone.h"

using namespace ardevo;

namespace {

// Takes a QString because that is what QFETCH yields, and hands its bytes on. Tests call it before
// they use the code under test, so no row depends on the zone an earlier row left.
void UseZone(const QString& zone) {
    test::TimeZone::Use(zone.toUtf8());
}

}  // namespace

// Three tables drive the tests: stored text to shown text, given text to a span of two instants,
// and texts that must give no span. Qt Test pairs each slot with the slot of the same name ending
// in _data and runs it once for each row. The zone is state that all rows share, which is why
// every test sets its own first.
class TstTrailTime : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TimeZone> m_zone;

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip the test functions. C libraries commonly treat a zone
        // they cannot find as UTC, so without this check missing zone data would show up as
        // puzzling wrong offsets.
        QVERIFY2(QFile::exists("/usr/share/zoneinfo/Europe/Berlin"), "tzdata is not installed");
        m_zone = std::make_unique<test::TimeZone>("UTC");
    }
    // Drops the zone object while the test run is still going, not only when the test class is
    // destroyed.
    void cleanupTestCase() { m_zone.reset(); }

    void shownLocally_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTC") << "UTC"
                             << "2026-12-26T10:42:03.512Z"
                             << "2026-12-26 10:42:03 +00:00";
        // 09:42:03.999 plus one hour is 10:42:03. The 999 milliseconds are dropped, not rounded up
        // to :04.
        QTest::newRow("Berlin, winter, milliseconds cut") << "Europe/Berlin"
                                                          << "2026-12-26T09:42:03.999Z"
                                                          << "2026-12-26 10:42:03 +01:00";
        QTest::newRow("Berlin, summer") << "Europe/Berlin"
                                        << "2026-07-01T08:00:00.000Z"
                                        << "2026-07-01 10:00:00 +02:00";
        // This row and the next show the same wall time, 02:30, for instants an hour apart: 00:30Z
        // plus two hours and 01:30Z plus one. Only the offset tells them apart, so it has to be
        // the one in force at that instant, not the one of the day.
        QTest::newRow("Berlin, 02:30 the first time") << "Europe/Berlin"
                                                      << "2026-10-25T00:30:00.000Z"
                                                      << "2026-10-25 02:30:00 +02:00";
        QTest::newRow("Berlin, 02:30 the second time") << "Europe/Berlin"
                                                       << "2026-10-25T01:30:00.000Z"
                                                       << "2026-10-25 02:30:00 +01:00";
        // 18:30 plus 5:30 is 24:00, so the day, the month and the year all have to carry over.
        QTest::newRow("Kolkata, into the new year") << "Asia/Kolkata"
                                                    << "2026-12-31T18:30:00.000Z"
                                                    << "2027-01-01 00:00:00 +05:30";
        // 12:00 minus 3:30 is 08:30. The half hour must be subtracted together with the hours:
        // adding it would give 09:30. Stored text without milliseconds is accepted too.
        QTest::newRow("St. John's, west, no milliseconds") << "America/St_Johns"
                                                           << "2026-01-15T12:00:00Z"
                                                           << "2026-01-15 08:30:00 -03:30";
        // Text that is not in the trail's form comes back unchanged, with no offset added.
        QTest::newRow("no trail time") << "Europe/Berlin"
                                       << "2026-12-22 06:38"
                                       << "2026-12-22 06:38";
        // The form is right but 30 February does not exist. The text must come back as it stands
        // and not roll over into March.
        QTest::newRow("no date") << "Europe/Berlin"
                                 << "2026-02-30T08:00:00.000Z"
                                 << "2026-02-30T08:00:00.000Z";
    }
    void shownLocally() {
        QFETCH(QString, zone);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        UseZone(zone);
        QCOMPARE(QString::fromStdString(audit::LocalTimeText(stored.toStdString())), shown);
    }

    // The end of a span is the start of the next unit, and the unit is the smallest one the person
    // gave: a day, a minute, a second or a millisecond.
    void spans_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("UTC, a day") << "UTC"
                                    << "2026-12-22"
                                    << "2026-12-22T00:00:00.000Z"
                                    << "2026-12-23T00:00:00.000Z";
        // Local midnight in winter is 23:00Z on the day before, so the span of a local day begins
        // on another UTC date than the one given.
        QTest::newRow("Berlin, a day") << "Europe/Berlin"
                                       << "2026-12-22"
                                       << "2026-12-21T23:00:00.000Z"
                                       << "2026-12-22T23:00:00.000Z";
        QTest::newRow("Berlin, a minute") << "Europe/Berlin"
                                          << "2026-12-22T08:00"
                                          << "2026-12-22T07:00:00.000Z"
                                          << "2026-12-22T07:01:00.000Z";
        QTest::newRow("Berlin, a minute in summer") << "Europe/Berlin"
                                                    << "2026-07-01T08:00"
                                                    << "2026-07-01T06:00:00.000Z"
                                                    << "2026-07-01T06:01:00.000Z";
        // A named offset wins over the zone in force: with Z, 08:00 stays 08:00Z although Berlin
        // is an hour ahead.
        QTest::newRow("Z is UTC") << "Europe/Berlin"
                                  << "2026-12-22T08:00Z"
                                  << "2026-12-22T08:00:00.000Z"
                                  << "2026-12-22T08:01:00.000Z";
        // A date alone may name an offset as well, and the day then runs from midnight to midnight
        // UTC.
        QTest::newRow("a day with Z") << "Europe/Berlin"
                                      << "2026-12-22Z"
                                      << "2026-12-22T00:00:00.000Z"
                                      << "2026-12-23T00:00:00.000Z";
        // 08:00:05.250 minus 5:30 is 02:30:05.250Z. Given to the millisecond, the span is one
        // millisecond long.
        QTest::newRow("an offset east, milliseconds") << "Europe/Berlin"
                                                      << "2026-12-22T08:00:05.250+05:30"
                                                      << "2026-12-22T02:30:05.250Z"
                                                      << "2026-12-22T02:30:05.251Z";
        // A western offset is added to reach UTC: 08:00:05 plus 3:30 is 11:30:05Z. Given to the
        // second, the span lasts one second.
        QTest::newRow("an offset west without colon, space for T") << "Europe/Berlin"
                                                                   << "2026-12-22 08:00:05 -0330"
                                                                   << "2026-12-22T11:30:05.000Z"
                                                                   << "2026-12-22T11:30:06.000Z";
        // This is the form LocalTimeText produces, so a shown time can be given back as input. The
        // +01:00 counts, not Kolkata's own +05:30.
        QTest::newRow("as log prints it") << "Asia/Kolkata"
                                          << "2026-12-22 08:00:05 +01:00"
                                          << "2026-12-22T07:00:05.000Z"
                                          << "2026-12-22T07:00:06.000Z";
        QTest::newRow("Kolkata, a minute") << "Asia/Kolkata"
                                           << "2026-12-22T08:00"
                                           << "2026-12-22T02:30:00.000Z"
                                           << "2026-12-22T02:31:00.000Z";
        // 02:00 to 03:00 is skipped on 29 March: such a time stands for the instant of the jump.
        QTest::newRow("Berlin, the skipped hour") << "Europe/Berlin"
                                                  << "2026-03-29T02:30"
                                                  << "2026-03-29T01:00:00.000Z"
                                                  << "2026-03-29T01:00:00.000Z";
        // The end, 02:00 local, is the first time that is skipped. It falls on the jump at 01:00Z,
        // so the span still lasts one full minute.
        QTest::newRow("Berlin, the minute before the jump") << "Europe/Berlin"
                                                            << "2026-03-29T01:59"
                                                            << "2026-03-29T00:59:00.000Z"
                                                            << "2026-03-29T01:00:00.000Z";
        // From 23:00Z to 22:00Z is 23 hours. Adding 24 hours to the beginning would run an hour
        // into 30 March.
        QTest::newRow("Berlin, the short day") << "Europe/Berlin"
                                               << "2026-03-29"
                                               << "2026-03-28T23:00:00.000Z"
                                               << "2026-03-29T22:00:00.000Z";
        // 02:00 to 03:00 is shown twice on 25 October: from the first to the end of the last.
        QTest::newRow("Berlin, the hour shown twice") << "Europe/Berlin"
                                                      << "2026-10-25T02:30"
                                                      << "2026-10-25T00:30:00.000Z"
                                                      << "2026-10-25T01:31:00.000Z";
        // From 22:00Z to 23:00Z on the next day is 25 hours, so both passes of the repeated hour
        // belong to the day.
        QTest::newRow("Berlin, the long day") << "Europe/Berlin"
                                              << "2026-10-25"
                                              << "2026-10-24T22:00:00.000Z"
                                              << "2026-10-25T23:00:00.000Z";
        // The jump comes at 02:00 with offset -05:00, which is 07:00Z. Begin and end are equal, so
        // the span is empty, here for a time given to the second.
        QTest::newRow("New York, the skipped hour") << "America/New_York"
                                                    << "2026-03-08T02:30:00"
                                                    << "2026-03-08T07:00:00.000Z"
                                                    << "2026-03-08T07:00:00.000Z";
    }
    void spans() {
        QFETCH(QString, zone);
        QFETCH(QString, given);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        UseZone(zone);
        const std::optional<audit::TimeSpan> span = audit::ParseTimeSpan(given.toStdString());
        // QVERIFY leaves the function when it fails, so the lines below do not dereference an
        // empty optional.
        QVERIFY(span.has_value());
        QCOMPARE(QString::fromStdString(audit::TrailTimeText(span->begin)), begin);
        QCOMPARE(QString::fromStdString(audit::TrailTimeText(span->end)), end);
    }

    void noTimes_data() {
        QTest::addColumn<QString>("given");
        // Among these are values out of range (month 13, hour 24, minute 60, an offset of 24
        // hours), a date that does not exist, an hour without minutes, two digits of milliseconds
        // instead of three, a trailing space, a doubled Z and a year of two digits.
        for (const char* text :
             {"", "yesterday", "2026-13-40", "2026-02-30", "2026-12-22T24:00", "2026-12-22T10:60",
              "2026-12-22T10:00:60", "2026-12-22T08", "2026-12-22T08:00:05.25", "2026-12-22T08:00 ",
              "2026-12-22T08:00+1", "2026-12-22T08:00+24:00", "2026-12-22T08:00ZZ", "26-12-22"}) {
            // The empty string gets a name of its own, since a row with an empty name could not be
            // told in the output. Qt Test turns the C string into the QString that the column
            // holds.
            QTest::newRow(*text ? text : "empty") << text;
        }
    }
    void noTimes() {
        QFETCH(QString, given);
        // Runs in a zone with summer time, where times without an offset need the local rules.
        UseZone("Europe/Berlin");
        QVERIFY(!audit::ParseTimeSpan(given.toStdString()).has_value());
    }
};

QTEST_GUILESS_MAIN(TstTrailTime)
#include "tst_trail_time.moc"
