// ardevo-cli and the regulated trail: log --verify over a real trail file that a test has
// changed as a person with an editor would.

#include <QtTest>

#include "audit/audit_trail.h"
#include "cli_support.h"

using cli_test::Result;

class TstCliTrail : public cli_test::CliFixture {
    Q_OBJECT

    void WriteTrail(int entries) {
        QDir().mkpath(QFileInfo(TrailPath()).path());
        ardevo::audit::AuditTrail trail(TrailPath().toStdString());
        for (int i = 0; i < entries; ++i) {
            ardevo::audit::Entry e;
            e.time = "2026-12-22T06:38:27.123Z";
            e.port = "COM1";
            e.model = "MYD";
            e.after = HeaderLines{"Line " + std::to_string(i), "", "", "", ""};
            e.ok = true;
            e.verified = i % 2 == 0;
            QVERIFY(trail.Append(e));
        }
    }
    void Rewrite(const std::function<void(QList<QByteArray>&)>& change) {
        QList<QByteArray> lines = Read(TrailPath()).split('\n');
        lines.removeLast();  // after the last line feed
        change(lines);
        QFile f(TrailPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n') + (lines.last().endsWith('}') ? "\n" : ""));
    }

private slots:
    void init() { Fresh(); }

    void verifyNamesTheLineAndExitsEight_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("intact") << "" << 0 << QByteArray("intact: 7 entries\n");
        QTest::newRow("verified made true")
            << "edit" << 8
            << QByteArray(
                   "line 4: the entry was changed (the next entry's hash of it does not "
                   "match)\n");
        QTest::newRow("a line deleted")
            << "delete" << 8
            << QByteArray(
                   "line 3: seq 4 where 3 was due: the entry before it was removed, or "
                   "entries were swapped\n");
        QTest::newRow("cut short by a crash")
            << "cut" << 0
            << QByteArray(
                   "line 7: torn (cut short, as a crash leaves a line); the chain goes on "
                   "after it\nintact: 6 entries\n");
    }

    void verifyNamesTheLineAndExitsEight() {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QByteArray, says);
        WriteTrail(7);
        Rewrite([&change](QList<QByteArray>& lines) {
            if (change == "edit") {
                lines[3].replace("\"verified\":false", "\"verified\":true");
            } else if (change == "delete") {
                lines.removeAt(2);
            } else if (change == "cut") {
                lines[6].truncate(50);
            }
        });
        const Result r = RunCli({"log", "--verify", "--lang", "en"});
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, says);
    }

    void verifyOfNoTrailIsIntact() {
        const Result r = RunCli({"log", "--verify", "--lang", "en"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("intact: 0 entries\n"));
    }
};

QTEST_GUILESS_MAIN(TstCliTrail)
#include "tst_cli_trail.moc"
