// ardevo-cli and the regulated trail: log --verify over a real trail file that a test has
// changed as a person with an editor would.

#include <signal.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "audit/audit_trail.h"
#include "cli_support.h"

using cli_test::JsonArray;
using cli_test::Result;
using cli_test::Sim;

namespace {

// The machine's policy file is at a fixed place; each run gets its own, in a mount namespace
// of its own, root's or as the row makes it.
const char kInNamespace[] =
    "mount --make-rprivate / && mount -t tmpfs -o mode=0755 tmpfs /etc/ardevo && "
    "printf '%s' \"$ARDEVO_TEST_POLICY\" > /etc/ardevo/policy.conf && "
    "chmod \"$ARDEVO_TEST_POLICY_MODE\" /etc/ardevo/policy.conf && exec \"$@\"";

}  // namespace

// Checks what ardevo-cli records about header changes, and what it refuses to do when it cannot
// record them. The writing tests keep a simulated balance from Start(), run the program under a
// policy of their own with RunUnder() or without one through RunCli(), and then compare the
// status, the header the balance stored and the lines of the trail. The tests of log build a trail
// directly with AuditTrail and may damage it with Rewrite() before the program reads it. A write
// leaves two entries, begun and done, and much here depends on how the two are paired.
class TstCliTrail : public cli_test::CliFixture {
    Q_OBJECT

    void WriteTrail(int entries) {
        // The fixture's settings folder starts without the trail's own folder, so it is made
        // before the first entry.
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
            // Append gives back something that tests false on success. A failure here ends this
            // helper and marks the test as failed, but the calling test goes on.
            QVERIFY(!trail.Append(e));
        }
    }
    // Lets a test change the trail line by line and writes the result over the old file. The
    // change must leave at least one line, since the last one is looked at afterwards.
    void Rewrite(const std::function<void(QList<QByteArray>&)>& change) {
        QList<QByteArray> lines = Read(TrailPath()).split('\n');
        lines.removeLast();  // after the last line feed
        change(lines);
        QFile f(TrailPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The final line feed returns only if the last line is still whole. A line cut in the
        // middle no longer ends in a brace and stays without one, as after a crash.
        f.write(lines.join('\n') + (lines.last().endsWith('}') ? "\n" : ""));
    }

    // True only if this run created /etc/ardevo, so that the cleanup leaves a folder alone that
    // was there before.
    bool m_madeEtcDir = false;

    // ardevo-cli under `policy` (the file's mode `mode`).
    Result RunUnder(const QByteArray& policy, const QStringList& args, const char* mode = "0644") {
        // The policy travels in the environment and is written with printf '%s', so quotes,
        // percent signs and line feeds in it need no escaping for the shell.
        QProcessEnvironment env = Environment();
        env.insert("ARDEVO_TEST_POLICY", QString::fromUtf8(policy));
        env.insert("ARDEVO_TEST_POLICY_MODE", mode);
        // The second "sh" fills the script's $0; "$@" then starts at the program. Leaving it out
        // would swallow the program's path and try to execute its first argument. The mounts need
        // root's rights.
        return cli_test::Run(
            "unshare", QStringList{"-m", "sh", "-c", kInNamespace, "sh", cli_test::kCli} + args,
            env);
    }
    // The caller has to hold the pointer while the program runs, for the simulator ends with it.
    // The store file makes the balance's header readable from outside, and "Old" is what it holds
    // before the first write.
    std::unique_ptr<Sim> Start() {
        auto sim = std::make_unique<Sim>(QStringList{"--model", "MYD", "--com", "1", "--store",
                                                     Path("sim1.txt"), "--header", "Old"});
        AddPorts(sim->ports);
        return sim;
    }
    // Reads the first header line from the simulator's file, not through ardevo-cli, so a wrong
    // report by the program cannot hide a wrong write. An empty file gives an empty line.
    QByteArray Stored() const { return Read(Path("sim1.txt")).split('\n').value(0); }
    // Replaces the user's whole settings file, so it has to come before the run that should see
    // it.
    void UserSettings(const QByteArray& ini) {
        QDir().mkpath(Path("ZOLM"));
        QFile conf(Path("ZOLM/ardevo.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(ini);
    }

private slots:
    void initTestCase() {
        // The namespace mounts over /etc/ardevo; where the machine has none, an empty one
        // stands for the test's time and goes afterwards.
        m_madeEtcDir = mkdir("/etc/ardevo", 0755) == 0;
    }
    // rmdir takes only an empty folder. The policy files were written to a tmpfs inside each run's
    // namespace, so nothing of them is left in the real one.
    void cleanupTestCase() {
        if (m_madeEtcDir) {
            rmdir("/etc/ardevo");
        }
    }
    // Each data row, too, starts with a fresh folder; otherwise the entries of one row would be
    // counted in the next.
    void init() { Fresh(); }

    void requiredOverrulesTheUsersSetting() {
        auto sim = Start();
        UserSettings("[Audit]\nEnabled=0\n");
        const Result r = RunUnder("[Audit]\nRequired=1\n", {"--model", "MYD", "--port", "COM1",
                                                            "set", "kept", "--lang", "en"});
        QCOMPARE(r.status, 0);
        // Exactly once: the user is told that the setting is overruled, but not again for every
        // entry.
        QCOMPARE(r.err.count("the setting Enabled=0 does not apply"), 1);
        QCOMPARE(Stored(), QByteArray("kept"));
        const QList<QByteArray> lines = Read(TrailPath()).split('\n');
        QCOMPARE(lines.size(), 3);  // begun, done, and after the last line feed
        QVERIFY(lines[0].contains("\"event\":\"write-begun\""));
        QVERIFY(lines[1].contains("\"event\":\"write-done\""));
        // Without the policy, the user's setting holds.
        QFile::remove(TrailPath());
        // The trail was removed first, so a file found afterwards could only come from this run.
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "set", "again"}).status, 0);
        QVERIFY(!QFile::exists(TrailPath()));
    }

    void directoryHoldsEveryUsersTrail() {
        auto sim = Start();
        const QString lab = Path("lab");
        QVERIFY(QDir().mkpath(lab));
        // Set apart from mkpath because the umask would cut the mode. Of the leading 3, the setgid
        // bit gives new files the folder's group and the sticky bit keeps users from deleting each
        // other's files.
        chmod(lab.toUtf8().constData(), 03770);
        const Result r = RunUnder("[Audit]\nDirectory=" + lab.toUtf8() + "\n",
                                  {"--model", "MYD", "--port", "COM1", "set", "moved", "--json",
                                   "--reason", "new room", "--run-id", "fleet-7"});
        QCOMPARE(r.status, 0);
        const QJsonObject report = QJsonDocument::fromJson(r.out).object();
        // The default false makes a report without the audit part fail.
        QCOMPARE(report["audit"].toObject()["ok"].toBool(false), true);
        QVERIFY(report["audit"].toObject()["message"].isNull());
        const QString file = lab + "/header-log.jsonl";
        QVERIFY(!QFile::exists(TrailPath()));
        struct stat st {};
        QCOMPARE(stat(file.toUtf8().constData(), &st), 0);
        // The mask drops the file type and keeps the permission bits. Group write is what lets the
        // next user of the folder append to the same trail.
        QCOMPARE(st.st_mode & 07777, mode_t(0660));
        const QList<QByteArray> lines = Read(file).split('\n');
        QCOMPARE(lines.size(), 3);
        // Both entries carry the reason and the run, so a write that never got its done entry can
        // still be traced to them.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject e = QJsonDocument::fromJson(lines[i]).object();
            QCOMPARE(e["reason"].toString(), QString("new room"));
            QCOMPARE(e["run_id"].toString(), QString("fleet-7"));
        }
    }

    // A change the trail cannot take is not made: status 9, nothing sent, for a single set
    // and for a whole batch.
    void unrecordableChangeIsNotMade_data() {
        // The same unusable folder is tried both ways, because a batch reaches the balance by
        // another command than a single set.
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<bool>("batch");
        QTest::newRow("no such directory")
            << QByteArray("[Audit]\nDirectory=/nonexistent/lab\n") << false;
        QTest::newRow("no such directory, batch")
            << QByteArray("[Audit]\nDirectory=/nonexistent/lab\n") << true;
    }

    void unrecordableChangeIsNotMade() {
        QFETCH(QByteArray, policy);
        QFETCH(bool, batch);
        auto sim = Start();
        // Taken before the run and compared after it: the status alone would not show that a line
        // had already gone out.
        const QByteArray before = Stored();
        const QStringList args =
            batch ? QStringList{"batch", "set", Manifest("port,model,line1\nCOM1,MYD,new\n")}
                  : QStringList{"--model", "MYD", "--port", "COM1", "set", "new"};
        const Result r = RunUnder(policy, args + QStringList{"--lang", "en"});
        QCOMPARE(r.status, 9);
        QVERIFY2(r.err.contains("the change could not be recorded, so nothing was sent"),
                 r.err.constData());
        QCOMPARE(Stored(), before);
    }

    // The status is 2 where no reason is found and 0 otherwise. An empty cell in the manifest
    // counts as none, and a reason in the row goes before the one given for the whole run.
    void reasonRequired_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("manifest");  // "": a single set
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("reasons");  // of the done entries
        QTest::newRow("set without a reason")
            << QStringList{} << QByteArray() << 2 << QStringList{};
        QTest::newRow("set with one")
            << QStringList{"--reason", "audit 12"} << QByteArray() << 0 << QStringList{"audit 12"};
        QTest::newRow("batch row without one")
            << QStringList{} << QByteArray("port,model,line1,reason\nCOM1,MYD,new,\n") << 2
            << QStringList{};
        QTest::newRow("batch row's own, over the run's")
            << QStringList{"--reason", "run"}
            << QByteArray("port,model,line1,reason\nCOM1,MYD,new,row's own\n") << 0
            << QStringList{"row's own"};
        QTest::newRow("batch, the run's")
            << QStringList{"--reason", "run"} << QByteArray("port,model,line1\nCOM1,MYD,new\n") << 0
            << QStringList{"run"};
    }

    void reasonRequired() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, manifest);
        QFETCH(int, status);
        QFETCH(QStringList, reasons);
        auto sim = Start();
        const QByteArray before = Stored();
        const QStringList command =
            manifest.isEmpty() ? QStringList{"--model", "MYD", "--port", "COM1", "set", "new"}
                               : QStringList{"batch", "set", Manifest(manifest)};
        const Result r = RunUnder("[Audit]\nRequireReason=1\n", command + args);
        QCOMPARE(r.status, status);
        // A refused change must leave the old header in place, not merely report an error.
        QCOMPARE(Stored(), status == 0 ? QByteArray("new") : before);
        // Only done entries are collected, so a successful row yields one reason and a refused row
        // an empty list.
        QStringList found;
        for (const QJsonValue e : JsonArray(RunCli({"log", "--json"}).out)) {
            if (e["event"].toString() == "write-done") {
                found << e["reason"].toString();
            }
        }
        QCOMPARE(found, reasons);
    }

    // A policy a user could edit is none: its strictest reading applies, and it says so.
    void policyFileNotRootsAloneIsStrict_data() {
        // The expected text holds both the value and where it comes from. Three rows have a policy
        // that asks for Required=0 or is unreadable as a flag, and each must come out as 1.
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("required");
        QTest::newRow("root's, as it stands") << QByteArray("[Audit]\nRequireReason=1\n") << "0644"
                                              << QByteArray("Audit.Required=0  (default)");
        QTest::newRow("writable by the group") << QByteArray("[Audit]\nRequired=0\n") << "0664"
                                               << QByteArray("Audit.Required=1  (strictest");
        QTest::newRow("no INI") << QByteArray("Required=0\n") << "0644"
                                << QByteArray("Audit.Required=1  (strictest");
        QTest::newRow("a value no flag") << QByteArray("[Audit]\nRequired=yes\n") << "0644"
                                         << QByteArray("Audit.Required=1  (strictest");
    }

    void policyFileNotRootsAloneIsStrict() {
        QFETCH(QByteArray, policy);
        QFETCH(QString, mode);
        QFETCH(QByteArray, required);
        const Result r = RunUnder(policy, {"--policy", "--lang", "en"}, mode.toUtf8().constData());
        // Showing the policy succeeds even when the file is rejected; the rejection appears in the
        // text.
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(required), r.out.constData());
        // Compares two truths, so the warning must appear in the strict rows and must be absent in
        // the good one.
        QCOMPARE(r.err.contains("its strictest reading applies"), required.contains("strictest"));
        if (!required.contains("strictest")) {
            // In the good row a key that the file does set names the file as its source, while
            // Required, which it does not set, is shown as a default.
            QVERIFY(r.out.contains("Audit.RequireReason=1  (/etc/ardevo/policy.conf)"));
        }
    }

    // The expected output is complete, not a fragment. A changed entry is noticed through the hash
    // in the entry after it, yet the line named is the changed one: 4, not 5. A torn last line is
    // reported but is no break of the chain, so the status stays 0 and six of the seven lines
    // count.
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

    // A write ended by a signal in the middle leaves its begun entry alone, shown interrupted.
    void interruptedWriteLeavesItsBegunEntry_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGKILL") << SIGKILL;
    }

    // The delayed simulator stretches the write so that the signal arrives while it is under way.
    // QProcess is used directly because the test needs the process number of a program that is
    // still running.
    void interruptedWriteLeavesItsBegunEntry() {
        QFETCH(int, signal);
        auto sim = std::make_unique<Sim>(QStringList{"--model", "MYD", "--com", "1", "--delay",
                                                     "400", "--store", m_dir->filePath("s.txt")});
        AddPorts(sim->ports);
        QProcess cli;
        cli.setProcessEnvironment(Environment());
        cli.start(cli_test::kCli, {"--model", "MYD", "--port", "COM1", "set", "a", "b", "c"});
        QVERIFY(cli.waitForStarted(5000));
        // The begun entry is on the disk before the first line goes out.
        QTRY_VERIFY_WITH_TIMEOUT(Read(TrailPath()).contains("\"write-begun\""), 10000);
        QCOMPARE(::kill(pid_t(cli.processId()), signal), 0);
        QVERIFY(cli.waitForFinished(10000));
        // Either the signal itself ends the process or the program catches it and exits with 128
        // plus its number, 130 for SIGINT. SIGKILL cannot be caught, so there the first case
        // applies.
        QVERIFY2(cli.exitStatus() == QProcess::CrashExit || cli.exitCode() == 128 + signal,
                 qPrintable(QString("exit %1: %2")
                                .arg(cli.exitCode())
                                .arg(QString::fromUtf8(cli.readAllStandardError().left(6000)))));

        const QList<QByteArray> lines = Read(TrailPath()).split('\n');
        // One entry and the empty piece after its line feed: no done entry was added on the way
        // out.
        QCOMPARE(lines.size(), 2);  // the begun entry alone
        QVERIFY(lines[0].contains("\"event\":\"write-begun\""));
        // The next write is whole and its done entry names its own begun entry.
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "set", "d"}).status, 0);
        const QJsonArray after = JsonArray(RunCli({"log", "--json"}).out);
        QCOMPARE(after.size(), 3);
        // The done entry points to the begun entry by number: 2 is the second write's, not the
        // interrupted 1.
        QCOMPARE(after[2].toObject()["begun"].toInt(), 2);
        QCOMPARE(after[0].toObject()["interrupted"], QJsonValue(true));
        // The key is left out, not set to false, when a write was completed.
        QVERIFY(!after[1].toObject().contains("interrupted"));
        QVERIFY(!after[2].toObject().contains("interrupted"));
        QList<QByteArray> heads;  // the first line of each entry; its header lines follow indented
        for (const QByteArray& l : RunCli({"log", "--lang", "en"}).out.split('\n')) {
            if (!l.isEmpty() && !l.startsWith(' ')) {
                heads.append(l);
            }
        }
        QCOMPARE(heads.size(), 3);
        // The text form replaces "begun" by "interrupted" for the write without an end, while the
        // completed one keeps "begun". The spaces around the words keep a match from falling
        // inside another column.
        QVERIFY2(heads[0].contains("  COM1  MYD  interrupted  ardevo-cli "), heads[0]);
        QVERIFY2(heads[1].contains("  COM1  MYD  begun  ardevo-cli "), heads[1]);
        // An interrupted write is not damage: the chain still verifies.
        QCOMPARE(RunCli({"log", "--verify"}).status, 0);
    }

    // Which entries log marks as cut short, read forwards or from the end, under filters whose
    // range leaves a write's done entry outside it. The trail: 1 begun (COM1), 2 begun (COM2,
    // never done), 3 done of 1, 4 begun (COM1, never done), one minute apart.
    void interruptedUnderFilters_data() {
        // A begun entry is marked if its done entry is nowhere in the trail, not merely outside
        // the range shown. With --until 06:01 the entries of 06:00 and 06:01 remain; entry 1 must
        // stay unmarked although its done entry is from 06:02, and entry 2 is marked. Both limits
        // include their own minute.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<bool>>("marked");  // for each entry shown, oldest first
        QTest::addColumn<bool>("spaced");
        const QList<bool> all{false, true, false, true};
        QTest::newRow("all") << QStringList{} << all << false;
        QTest::newRow("last 2") << QStringList{"--last", "2"} << QList<bool>{false, true} << false;
        QTest::newRow("last 9") << QStringList{"--last", "9"} << all << false;
        QTest::newRow("port") << QStringList{"--port", "COM1"} << QList<bool>{false, false, true}
                              << false;
        QTest::newRow("done after until")
            << QStringList{"--until", "2026-12-22T06:01Z"} << QList<bool>{false, true} << false;
        QTest::newRow("last, done after until")
            << QStringList{"--last", "2", "--until", "2026-12-22T06:01Z"}
            << QList<bool>{false, true} << false;
        QTest::newRow("since") << QStringList{"--since", "2026-12-22T06:02Z"}
                               << QList<bool>{false, true} << false;
        QTest::newRow("spaced") << QStringList{} << all << true;
        QTest::newRow("spaced, last 2")
            << QStringList{"--last", "2"} << QList<bool>{false, true} << true;
    }

    void interruptedUnderFilters() {
        QFETCH(QStringList, args);
        QFETCH(QList<bool>, marked);
        QDir().mkpath(QFileInfo(TrailPath()).path());
        ardevo::audit::AuditTrail trail(TrailPath().toStdString());
        // Appends a begun entry and returns it as the trail stored it, which DoneEntry needs to
        // refer back to it.
        const auto begin = [&](int minute, const char* port) {
            ardevo::audit::Entry e;
            e.time = "2026-12-22T06:0" + std::to_string(minute) + ":00.000Z";
            e.port = port;
            e.model = "MYD";
            e.after = HeaderLines{"Line", "", "", "", ""};
            ardevo::audit::Entry stored;
            // QVERIFY returns without a value, which a lambda returning an Entry does not allow;
            // the inner lambda gives it a place to do so.
            [&] { QVERIFY(!trail.Append(ardevo::audit::BegunEntry(e), &stored)); }();
            return stored;
        };
        const ardevo::audit::Entry first = begin(0, "COM1");
        begin(1, "COM2");
        // Appended after the begun entry of COM2, so the two entries of one write are not
        // neighbours and cannot be paired by position.
        ardevo::audit::Entry done = ardevo::audit::DoneEntry(first, true, 0, true);
        done.time = "2026-12-22T06:02:00.000Z";
        QVERIFY(!trail.Append(done));
        begin(3, "COM1");

        QFETCH(bool, spaced);
        if (spaced) {
            // As another tool that rewrote the file may leave it: a space after every colon.
            Rewrite([](QList<QByteArray>& lines) {
                for (QByteArray& l : lines) {
                    // Only a colon right after a quote is widened, so the colons inside the times
                    // stay as they are.
                    l.replace("\":", "\": ");
                }
            });
        }
        const QJsonArray shown = JsonArray(RunCli(QStringList{"log", "--json"} + args).out);
        QList<bool> got;
        for (const QJsonValue e : shown) {
            const QJsonObject o = e.toObject();
            // Where the key appears it must be true; a false would be counted as marked below.
            QVERIFY(!o.contains("interrupted") || o["interrupted"] == QJsonValue(true));
            got.append(o.contains("interrupted"));
        }
        QCOMPARE(got, marked);
    }

    // No trail file is the normal state before the first recorded write, so it counts as an intact
    // chain of no entries and not as an error.
    void verifyOfNoTrailIsIntact() {
        const Result r = RunCli({"log", "--verify", "--lang", "en"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("intact: 0 entries\n"));
    }
};

// Qt Test runs the private slots in the order they are declared and finds each row set by the
// suffix _data, so a test and its data function must be renamed together.
QTEST_GUILESS_MAIN(TstCliTrail)
#include "tst_cli_trail.moc"
