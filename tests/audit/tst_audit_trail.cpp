/*
 * Checks how audit entries are written as JSON lines, read back, and appended to a trail file. The
 * first tests work on strings in memory: an entry goes through ToJsonLine and FromJsonLine, or a
 * whole text through ParseTrail, and is compared field by field. The later ones append to files in
 * temporary folders from one thread, from several, and from child processes that are killed, then
 * read the file back with ReadTrail. The last ones cover the empty path that turns the trail off,
 * the problems reported, and how the path follows the environment and the profile.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <thread>

#include "audit/audit_trail.h"
#include "audit/policy.h"
#include "lab_entry.h"
#include "settings/memory_profile.h"

using namespace ardevo::audit;

namespace {

// Builds the same entry for the same n, so a test can call it again to get the expected value;
// this needs LabEntry to give equal fields each time. The port wraps after 100 (n = 99 gives
// COM100, n = 100 gives COM1 again), while the identity and the first new line stay distinct for
// each n.
Entry Sample(int n = 0) {
    Entry e = ardevo::test::LabEntry("COM" + std::to_string(n % 100 + 1));
    e.device = "/dev/serial/by-id/usb-FTDI_FT232R_A10K-if00-port0";
    e.identity = "B" + std::to_string(1000 + n);
    // The third text is Windows-1252 bytes, not UTF-8. Its literal is split because a hex escape
    // takes every hex digit that follows, so "\xDF" directly before "e" would be read as one
    // longer escape.
    e.before = HeaderLines{"Old lab", "",
                           "Gr\xF6\xDF"
                           "e",
                           "", ""};
    // The quotes and the backslash make the writer escape them; parseSkipsWhatIsNoEntry_data also
    // searches for the end of this list as written.
    e.after = HeaderLines{"New lab " + std::to_string(n), "Room \"4\"", "", "", "x\\y"};
    e.ok = true;
    e.code = 0;
    e.verified = true;
    return e;
}

// The first mismatch leaves this helper, not the test that called it, though Qt still marks that
// test as failed. The seq field is not compared, so a plain sample can be held against an entry
// that Append has numbered.
void CompareEntries(const Entry& a, const Entry& b) {
    QCOMPARE(a.time, b.time);
    QCOMPARE(a.user, b.user);
    QCOMPARE(a.host, b.host);
    QCOMPARE(a.program, b.program);
    QCOMPARE(a.version, b.version);
    QCOMPARE(a.port, b.port);
    QCOMPARE(a.device, b.device);
    QCOMPARE(a.model, b.model);
    QCOMPARE(a.identity, b.identity);
    QCOMPARE(a.before.has_value(), b.before.has_value());
    // Presence was compared just above, and a mismatch there has already returned, so b.before
    // holds a value here too.
    if (a.before) {
        QVERIFY(*a.before == *b.before);
    }
    QVERIFY(a.after == b.after);
    QCOMPARE(a.ok, b.ok);
    QCOMPARE(a.code, b.code);
    QCOMPARE(a.verified, b.verified);
    QCOMPARE(a.verifyError, b.verifyError);
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes past AuditTrail, creating the file if needed. The temporary stream closes at the end of
// the statement, so the bytes are in the file before the caller goes on.
void AppendRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the test of
// the same name. File tests use a temporary folder of their own, so they do not depend on each
// other.
class AuditTrailTest : public QObject {
    Q_OBJECT
private slots:
    void entryRoundTrips() {
        const Entry e = Sample(7);
        const std::string line = ToJsonLine(e);
        QCOMPARE(line.back(), '\n');
        QCOMPARE(line.find('\n'), line.size() - 1);  // one line, whatever the texts hold
        const auto back = FromJsonLine(line);
        QVERIFY(back.has_value());
        CompareEntries(*back, e);
    }

    void nullsRoundTrip() {
        Entry e = Sample();
        e.device.reset();
        e.identity.reset();
        e.before.reset();
        e.verified.reset();
        e.ok = false;
        e.code = 5;
        const auto back = FromJsonLine(ToJsonLine(e));
        QVERIFY(back.has_value());
        CompareEntries(*back, e);
    }

    void keysAndTextsAsOthersReadThem() {
        const std::string line = ToJsonLine(Sample());
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        QStringList keys = o.keys();
        keys.sort();
        // The list is exact: a key added to every entry must be added here as well. An entry that
        // was never appended shows no sequence number.
        QCOMPARE(keys, QStringList({"after", "before", "code", "device", "host", "identity",
                                    "model", "ok", "port", "program", "time", "user", "verified",
                                    "verify_error", "version"}));
        // Windows-1252 on the wire, UTF-8 in the trail.
        QCOMPARE(o["before"].toArray().at(2).toString(), QString("Größe"));
        QCOMPARE(o["after"].toArray().at(1).toString(), QString("Room \"4\""));
        QCOMPARE(o["code"].toInt(), 0);
        QCOMPARE(o["verified"].toBool(), true);
    }

    // The read-back's failure comes last, so readers of older entries keep working, and an
    // entry written before the key existed still reads.
    // A machine's folder for every user's trail, as a policy names it.
    void policyFolderIsJoinedWithASlash_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/srv/lab"
                               << "/srv/lab/header-log.jsonl";
        QTest::newRow("ends in a slash") << "/srv/lab/"
                                         << "/srv/lab/header-log.jsonl";
        // A backslash is part of a name here, so the file goes below that folder.
        QTest::newRow("ends in a backslash") << "/srv/lab\\"
                                             << "/srv/lab\\/header-log.jsonl";
    }
    void policyFolderIsJoinedWithASlash() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        ardevo::audit::Policy policy;
        policy.directory = folder.toStdString();
        QCOMPARE(QString::fromStdString(ardevo::audit::PolicyTrailPath(policy)), path);
    }

    void verifyErrorIsLastAndMayBeAbsent_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("verifyError");
        QTest::newRow("absent: an older entry") << QByteArray("}") << true << QString();
        QTest::newRow("null") << QByteArray(",\"verify_error\":null}") << true << QString();
        QTest::newRow("words") << QByteArray(",\"verify_error\":\"No data received!\"}") << true
                               << "No data received!";
        QTest::newRow("not a text") << QByteArray(",\"verify_error\":5}") << false << QString();
    }

    // Cuts the verify_error key and the closing brace off a written line and puts each row's
    // ending there instead. With "}" the key is simply missing. None of the endings has a line
    // feed, so FromJsonLine must also take a line without one.
    void verifyErrorIsLastAndMayBeAbsent() {
        QFETCH(QByteArray, ending);
        QFETCH(bool, entry);
        QFETCH(QString, verifyError);
        Entry e = Sample();
        e.verified.reset();
        e.verifyError = "No data received!";
        const std::string written = ToJsonLine(e);
        const std::string last = ",\"verify_error\":\"No data received!\"}\n";
        QCOMPARE(written.substr(written.size() - last.size()), last);
        const std::string line = written.substr(0, written.size() - last.size()) + ending.data();
        const auto back = FromJsonLine(line);
        QCOMPARE(back.has_value(), entry);
        if (back) {
            // A null QString in the row means no value is expected. Presence is checked on its own
            // because value_or("") below makes an absent value and an empty text look the same.
            QCOMPARE(back->verifyError.has_value(), !verifyError.isNull());
            QCOMPARE(QString::fromStdString(back->verifyError.value_or("")),
                     verifyError.isNull() ? QString("") : verifyError);
        }
    }

    void timestamps_data() {
        using namespace std::chrono;
        QTest::addColumn<qint64>("msSinceEpoch");
        QTest::addColumn<QString>("text");
        // Counts from the UTC day, with no time zone involved: 06:38:27.123 adds 23,907,123 ms to
        // midnight.
        const auto at = [](sys_days d, milliseconds ms) {
            return qint64(duration_cast<milliseconds>(d.time_since_epoch() + ms).count());
        };
        QTest::newRow("epoch") << qint64(0) << "1970-01-01T00:00:00.000Z";
        QTest::newRow("morning with millis")
            << at(year{2026} / 12 / 22, hours(6) + minutes(38) + seconds(27) + milliseconds(123))
            << "2026-12-22T06:38:27.123Z";
        QTest::newRow("leap day, last millisecond")
            << at(year{2024} / 2 / 29, hours(23) + minutes(59) + seconds(59) + milliseconds(999))
            << "2024-02-29T23:59:59.999Z";
        QTest::newRow("new year") << at(year{2027} / 1 / 1, milliseconds(1))
                                  << "2027-01-01T00:00:00.001Z";
    }

    void timestamps() {
        QFETCH(qint64, msSinceEpoch);
        QFETCH(QString, text);
        const std::chrono::system_clock::time_point t{std::chrono::milliseconds(msSinceEpoch)};
        QCOMPARE(QString::fromStdString(UtcTimestamp(t)), text);
        // Microseconds are cut, not rounded: an entry never claims a later time.
        QCOMPARE(QString::fromStdString(UtcTimestamp(t + std::chrono::microseconds(999))), text);
    }

    void stampFillsWhoAndWhen() {
        Entry e;
        Stamp(e);
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")
                    .match(QString::fromStdString(e.time))
                    .hasMatch());
        QVERIFY(!e.user.empty());
        QVERIFY(!e.host.empty());
    }

    // Each tail follows two whole entries, so 2 is the lowest entry count. A line without its line
    // feed still counts if its JSON is complete, and blank lines count neither as entries nor as
    // skipped.
    void parseSkipsWhatIsNoEntry_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("skipped");
        const QByteArray one = QByteArray::fromStdString(ToJsonLine(Sample(1)));
        QTest::newRow("torn last line") << one.left(one.size() / 2) << 2 << 1;
        QTest::newRow("torn right before its line feed") << one.left(one.size() - 1) << 3 << 0;
        QTest::newRow("torn after the first byte") << QByteArray("{") << 2 << 1;
        QTest::newRow("blank lines") << QByteArray("\n\n\r\n") << 2 << 0;
        QTest::newRow("foreign JSON") << QByteArray("{\"time\":\"x\"}\n[1,2]\n") << 2 << 2;
        // The replacement relies on the exact spacing ToJsonLine writes. If the searched text were
        // not found, the line would stay a good entry and the row would fail with 3 and 0.
        QTest::newRow("wrong type") << QByteArray(one).replace("\"ok\":true", "\"ok\":1") << 2 << 1;
        QTest::newRow("four lines after")
            << QByteArray(one).replace(",\"\",\"\",\"x\\\\y\"]", ",\"\",\"x\\\\y\"]") << 2 << 1;
    }

    void parseSkipsWhatIsNoEntry() {
        QFETCH(QByteArray, tail);
        QFETCH(int, entries);
        QFETCH(int, skipped);
        const std::string text = ToJsonLine(Sample(1)) + ToJsonLine(Sample(2)) + tail.toStdString();
        const Contents c = ParseTrail(text);
        QCOMPARE(int(c.entries.size()), entries);
        QCOMPARE(int(c.skipped), skipped);
        // The count check above returns on a mismatch, so both indexes exist here.
        CompareEntries(c.entries[0], Sample(1));
        CompareEntries(c.entries[1], Sample(2));
    }

    void appendCreatesDirectoriesAndKeepsOrder() {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/state/ardevo/header-log.jsonl";
        AuditTrail trail(path);
        std::string written;
        for (int i = 0; i < 3; ++i) {
            Entry stored;
            // Append returns a problem only when it fails, hence the negation. The second argument
            // receives the entry as stored, with its number, counted from 1 in a new file.
            QVERIFY(!trail.Append(Sample(i), &stored));
            QCOMPARE(stored.seq, std::optional<long long>(i + 1));
            written += ToJsonLine(stored);
        }
        Contents c;
        QVERIFY(!ReadTrail(path, c));
        QCOMPARE(c.entries.size(), std::size_t(3));
        for (int i = 0; i < 3; ++i) {
            CompareEntries(c.entries[std::size_t(i)], Sample(i));
        }
        // The stored entries, written out again, must match the file byte for byte.
        QCOMPARE(Slurp(path), written);
    }

    void appendAfterATornLineKeepsTheNewEntryWhole() {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        AuditTrail trail(path);
        QVERIFY(!trail.Append(Sample(1)));
        const std::string torn = ToJsonLine(Sample(2)).substr(0, 40);
        AppendRaw(path, torn);  // what a crash in the middle of a write leaves
        // The torn piece has no line feed. Were the new entry joined to it, both would be lost in
        // one unreadable line, leaving one entry instead of two.
        QVERIFY(!trail.Append(Sample(3)));
        Contents c;
        QVERIFY(!ReadTrail(path, c));
        QCOMPARE(c.entries.size(), std::size_t(2));
        QCOMPARE(c.skipped, std::size_t(1));
        CompareEntries(c.entries[0], Sample(1));
        CompareEntries(c.entries[1], Sample(3));
    }

    void threadsAppendWholeLines() {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        AuditTrail trail(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&trail, t] {
                for (int i = 0; i < 25; ++i) {
                    // The result is not checked inside the thread; a failed append shows up below
                    // as fewer than 8 × 25 = 200 entries.
                    trail.Append(Sample(t * 100 + i));
                }
            });
        }
        for (auto& th : threads) {
            th.join();
        }
        Contents c;
        QVERIFY(!ReadTrail(path, c));
        QCOMPARE(c.entries.size(), std::size_t(200));
        QCOMPARE(c.skipped, std::size_t(0));
    }

    // A process killed at any moment of its appends leaves every earlier entry readable, at
    // most one torn line at the end, and a trail the next writer appends to cleanly.
    void survivesKillNineMidAppend() {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        std::size_t before = 0;
        for (int round = 0; round < 12; ++round) {
            const pid_t child = fork();
            if (child == 0) {
                AuditTrail trail(path);
                Entry big = Sample(round);
                big.after[0] = std::string(4000, 'x');  // long lines widen the window to tear
                // The loop has no end, so the child leaves only through the signal and never runs
                // the parent's checks.
                for (int i = 0;; ++i) {
                    big.code = i;
                    trail.Append(big);
                }
            }
            // Must come before kill: a failed fork gives -1, and kill with -1 signals every
            // process the user may signal.
            QVERIFY(child > 0);
            // The delay grows from 2 ms to 18.5 ms over the rounds, so the kills land at different
            // points of the writing.
            usleep(useconds_t(2000 + round * 1500));
            QCOMPARE(kill(child, SIGKILL), 0);
            int status = 0;
            // Waits until the child is gone, so nothing writes to the file while it is read.
            waitpid(child, &status, 0);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            Contents c;
            QVERIFY(!ReadTrail(path, c));
            // Torn lines from earlier rounds stay in the file, so the limit rises by one with each
            // kill: 1 after the first round, 12 after the last.
            QVERIFY2(c.skipped <= std::size_t(round + 1), "only torn tails may be skipped");
            QVERIFY(c.entries.size() >= before);
            before = c.entries.size();
        }
        // An absent trail reads as empty without a problem, so without this the rounds could pass
        // with nothing ever written.
        QVERIFY(before > 0);
        // Whatever the last kill left, the next entry is whole and last.
        AuditTrail trail(path);
        Entry marker = Sample(99);
        marker.after[0] = "after the kills";
        QVERIFY(!trail.Append(marker));
        Contents c;
        QVERIFY(!ReadTrail(path, c));
        CompareEntries(c.entries.back(), marker);
        QCOMPARE(c.entries.size(), before + 1);
        const std::string text = Slurp(path);
        QCOMPARE(text.back(), '\n');
    }

    // An empty path means the trail is off: appending then does nothing and reports no problem.
    // TrailPathFor gives such a path when the profile disables auditing.
    void offByEmptyPath() {
        AuditTrail trail("");
        QVERIFY(!trail.Enabled());
        QVERIFY(!trail.Append(Sample()));
    }

    void failureIsReported() {
        QTemporaryDir dir;
        const std::string file = dir.path().toStdString() + "/plain-file";
        AppendRaw(file, "x");
        AuditTrail trail(file + "/header-log.jsonl");  // a directory that is a file
        const auto problem = trail.Append(Sample());
        QVERIFY(problem.has_value());
        const std::string why = problem->Text();
        QVERIFY2(why.find("plain-file") != std::string::npos, why.c_str());
    }

    void absentTrailReadsEmpty() {
        QTemporaryDir dir;
        Contents c;
        QVERIFY(!ReadTrail(dir.path().toStdString() + "/none.jsonl", c));
        QVERIFY(c.entries.empty());
        // A directory cannot be read, and the reader says so.
        const std::string folder = dir.path().toStdString();
        const auto problem = ReadTrail(folder, c);
        QVERIFY(problem.has_value());
        // The message is compared word for word, so the language is fixed first.
        g_languageId = ardevo::kLanguageEnglish;
        QCOMPARE(problem->Text(), "the audit trail " + folder +
                                      " is not a regular file (a FIFO, a device, a folder or a "
                                      "link) and was not read");
    }

    void pathFollowsXdgAndTheProfile() {
        const QByteArray oldState = qgetenv("XDG_STATE_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("XDG_STATE_HOME", "/srv/state");
        QCOMPARE(DefaultTrailPath(), std::string("/srv/state/ardevo/header-log.jsonl"));
        qputenv("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
        qputenv("HOME", "/home/lab");
        QCOMPARE(DefaultTrailPath(), std::string("/home/lab/.local/state/ardevo/header-log.jsonl"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(DefaultTrailPath(), std::string("/home/lab/.local/state/ardevo/header-log.jsonl"));

        ardevo::MemoryProfile profile;
        QCOMPARE(TrailPathFor(profile), DefaultTrailPath());
        // An unset Enabled counts as on, as the check before this line shows; only the 0 below
        // empties the path.
        profile.WriteProfileInt(kSectionAudit, "Enabled", 1);
        QCOMPARE(TrailPathFor(profile), DefaultTrailPath());
        profile.WriteProfileInt(kSectionAudit, "Enabled", 0);
        QCOMPARE(TrailPathFor(profile), std::string());

        qputenv("HOME", oldHome);
        // A null value means the variable was not set at the start, and it has already been unset
        // above.
        if (!oldState.isNull()) {
            qputenv("XDG_STATE_HOME", oldState);
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(AuditTrailTest)
#include "tst_audit_trail.moc"
