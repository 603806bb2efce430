// ardevo-cli batch apply against ardevo-balance-sim processes: a header that is already right
// sends no write (the balances' own logs of what crossed the wire show it), --check reads and
// compares and sends nothing, print-key balances are skipped unless the run says to write
// them, and only the writes that were made leave audit entries.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "cli_support.h"

using cli_test::JsonArray;
using cli_test::Result;
using cli_test::Sim;
using cli_test::Strings;

namespace {

// The lines the program asked the balance to program: "I31 n "text"" for the command family;
// the print-key family reports each record it took. Reads ("I31 n", "I4") are not writes.
int WritesOnTheWire(const QByteArray& log) {
    // A write has a blank and an opening quote after the line number, which a read such as "I31 2"
    // lacks. That is what keeps reads out of the count.
    static const QRegularExpression write(
        R"re(program -> balance: "I31 [1-5] "|\] line [1-5] programmed)re");
    int n = 0;
    for (const QByteArray& line : log.split('\n')) {
        // Each log line counts at most once, so programming a full header of five lines adds 5.
        n += write.match(QString::fromUtf8(line)).hasMatch() ? 1 : 0;
    }
    return n;
}

}  // namespace

// The tests start simulators, write a manifest and run the program on it. They then compare
// independent witnesses: the JSON rows the program reports, the log of each simulator, the header
// file a simulator stores, and the audit trail. A row that claims no change is thus checked
// against what the balance really received.
class TstCliApply : public cli_test::CliFixture {
    Q_OBJECT

    QByteArray Stored(int com) const { return Read(Path(QString("sim%1.txt").arg(com))); }
    // Must come before the run that needs the balance, because AddPorts extends m_ports and
    // Environment() reads it anew for each run. The caller owns the simulator and has to keep the
    // pointer for as long as the balance should answer. The store path matches the one Stored()
    // reads.
    std::unique_ptr<Sim> Start(int com, const char* model, const QStringList& more = {}) {
        auto sim = std::make_unique<Sim>(QStringList{"--model", model, "--com",
                                                     QString::number(com), "--verbose", "--store",
                                                     Path(QString("sim%1.txt").arg(com))} +
                                         more);
        AddPorts(sim->ports);
        return sim;
    }
    // The writes the trail holds: one done entry each (its begun entry went before it).
    QJsonArray Writes() const {
        QJsonArray done;
        // The trail is read through the program's own log command, which runs in the same state
        // folder as the writes did.
        for (const QJsonValue e : JsonArray(RunCli({"log", "--json"}).out)) {
            if (e["event"].toString() == "write-done") {
                done.append(e);
            }
        }
        return done;
    }
    // Counts finished writes only; the begun entries are filtered out by Writes().
    int TrailEntries() const { return Writes().size(); }

    // Three balances: COM1 already holds what the sheet wants, COM2 holds something else,
    // COM3 is a print-key balance that cannot be read.
    const QByteArray kSheet =
        "port,model,line1,line2\n"
        "COM1,MYD,Lab 4,Room 2\n"
        "COM2,SYD,Lab 4,Room 3\n"
        "COM3,317,Lab 4,Room 5\n";
    std::vector<std::unique_ptr<Sim>> StartThree() {
        std::vector<std::unique_ptr<Sim>> sims;
        sims.push_back(Start(1, "MYD", {"--header", "Lab 4", "--header", "Room 2"}));
        sims.push_back(Start(2, "SYD", {"--header", "Lab 3"}));
        sims.push_back(Start(3, "317", {"--header", "old"}));
        return sims;
    }

private slots:
    // Runs before each data row too, so ports, manifest, stored headers and trail start empty
    // every time.
    void init() { Fresh(); }

    void writesOnlyWhatDiffersAndASecondRunNothing() {
        auto sims = StartThree();
        const QString m = Manifest(kSheet);
        Result first = RunCli({"batch", "apply", m, "--json"});
        QCOMPARE(first.status, 0);
        QJsonArray rows = JsonArray(first.out);
        QCOMPARE(rows.size(), 3);
        const QJsonObject same = rows[0].toObject();
        QCOMPARE(same["ok"].toBool(), true);
        // The default of true makes a missing or null value fail; a plain toBool() would read both
        // as false and let them pass.
        QCOMPARE(same["changed"].toBool(true), false);
        QCOMPARE(Strings(same["before"]), QStringList({"Lab 4", "Room 2", "", "", ""}));
        // The identity is reported even for a row that needed no write.
        QCOMPARE(same["identity"].toString(), QString("1234567890"));
        QCOMPARE(WritesOnTheWire(sims[0]->Log()), 0);

        const QJsonObject differed = rows[1].toObject();
        QCOMPARE(differed["changed"].toBool(), true);
        QCOMPARE(differed["verified"].toBool(), true);
        // The simulator was given one line, yet the report lists all five, with empty text for the
        // unused ones.
        QCOMPARE(Strings(differed["before"]), QStringList({"Lab 3", "", "", "", ""}));
        QCOMPARE(Strings(differed["lines"]), QStringList({"Lab 4", "Room 3", "", "", ""}));
        QCOMPARE(Stored(2).split('\n').mid(0, 2), QList<QByteArray>({"Lab 4", "Room 3"}));

        const QJsonObject printKey = rows[2].toObject();
        QCOMPARE(printKey["ok"].toBool(), true);
        QCOMPARE(printKey["changed"].toBool(true), false);
        QCOMPARE(printKey["skipped"].toBool(), true);
        // Null says that the header was not read, which an array of empty lines would not.
        QVERIFY(printKey["before"].isNull());
        QCOMPARE(WritesOnTheWire(sims[2]->Log()), 0);
        // Skipping happens before any contact: the port is not even opened.
        QVERIFY2(!sims[2]->Log().contains("port opened"), sims[2]->Log().constData());

        // Only the write that was made is in the trail, with what the balance held before.
        const QJsonArray trail = Writes();
        QCOMPARE(trail.size(), 1);
        QCOMPARE(trail[0].toObject()["port"].toString(), QString("COM2"));
        QCOMPARE(Strings(trail[0].toObject()["before"]), QStringList({"Lab 3", "", "", "", ""}));

        // The first run did write to COM2, so the second run is measured against this count and
        // not against zero.
        const int writesBefore = WritesOnTheWire(sims[1]->Log());
        Result second = RunCli({"batch", "apply", m, "--json"});
        QCOMPARE(second.status, 0);
        for (const QJsonValue row : JsonArray(second.out)) {
            QCOMPARE(row["changed"].toBool(true), false);
            QCOMPARE(row["ok"].toBool(), true);
        }
        QCOMPARE(WritesOnTheWire(sims[1]->Log()), writesBefore);
        // Still the one entry of the first run, since unchanged and skipped rows leave none.
        QCOMPARE(TrailEntries(), 1);
    }

    void checkReadsAndComparesButSendsNoWrite_data() {
        QTest::addColumn<QStringList>("printKey");
        QTest::addColumn<bool>("printKeyKnown");  // whether its row can say "changed"
        // A skipped row is known to stay as it is and reports false. With "write", the header
        // cannot be read for comparison, so "changed" is null.
        QTest::newRow("print-key rows skipped") << QStringList{} << true;
        QTest::newRow("print-key rows written") << QStringList{"--print-key", "write"} << false;
    }
    void checkReadsAndComparesButSendsNoWrite() {
        QFETCH(QStringList, printKey);
        QFETCH(bool, printKeyKnown);
        auto sims = StartThree();
        const QString m = Manifest(kSheet);
        Result r = RunCli(QStringList{"batch", "apply", m, "--check", "--json"} + printKey);
        QCOMPARE(r.status, 0);
        const QJsonArray rows = JsonArray(r.out);
        QCOMPARE(rows[0].toObject()["changed"].toBool(true), false);
        QCOMPARE(rows[1].toObject()["changed"].toBool(), true);
        QCOMPARE(Strings(rows[1].toObject()["before"]), QStringList({"Lab 3", "", "", "", ""}));
        // isNull() holds only for a JSON null. A key that is absent reads as undefined and would
        // fail here.
        QVERIFY(rows[1].toObject()["verified"].isNull());
        QCOMPARE(rows[2].toObject()["changed"].isNull(), !printKeyKnown);
        for (const auto& sim : sims) {
            QCOMPARE(WritesOnTheWire(sim->Log()), 0);
        }
        // The simulator's store file appears only when a header is programmed, not for the one
        // given at start, so Read() returns its marker for a file it cannot open.
        QCOMPARE(Stored(2), QByteArray("<missing>"));  // the balance kept what it held
        QVERIFY(!QFile::exists(TrailPath()));

        // This run leaves out the print-key option, so COM3 is skipped in both data rows and the
        // summary stays the same: COM2 alone would change, while the skipped row still counts
        // among the 3.
        Result table = RunCli(QStringList{"batch", "apply", m, "--check", "--lang", "en"});
        QVERIFY2(table.out.contains("would change"), table.out.constData());
        QVERIFY2(table.out.contains("3 of 3 balances read, 1 would change."),
                 table.out.constData());
    }

    void printKeyRowsAreWrittenEveryTimeWhenAsked() {
        // The balance already holds the text the manifest asks for. It is written all the same,
        // because a print-key balance gives nothing to compare with.
        auto sim = Start(1, "317", {"--header", "Lab 4"});
        const QString m = Manifest("port,model,line1\nCOM1,317,Lab 4\n");
        for (int run = 1; run <= 2; ++run) {
            Result r = RunCli({"batch", "apply", m, "--print-key", "write", "--json", "-q"});
            QCOMPARE(r.status, 0);
            const QJsonObject row = JsonArray(r.out)[0].toObject();
            QCOMPARE(row["changed"].toBool(), true);
            QCOMPARE(row["skipped"].toBool(true), false);
            QVERIFY(row["verified"].isNull());  // cannot be read back
            QCOMPARE(TrailEntries(), run);
        }
        // The manifest names one line, but each run programs all five: 2 runs times 5 lines make
        // 10.
        QCOMPARE(WritesOnTheWire(sim->Log()), 10);
    }

    void manifestComesFromStandardInput() {
        auto sim = Start(1, "MYD", {"--header", "old"});
        // The dash stands for standard input, which Run() closes after writing so that the program
        // sees the end of the sheet. This sheet is separated by semicolons, the others by commas.
        Result r = RunCli({"batch", "apply", "-", "--json"}, "port;model;line1\nCOM1;MYD;new\n");
        QCOMPARE(r.status, 0);
        QCOMPARE(JsonArray(r.out)[0].toObject()["changed"].toBool(), true);
        QCOMPARE(Stored(1).split('\n').value(0), QByteArray("new"));
    }

    void aFailingBalanceLeavesTheOthersApplied() {
        auto good = Start(1, "MYD", {"--header", "old"});
        auto refusing = Start(2, "MYD", {"--refuse"});
        const QString m = Manifest("port,model,line1\nCOM1,MYD,new\nCOM2,MYD,new\n");
        Result r = RunCli({"batch", "apply", m, "--json"});
        // The run has its own exit status, 7, for a batch in which a row failed; the reason, 5, is
        // in that row's code.
        QCOMPARE(r.status, 7);
        const QJsonArray rows = JsonArray(r.out);
        QCOMPARE(rows[0].toObject()["ok"].toBool(), true);
        QCOMPARE(rows[0].toObject()["changed"].toBool(), true);
        QCOMPARE(rows[1].toObject()["ok"].toBool(true), false);
        QCOMPARE(rows[1].toObject()["code"].toInt(), 5);
        QVERIFY(rows[1].toObject()["changed"].isNull());  // its header could not be read
        QVERIFY(rows[1].toObject()["before"].isNull());
        QCOMPARE(Stored(1).split('\n').value(0), QByteArray("new"));
    }

    void runIdTiesARunsWritesTogether() {
        auto sim = Start(1, "MYD", {"--header", "old"});
        const QString m = Manifest("port,model,line1\nCOM1,MYD,new\n");
        Result given = RunCli({"batch", "apply", m, "--json", "--run-id", "lab-2291.a"});
        QCOMPARE(given.status, 0);
        QCOMPARE(JsonArray(given.out)[0].toObject()["run_id"].toString(), QString("lab-2291.a"));

        // Overwrites the same m.csv, so `m` stays valid. The new text tells the entries of the
        // second run from those of the first.
        Manifest("port,model,line1\nCOM1,MYD,newer\n");
        Result fresh = RunCli({"batch", "set", m, "--json"});
        const QString id = JsonArray(fresh.out)[0].toObject()["run_id"].toString();
        // The form of a random UUID: the third group starts with the version, 4, and the fourth
        // with 8, 9, a or b for the variant.
        static const QRegularExpression uuid(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QVERIFY2(uuid.match(id).hasMatch(), qPrintable(id));

        // Each run's entries, begun and done, and nothing of the other run.
        for (const auto& [run, after] :
             {std::pair{QString("lab-2291.a"), QString("new")}, std::pair{id, QString("newer")}}) {
            const QJsonArray entries = JsonArray(RunCli({"log", "--json", "--run-id", run}).out);
            QCOMPARE(entries.size(), 2);
            for (const QJsonValue e : entries) {
                QCOMPARE(e["run_id"].toString(), run);
                QCOMPARE(Strings(e["after"]).value(0), after);
            }
        }
        // An id that no run used gives an empty list.
        QCOMPARE(JsonArray(RunCli({"log", "--json", "--run-id", "another"}).out).size(), 0);
    }

    void refusedBeforeAnythingIsSent_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("complaint");
        // The cases that use this valid sheet can only be refused for their options.
        const QByteArray fine = "port,model,line1\nCOM1,MYD,new\n";
        QTest::newRow("no backup")
            << QStringList{"apply", "--no-backup"} << fine << QByteArray("it takes no --no-backup");
        QTest::newRow("check with set")
            << QStringList{"set", "--check"} << fine << QByteArray("--check goes with batch apply");
        QTest::newRow("print key neither write nor skip")
            << QStringList{"apply", "--print-key", "always"} << fine
            << QByteArray("--print-key takes write|skip, not \"always\"");
        QTest::newRow("run id with a space")
            << QStringList{"apply", "--run-id", "run 1"} << fine
            << QByteArray("--run-id takes letters, digits and - . _ :");
        QTest::newRow("run id with get")
            << QStringList{"get", "--run-id", "r1"} << fine
            << QByteArray("--run-id goes with set, batch set, batch apply, log");
        // Here the options are fine and the sheet is at fault: 25 characters are too many for a
        // header line of this model. The heading counts as row 1, so the first balance is row 2,
        // and columns go by letter as in a spreadsheet.
        QTest::newRow("line too long under check")
            << QStringList{"apply", "--check"}
            << "port,model,line1\nCOM1,MYD," + QByteArray(25, 'x')
            << QByteArray("row 2, column C (line1)");
    }
    void refusedBeforeAnythingIsSent() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, complaint);
        // The balance is there and could answer, so a log without an opened port shows that the
        // refusal came first.
        auto sim = Start(1, "MYD", {"--header", "old"});
        const QString m = Manifest(sheet);
        // The manifest goes right behind the subcommand: "apply", "--no-backup" becomes batch
        // apply, the path of m.csv, then --no-backup.
        args.insert(1, m);
        Result r = RunCli(QStringList{"batch"} + args + QStringList{"--lang", "en"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(complaint), r.err.constData());
        QVERIFY2(!sim->Log().contains("port opened"), sim->Log().constData());
    }
};

// Provides a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TstCliApply)
#include "tst_cli_apply.moc"
