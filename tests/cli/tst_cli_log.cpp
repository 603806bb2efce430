// ardevo-cli log over trails written in place: the filters alone and together (--until takes
// in all its own precision covers, --last counts from the end among the entries that pass),
// dates that are no dates, lines that hold no entry, and a FIFO or a device in the trail's
// place, which must be refused at once rather than read forever.

#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "audit/audit_trail.h"
#include "cli_support.h"
#include "lab_entry.h"

using cli_test::Result;

namespace {

// Builds one stored trail entry from the lab entry for the given port, replacing its time, its
// header lines and its success flag. FourWrites joins the results with nothing between them, so
// each must already carry its own line ending.
std::string Line(const char* time, const char* port, const char* first) {
    ardevo::audit::Entry e = ardevo::test::LabEntry(port);
    e.time = time;
    // Only the first header line is filled. Its single letter names the entry, and the expected
    // lists in the data rows are made of these letters.
    e.after = HeaderLines{first, "", "", "", ""};
    e.ok = true;
    return ardevo::audit::ToJsonLine(e);
}

// The first header line of each entry printed, in the order printed.
QStringList Firsts(const QByteArray& json) {
    QStringList out;
    // Output that does not parse as a JSON array gives an empty list rather than a failure, so the
    // callers compare the exit status before the letters.
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array()) {
        out << v.toObject()["after"].toArray().at(0).toString();
    }
    return out;
}

}  // namespace

class TstCliLog : public cli_test::CliFixture {
    Q_OBJECT

    void WriteTrail(const std::string& bytes) {
        // Opening a file for writing does not create its directory, so that comes first.
        QVERIFY(QDir().mkpath(QFileInfo(TrailPath()).path()));
        QFile f(TrailPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    void FourWrites() {
        // The times sit on the edges the filters must get right: b is half a second into its
        // minute, c is the last millisecond of its UTC day and d, one millisecond later, starts
        // the next. Only b is on COM1. Changing a time here shifts the expected letters of nearly
        // all the data rows.
        WriteTrail(Line("2026-12-20T08:00:00.000Z", "COM3", "a") +
                   Line("2026-12-21T09:30:00.500Z", "COM1", "b") +
                   Line("2026-12-21T23:59:59.999Z", "COM3", "c") +
                   Line("2026-12-22T00:00:00.000Z", "COM3", "d"));
    }

private slots:
    // QtTest calls this before each data row. The rows that put a FIFO or a link in the trail's
    // place rely on it, because mkfifo and symlink fail when the path already exists.
    void init() { Fresh(); }

    // Times without a Z are expected to mean UTC here, as no zone is set by this test.
    void filters_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << QStringList{} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("port") << QStringList{"--port", "COM3"} << QStringList{"a", "c", "d"};
        QTest::newRow("since a day")
            << QStringList{"--since", "2026-12-21"} << QStringList{"b", "c", "d"};
        QTest::newRow("until a day, all of it")
            << QStringList{"--until", "2026-12-21"} << QStringList{"a", "b", "c"};
        // A minute reaches to 09:30:59.999, so b at 09:30:00.500 is still in.
        QTest::newRow("until a minute")
            << QStringList{"--until", "2026-12-21T09:30"} << QStringList{"a", "b"};
        // With milliseconds given the limit is exact, and b misses it by one.
        QTest::newRow("until before the milliseconds")
            << QStringList{"--until", "2026-12-21T09:30:00.499Z"} << QStringList{"a"};
        QTest::newRow("one day") << QStringList{"--since", "2026-12-21", "--until", "2026-12-21"}
                                 << QStringList{"b", "c"};
        QTest::newRow("last two") << QStringList{"--last", "2"} << QStringList{"c", "d"};
        QTest::newRow("last more than there are")
            << QStringList{"--last", "10"} << QStringList{"a", "b", "c", "d"};
        // Counting before filtering would pick d, which is on COM3, and leave nothing to show.
        QTest::newRow("last of a port")
            << QStringList{"--last", "1", "--port", "COM1"} << QStringList{"b"};
        // The day's end leaves a, b and c, of which the last two are b and c. Counting first would
        // take c and d and then lose d.
        QTest::newRow("last before a time")
            << QStringList{"--last", "2", "--until", "2026-12-21"} << QStringList{"b", "c"};
        // An empty result is a success: status 0 and a silent standard error, like the other rows.
        QTest::newRow("nothing passes")
            << QStringList{"--since", "2999-01-01", "--last", "3"} << QStringList{};
    }
    void filters() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, shown);
        FourWrites();
        const Result r = RunCli(QStringList{"log", "--json"} + args);
        QCOMPARE(r.status, 0);
        QCOMPARE(Firsts(r.out), shown);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    }

    void textOutputFollowsTheSameFilters() {
        FourWrites();
        const Result r = RunCli({"log", "--last", "1", "--lang", "en"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("2026-12-22 00:00:00 +00:00  COM3  MYD"));
        QVERIFY(r.out.contains("after: \"d\""));
        QVERIFY(!r.out.contains("\"c\""));
    }

    // On a computer in Kolkata (+05:30): times show on its clock, --json as stored, and a time
    // given is the computer's own unless a Z or an offset says otherwise.
    void localTimes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("shown");
        // 15:00 at +05:30 is 09:30:00.000 UTC, half a second before b.
        QTest::newRow("since local")
            << QStringList{"--since", "2026-12-21T15:00"} << QStringList{"b", "c", "d"};
        QTest::newRow("since UTC")
            << QStringList{"--since", "2026-12-21T15:00Z"} << QStringList{"c", "d"};
        // 16:00 at +01:00 is 15:00 UTC, so the result equals that of the row above.
        QTest::newRow("since with an offset")
            << QStringList{"--since", "2026-12-21T16:00+01:00"} << QStringList{"c", "d"};
        // The local day ends at 18:29:59.999 UTC. By that clock c was written on the 22nd at
        // 05:29:59.999, so it falls out.
        QTest::newRow("until a local day")
            << QStringList{"--until", "2026-12-21"} << QStringList{"a", "b"};
        QTest::newRow("until a UTC day")
            << QStringList{"--until", "2026-12-21Z"} << QStringList{"a", "b", "c"};
        QTest::newRow("one local day")
            << QStringList{"--since", "2026-12-22", "--until", "2026-12-22"}
            << QStringList{"c", "d"};
        // This is 23:59:59 UTC on the 21st. The printed form has no milliseconds, so c at .999
        // still lies after it.
        QTest::newRow("a time as log printed it")
            << QStringList{"--since", "2026-12-22 05:29:59 +05:30"} << QStringList{"c", "d"};
    }
    void localTimes() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, shown);
        FourWrites();
        m_zone = "Asia/Kolkata";
        const Result r = RunCli(QStringList{"log", "--json"} + args);
        QCOMPARE(r.status, 0);
        QCOMPARE(Firsts(r.out), shown);
    }

    void printsLocalTimesAndJsonAsStored() {
        FourWrites();
        m_zone = "Europe/Berlin";
        const Result text = RunCli({"log", "--port", "COM3", "--lang", "en"});
        QCOMPARE(text.status, 0);
        QList<QByteArray> heads;
        for (const QByteArray& line : text.out.split('\n')) {
            // An entry's head line starts in the first column and its details are indented, so
            // this keeps one line per entry.
            if (!line.isEmpty() && !line.startsWith(' ')) {
                heads << line.left(line.indexOf("  COM3"));
            }
        }
        // Berlin is at +01:00 in December, which moves c to the next date: 23:59:59 on the 21st
        // becomes 00:59:59 on the 22nd.
        QCOMPARE(heads,
                 (QList<QByteArray>{"2026-12-20 09:00:00 +01:00", "2026-12-22 00:59:59 +01:00",
                                    "2026-12-22 01:00:00 +01:00"}));
        const Result json = RunCli({"log", "--json", "--last", "1"});
        QCOMPARE(cli_test::JsonArray(json.out).at(0).toObject()["time"].toString(),
                 QString("2026-12-22T00:00:00.000Z"));
    }

    void badValuesAreUsageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("month 13") << QStringList{"log", "--since", "2026-13-40"};
        QTest::newRow("30 February") << QStringList{"log", "--since", "2026-02-30"};
        QTest::newRow("hour 24") << QStringList{"log", "--until", "2026-12-22T24:00"};
        QTest::newRow("minute 60") << QStringList{"log", "--since", "2026-12-22T10:60"};
        QTest::newRow("a word") << QStringList{"log", "--until", "yesterday"};
        QTest::newRow("last 0") << QStringList{"log", "--last", "0"};
        QTest::newRow("last no number") << QStringList{"log", "--last", "ten"};
        QTest::newRow("until without log") << QStringList{"get", "--until", "2026-12-22"};
        QTest::newRow("last without log") << QStringList{"get", "--last", "3"};
    }
    void badValuesAreUsageErrors() {
        QFETCH(QStringList, args);
        // With a good trail in place, the failure can only come from the arguments.
        FourWrites();
        const Result r = RunCli(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }

    // A torn last line and one far longer than an entry are skipped and counted, and --last
    // still finds the entries before them.
    void linesThatHoldNoEntryAreSkipped() {
        FourWrites();
        QFile f(TrailPath());
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(200 * 1024, 'x') + "\n");
        // No newline follows, as when a write is cut off midway.
        f.write("{\"time\":\"2026-12-23T07:00:00.000Z\",\"user\":\"la");  // a crash's remains
        f.close();
        for (const QStringList& args : {QStringList{}, QStringList{"--last", "1"}}) {
            const Result r = RunCli(QStringList{"log", "--json", "--lang", "en"} + args);
            QCOMPARE(r.status, 0);
            // value() gives an empty string for index -1, so an empty result fails the comparison
            // instead of asserting.
            QCOMPARE(Firsts(r.out).value(Firsts(r.out).size() - 1), QString("d"));
            // Both bad lines come after d, and the count stays 2 even when one entry is asked for.
            QVERIFY2(r.err.contains("2 lines of the audit trail are no whole entries"),
                     r.err.constData());
        }
    }

    void onlyARegularFileIsRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("FIFO") << "fifo" << QStringList{};
        QTest::newRow("FIFO, last") << "fifo" << QStringList{"--last", "5"};
        QTest::newRow("link to /dev/zero") << "zero" << QStringList{};
        // The target is a regular file with a good entry, so this row shows that the link itself
        // is refused.
        QTest::newRow("link to a trail") << "link" << QStringList{"--json"};
    }
    void onlyARegularFileIsRead() {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        const QByteArray path = TrailPath().toUtf8();
        QVERIFY(QDir().mkpath(QFileInfo(TrailPath()).path()));
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == "zero") {
            QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
        } else {
            const QByteArray target = m_dir->filePath("elsewhere.jsonl").toUtf8();
            QFile f(QString::fromUtf8(target));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Line("2026-12-20T08:00:00.000Z", "COM3", "a").c_str());
            f.close();
            QCOMPARE(::symlink(target.constData(), path.constData()), 0);
        }
        const Result r = RunCli(QStringList{"log", "--lang", "en"} + args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("is not a regular file"), r.err.constData());
        QVERIFY(r.err.contains(path));
    }
};

QTEST_GUILESS_MAIN(TstCliLog)
#include "tst_cli_log.moc"
