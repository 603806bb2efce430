// ardevo-cli batch, log and set --verify against ardevo-balance-sim processes: the round trip
// from a spreadsheet's manifest, a manifest fault that sends nothing, a failing balance that
// leaves the others done, and the audit trail they leave. Every run has its own temporary
// configuration and state directories.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "app/texts.h"
#include "cli_support.h"

using cli_test::JsonArray;
using cli_test::Result;
using cli_test::Sim;
using cli_test::Strings;

namespace {

// The done entries of `log --json`, each after the begun entry it names.
QJsonArray DoneEntries(const QJsonArray& all) {
    // The entries are taken in trail order, so a done entry counts only if the begun entry it
    // points to came earlier.
    QJsonArray done;
    QSet<int> begun;
    // The two kinds are joined by number: a begun entry carries its own seq, and the done entry
    // repeats that number in its begun field.
    for (const QJsonValue e : all) {
        if (e["event"].toString() == "write-begun") {
            begun.insert(e["seq"].toInt());
        } else if (e["event"].toString() == "write-done" && begun.contains(e["begun"].toInt())) {
            done.append(e);
        }
    }
    // A clean trail holds one begun and one done entry for a write, so three writes give six
    // entries and three done ones. If a begun entry has no done, or a done names no earlier begun,
    // the totals disagree and the result is empty, which makes the callers' size checks fail.
    return all.size() == 2 * done.size() ? done : QJsonArray();
}

// A manifest as a German spreadsheet saves "CSV UTF-8": BOM, semicolons, CRLF.
QByteArray Spreadsheet(const QStringList& rows) {
    // The semicolons must already be in the rows; this adds the byte order mark and the line ends,
    // including one after the last row.
    return "\xEF\xBB\xBF" + rows.join("\r\n").toUtf8() + "\r\n";
}

}  // namespace

// Each test starts its simulators, writes a manifest, runs the program as a separate process and
// judges it by exit status, both output streams, the simulators' store files and the audit trail.
// The simulators stay in local variables, so they live until the test function returns, after the
// last run that talks to them.
class TstCliBatch : public cli_test::CliFixture {
    Q_OBJECT

    // The first header line a simulator's store holds.
    QByteArray Stored(const char* name) const { return Read(Path(name)).split('\n').value(0); }
    // The caller owns the simulator. Its store is named after the COM number, so COM3 writes to
    // sim3.txt, and the arguments in more are appended last.
    std::unique_ptr<Sim> Start(int com, const char* model, const QStringList& more = {}) {
        auto sim =
            std::make_unique<Sim>(QStringList{"--model", model, "--com", QString::number(com),
                                              "--store", Path(QString("sim%1.txt").arg(com))} +
                                  more);
        // The ports are added to those of the simulators already started, because one batch run
        // has to reach several balances.
        AddPorts(sim->ports);
        return sim;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a store or a
    // trail left by one row is not found by the next.
    void init() { Fresh(); }

    // One manifest path goes through get, an edit, a verified set and a second get, and the trail
    // is checked last. Two of the balances can be read on request; the 317 is the print-key one,
    // and its verified, before and identity values have to be null.
    void roundTripFromASpreadsheet() {
        auto a = Start(3, "MYD", {"--header", "Alt 3", "--header", "Raum 1"});
        auto b = Start(4, "OLPN", {"--header", "Alt 4"});
        // Nobody presses a print key during a batch run, so this simulator is told to print by
        // itself.
        auto pk = Start(5, "317", {"--header", "Alt 5", "--print-after", "300"});
        // The headings are capitalised here and in lower case in the edited sheet below, and olpn
        // is in lower case too. Both spellings must be accepted, and the result still gives the
        // model as OLPN.
        const QString m =
            Manifest(Spreadsheet({"Port;Model;Name;Line1;Line2", "COM3;MYD;Waage Süd;;",
                                  "COM4;olpn;;;", "COM5;317;Druckwaage;;"}));
        Result get = RunCli({"batch", "get", m, "--json"});
        QCOMPARE(get.status, 0);
        QJsonArray rows = JsonArray(get.out);
        QCOMPARE(rows.size(), 3);
        // The rows of the result keep the order of the manifest, which the index-based checks
        // below rely on.
        QCOMPARE(rows[0].toObject()["port"].toString(), QString("COM3"));
        QCOMPARE(rows[0].toObject()["name"].toString(), QString::fromUtf8("Waage Süd"));
        // A header is reported as five lines whatever the balance holds: two lines set in the
        // simulator come back followed by three empty ones.
        QCOMPARE(Strings(rows[0].toObject()["lines"]),
                 QStringList({"Alt 3", "Raum 1", "", "", ""}));
        QCOMPARE(rows[1].toObject()["model"].toString(), QString("OLPN"));
        QCOMPARE(Strings(rows[2].toObject()["lines"]), QStringList({"Alt 5", "", "", "", ""}));
        // Null means that nothing was compared, as opposed to false, which means that the balance
        // holds other text.
        QVERIFY(rows[2].toObject()["verified"].isNull());

        // The person edits the sheet from what the get showed, and writes it back.
        QStringList edited{"port;model;name;line1;line2"};
        // The row for COM3 becomes COM3;MYD;Waage Süd;Neu Alt 3;"Haus 2; Etage 3". Without the
        // quotes the semicolon in the last cell would split it in two.
        for (const QJsonValue row : rows) {
            edited << row["port"].toString() + ";" + row["model"].toString() + ";" +
                          row["name"].toString() + ";Neu " + Strings(row["lines"]).value(0) +
                          ";\"Haus 2; Etage 3\"";
        }
        // The edited sheet replaces the first one under the same path, so m stays valid and its
        // return value is not needed again.
        Manifest(Spreadsheet(edited));
        Result set = RunCli({"batch", "set", m, "--verify", "--json"});
        QCOMPARE(set.status, 0);
        rows = JsonArray(set.out);
        QCOMPARE(rows[0].toObject()["verified"].toBool(), true);
        QCOMPARE(rows[1].toObject()["verified"].toBool(), true);
        QVERIFY(
            rows[2].toObject()["verified"].isNull());  // a print-key balance cannot be read back
        // The quotes were part of the file format and are gone, while the semicolon they protected
        // is still in the line.
        QCOMPARE(Strings(rows[2].toObject()["lines"]).value(1), QString("Haus 2; Etage 3"));
        QCOMPARE(Stored("sim3.txt"), QByteArray("Neu Alt 3"));
        QCOMPARE(Stored("sim5.txt"), QByteArray("Neu Alt 5"));

        // A second get asks the balances afresh, so this does not rest on what the set reported
        // about itself.
        Result again = RunCli({"batch", "get", m, "--json"});
        QCOMPARE(Strings(JsonArray(again.out)[1].toObject()["lines"]),
                 QStringList({"Neu Alt 4", "Haus 2; Etage 3", "", "", ""}));

        // Every write is in the trail, with what the balance held before where it can be read.
        Result log = RunCli({"log", "--json"});
        QCOMPARE(log.status, 0);
        const QJsonArray trail = DoneEntries(JsonArray(log.out));
        QCOMPARE(trail.size(), 3);
        // Keyed by port, so the checks do not depend on the order in which the writes were
        // recorded.
        QMap<QString, QJsonObject> byPort;
        for (const QJsonValue e : trail) {
            byPort[e["port"].toString()] = e.toObject();
        }
        QCOMPARE(Strings(byPort["COM3"]["before"]), QStringList({"Alt 3", "Raum 1", "", "", ""}));
        QCOMPARE(byPort["COM3"]["identity"].toString(), QString("1234567890"));
        // Null says that the old header is unknown. A header known to be empty would be a list of
        // five empty strings.
        QVERIFY(byPort["COM5"]["before"].isNull());
        QVERIFY(byPort["COM5"]["identity"].isNull());
        QCOMPARE(byPort["COM4"]["program"].toString(), QString("ardevo-cli"));
    }

    // The heading is row 1 and the good balance row 2, so the faulty line is reported as row 3.
    // The columns are lettered as in a spreadsheet: the model is in B and the first header line in
    // C.
    void manifestFaultSendsNothing_data() {
        QTest::addColumn<QString>("faulty");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("unknown model") << "COM4;MXD;x"
                                       << "row 3, column B (model)";
        // The MYD takes 24 characters, so 25 is the shortest line that has to be refused.
        QTest::newRow("line too long") << "COM4;MYD;" + QString(25, 'x') << "row 3, column C";
        QTest::newRow("port without a device") << "COM9;MYD;x"
                                               << "COM9 names no device";
        // The complaint points back to row 2, where COM3 was listed first.
        QTest::newRow("duplicate port") << "COM3;MYD;y"
                                        << "COM3 is listed in row 2";
    }
    // The good row stands before the faulty one. A program that checked and wrote row by row would
    // have reached COM3 before it noticed the fault, so the manifest must be checked as a whole
    // first.
    void manifestFaultSendsNothing() {
        QFETCH(QString, faulty);
        QFETCH(QString, complaint);
        auto a = Start(3, "MYD");
        // COM4 has a device, so the rows that use it fail for their model or their line and not
        // for a missing port.
        auto b = Start(4, "MYD");
        const QString m = Manifest(Spreadsheet({"port;model;line1", "COM3;MYD;fine", faulty}));
        Result r = RunCli({"batch", "set", m});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(complaint.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(Read(Path("sim3.txt")), QByteArray("<missing>"));  // the good row waited too
        // A simulator's store file appears with the first write, so a missing file shows that no
        // header arrived.
        QCOMPARE(Read(Path("sim4.txt")), QByteArray("<missing>"));
        // Not even a begun entry may be left, since no write was begun.
        QVERIFY(!QFile::exists(TrailPath()));
    }

    // A cell quoted in a message reaches a person's terminal: escaped, never obeyed, and a NUL
    // does not cut the message short.
    void cellTextInMessagesIsEscaped_data() {
        // The row holds the raw control bytes and shown the text expected in their place: the
        // single byte 1B has to appear as the four characters \x1b.
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("title-setting OSC in a model cell")
            << QByteArray("COM3,\x1b]0;PWNED\x07,x")
            << QByteArray("\"\\x1b]0;PWNED\\x07\" is no model");
        QTest::newRow("screen-clearing CSI in a model cell")
            << QByteArray("COM3,\x1b[2J,x") << QByteArray("\"\\x1b[2J\" is no model");
        // U+009B is the two bytes C2 9B in UTF-8 but one character, so it is shown as one \x9b.
        // The literals are split because a hex escape swallows the hex digits after it, and the 2
        // of 2J would become part of the number.
        QTest::newRow("C1 CSI in a model cell") << QByteArray(
                                                       "COM3,\xc2\x9b"
                                                       "2J,x")
                                                << QByteArray(
                                                       "\"\\x9b"
                                                       "2J\" is no model");
        QTest::newRow("DEL in a model cell")
            << QByteArray("COM3,M\x7f,x") << QByteArray("\"M\\x7f\" is no model");
        // The length of 11 is given because a byte array built from a plain literal would end at
        // the NUL, leaving just CO in the row.
        QTest::newRow("NUL in a port cell")
            << QByteArray("CO\0M3,MYD,x", 11) << QByteArray("\"CO\\x00M3\" is no port name");
    }
    void cellTextInMessagesIsEscaped() {
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, shown);
        const QString m = Manifest("port,model,line1\n" + row + "\n");
        Result r = RunCli({"batch", "set", m, "--lang", "en"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(shown), r.err.constData());
        // Finding the escaped text is not enough, as the raw byte could still appear elsewhere in
        // the message. The search is for single characters, which lets it look for NUL as well.
        for (const char raw : {'\x1b', '\x07', '\x7f', '\0'}) {
            // On failure the message is shown in hex, so the control bytes do not reach the
            // terminal of whoever runs the test.
            QVERIFY2(!r.err.contains(raw), r.err.toHex().constData());
        }
        // The pair is searched for, because the byte 9B alone may also be the tail of an ordinary
        // UTF-8 character.
        QVERIFY(!r.err.contains("\xc2\x9b"));
    }

    void manifestThatIsNoListIsRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("complaint");
        QTest::newRow("missing") << "/nonexistent/m.csv" << QByteArray("cannot read /nonexistent");
        // This device never runs out of data, so the size limit has to act while reading; waiting
        // for the end of the file would hang.
        QTest::newRow("endless") << "/dev/zero" << QByteArray("/dev/zero is larger than");
        QTest::newRow("a directory") << "/" << QByteArray("cannot read /");
    }
    // No simulator is started: the refusal has to come from the manifest alone.
    void manifestThatIsNoListIsRefused() {
        QFETCH(QString, path);
        QFETCH(QByteArray, complaint);
        Result r = RunCli({"batch", "get", path, "--lang", "en"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(complaint), r.err.constData());
    }

    // The refusing balance stands in the middle, so a finished third row proves that the run went
    // on after the failure.
    void failingBalanceLeavesTheOthersDone() {
        auto good = Start(1, "MYD");
        auto refusing = Start(2, "MYD", {"--refuse"});
        auto alsoGood = Start(3, "SYD");
        const QString m =
            Manifest("port,model,line1\nCOM1,MYD,one\nCOM2,MYD,two\nCOM3,SYD,three\n");
        Result r = RunCli({"batch", "set", m, "--json"});
        // The run as a whole ends with 7 when some balances failed, while the row keeps the status
        // a single set would have ended with, here 5.
        QCOMPARE(r.status, 7);
        const QJsonArray rows = JsonArray(r.out);
        QCOMPARE(rows[0].toObject()["ok"].toBool(), true);
        QCOMPARE(rows[0].toObject()["code"].toInt(), 0);
        QVERIFY(rows[0].toObject()["message"].isNull());
        QCOMPARE(rows[1].toObject()["ok"].toBool(), false);
        QCOMPARE(rows[1].toObject()["code"].toInt(), 5);
        QCOMPARE(rows[1].toObject()["message"].toString(),
                 QString::fromStdString(ardevo::GetTextUtf8(110, ardevo::kLanguageEnglish)));
        QCOMPARE(rows[2].toObject()["ok"].toBool(), true);
        QCOMPARE(Stored("sim1.txt"), QByteArray("one"));
        QCOMPARE(Stored("sim3.txt"), QByteArray("three"));

        // The same manifest is written again to check the table. The two good balances simply
        // receive their lines a second time, so the count is 2 of 3.
        Result table = RunCli({"batch", "set", m, "--lang", "en"});
        QCOMPARE(table.status, 7);
        QVERIFY(table.out.contains("2 of 3 balances done."));
        QVERIFY(table.out.contains("failed (5)"));
        QVERIFY(table.out.contains("COM2: No data received!"));
    }

    // A batch set reads every command-family balance back unless told not to.
    void batchSetVerifiesByDefault() {
        auto forgetting = Start(1, "MYD", {"--forget-line", "1", "--header", "kept"});
        const QString m = Manifest("port,model,line1\nCOM1,MYD,new\n");
        Result checked = RunCli({"batch", "set", m, "--json"});
        QCOMPARE(checked.status, 7);
        // The default of true makes the check fail if the field is null or absent; plain toBool()
        // would turn both into false and pass.
        QCOMPARE(JsonArray(checked.out)[0].toObject()["verified"].toBool(true), false);
        Result unchecked = RunCli({"batch", "set", m, "--json", "--no-verify"});
        QCOMPARE(unchecked.status, 0);
        QVERIFY(JsonArray(unchecked.out)[0].toObject()["verified"].isNull());
    }

    void setVerifyNamesTheLinesThatDiffer() {
        auto sim = Start(1, "MYD", {"--forget-line", "2", "--header", "a", "--header", "old"});
        Result r = RunCli({"--model", "MYD", "--port", "COM1", "set", "a", "new", "--verify",
                           "--lang", "en", "--json"});
        QCOMPARE(r.status, 5);
        // A single set prints one object, where a batch prints an array of rows.
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o["verified"].toBool(true), false);
        QVERIFY2(r.err.contains("other text than was sent in line 2."), r.err.constData());
        // The read-back is the default; the message shows each line as sent and as held.
        Result plain =
            RunCli({"--model", "MYD", "--port", "COM1", "set", "a", "new", "--lang", "en"});
        QCOMPARE(plain.status, 5);
        QVERIFY2(plain.err.contains("in line 2.\nLine 2: sent \"new\", the balance holds \"old\"."),
                 plain.err.constData());
        // Without the backup the old header is not read before the write, which is why this run's
        // trail entry has null for before.
        Result unchecked = RunCli(
            {"--model", "MYD", "--port", "COM1", "set", "a", "new", "--no-verify", "--no-backup"});
        QCOMPARE(unchecked.status, 0);  // without the read-back, nothing finds out

        const QJsonArray trail = DoneEntries(JsonArray(RunCli({"log", "--json"}).out));
        QCOMPARE(trail.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(trail[i].toObject()["code"].toInt(), 5);
            QCOMPARE(trail[i].toObject()["verified"].toBool(true), false);
            QCOMPARE(trail[i].toObject()["ok"].toBool(true), false);
            QCOMPARE(Strings(trail[i].toObject()["before"]).value(1), QString("old"));
        }
        QVERIFY(trail[2].toObject()["verified"].isNull());
        QVERIFY(trail[2].toObject()["before"].isNull());
    }

    // Every line acknowledged, then silence: set and a batch row are done (status 0), say on
    // standard error that the write is not confirmed, and the trail keeps why.
    void writeThatTookButWasNotReadBackIsDone() {
        auto sim = Start(1, "MYD", {"--silent-after-write"});
        // With --quiet the warning must still appear on standard error, since it concerns a write
        // that could not be confirmed.
        Result set = RunCli({"--model", "MYD", "--port", "COM1", "set", "a", "--verify", "--json",
                             "--lang", "en", "--quiet"});
        QCOMPARE(set.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(set.out).object();
        QVERIFY(o["ok"].toBool());
        QVERIFY(o["verified"].isNull());
        QCOMPARE(o["verify_error"].toString(), QString("No data received!"));
        QVERIFY2(set.err.contains("The header lines were written, but could not be read back to "
                                  "confirm them: No data received!"),
                 set.err.constData());

        auto fresh = Start(2, "MYD", {"--silent-after-write"});  // the first one is silent now
        const QString m = Manifest(Spreadsheet({"port;model;line1", "COM2;MYD;b"}));
        Result table = RunCli({"batch", "set", m, "--verify", "--lang", "en"});
        QCOMPARE(table.status, 0);
        QVERIFY2(table.out.contains("ok, not confirmed"), table.out.constData());
        QVERIFY(table.out.contains("1 of 1 balances done."));
        QVERIFY(table.out.contains("COM2: The header lines were written, but could not be read"));

        const QJsonArray trail = DoneEntries(JsonArray(RunCli({"log", "--json"}).out));
        QCOMPARE(trail.size(), 2);
        for (const QJsonValue e : trail) {
            QVERIFY(e["ok"].toBool());
            // A missing code would read as 0 and pass unnoticed, so the default is -1.
            QCOMPARE(e["code"].toInt(-1), 0);
            QVERIFY(e["verified"].isNull());
            QCOMPARE(e["verify_error"].toString(), QString("No data received!"));
        }
    }

    void auditTrailCanBeTurnedOff() {
        auto sim = Start(1, "MYD");
        // The directory and the settings file are made before the first run, so both the single
        // set and the batch find the trail switched off.
        QDir().mkpath(Path("ZOLM"));
        QFile conf(Path("ZOLM/ardevo.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Audit]\nEnabled=0\n");
        // Closing flushes the buffered bytes; the program starts next and has to find the whole
        // file.
        conf.close();
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "set", "x"}).status, 0);
        const QString m = Manifest("port,model,line1\nCOM1,MYD,y\n");
        QCOMPARE(RunCli({"batch", "set", m}).status, 0);
        QVERIFY(!QFile::exists(TrailPath()));
    }

    void logFiltersAndSkipsATornLine() {
        auto a = Start(1, "MYD");
        auto b = Start(2, "MYD");
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "set", "first"}).status, 0);
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM2", "set", "second"}).status, 0);
        QFile trail(TrailPath());
        QVERIFY(trail.open(QIODevice::Append));
        // The fragment has no newline, so whatever is appended next starts in the middle of its
        // line unless the writer begins a new one.
        trail.write("{\"time\":\"2026-12-22T07:00:00.000Z\",\"user\":\"la");  // a crash's remains
        trail.close();

        Result all = RunCli({"log", "--lang", "en"});
        QCOMPARE(all.status, 0);
        QVERIFY(all.out.contains("\"first\""));
        QVERIFY(all.out.contains("\"second\""));
        // The torn line is counted and reported on standard error, yet the whole entries are
        // listed and the status stays 0.
        QVERIFY(all.err.contains("1 lines of the audit trail are no whole entries"));
        Result one = RunCli({"log", "--port", "COM2", "--json"});
        QCOMPARE(JsonArray(one.out).size(), 2);  // the write's begun and done entries
        QCOMPARE(Strings(JsonArray(one.out)[1].toObject()["after"]).value(0), QString("second"));
        QCOMPARE(JsonArray(RunCli({"log", "--since", "2999-01-01", "--json"}).out).size(), 0);
        // Two writes with two entries each give four; the torn line is not among them.
        QCOMPARE(JsonArray(RunCli({"log", "--since", "2000-01-01T00:00", "--json"}).out).size(), 4);
        QCOMPARE(RunCli({"log", "--since", "yesterday"}).status, 2);
        // A new write after the torn line is whole and read.
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "set", "third"}).status, 0);
        // Three done entries require six whole ones. Had the third write's begun entry been glued
        // to the torn line, the totals would disagree and the result would be empty.
        QCOMPARE(DoneEntries(JsonArray(RunCli({"log", "--json"}).out)).size(), 3);
    }

    // A German spreadsheet's plain "CSV" is Windows-1252: read as such, said once, and its
    // umlauts reach the balance as the sheet showed them.
    void windows1252ManifestIsReadAndSaidOnce() {
        auto sim = Start(3, "MYD");
        // The umlauts are single bytes here: FC, F6 and DF, which do not form valid UTF-8 in these
        // places. The literals are split so that the d and the e after a hex escape are not read
        // as digits.
        const QString m = Manifest(
            "port;model;name;line1\r\nCOM3;MYD;Waage S\xFC"
            "d;Gr\xF6\xDF"
            "e\r\n");
        // The line contains umlauts, and a set refuses non-ASCII text without --force.
        Result r = RunCli({"batch", "set", m, "--force", "--lang", "en", "--json"});
        QVERIFY2(r.status == 0, r.err.constData());
        // Umlauts stand in two cells, but the note concerns the whole file and must not be
        // repeated for each.
        QCOMPARE(r.err.count("was read as Windows-1252"), 1);
        const QJsonArray rows = JsonArray(r.out);
        QCOMPARE(rows[0].toObject()["name"].toString(), QString::fromUtf8("Waage Süd"));
        QCOMPARE(Stored("sim3.txt"), QByteArray("Gr\\xF6\\xDFe"));  // the store escapes bytes
    }

    void traceIsRefusedForBatchInItsOwnWords_data() {
        QTest::addColumn<QStringList>("option");
        QTest::newRow("--trace") << QStringList{"--trace", "t.txt"};
        QTest::newRow("-v") << QStringList{"-v"};
    }
    // The port in the manifest has no simulator, so the option must be refused before any balance
    // is tried.
    void traceIsRefusedForBatchInItsOwnWords() {
        QFETCH(QStringList, option);
        const QString m = Manifest("port;model;line1\nCOM3;MYD;a\n");
        Result r = RunCli(QStringList{"batch", "get", m, "--lang", "en"} + option);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("--trace (and -v) is not available for batch"), r.err.constData());
        QVERIFY2(!r.err.contains("ports, models"), r.err.constData());
    }

    void usageNamesBatchLogAndSeven() {
        Result help = RunCli({"--help", "--lang", "en"});
        QVERIFY(help.out.contains("batch get|set MANIFEST"));
        QVERIFY(help.out.contains("log"));
        QVERIFY(help.out.contains("--verify"));
        // The spaces around the digit match the entry in the list of exit statuses rather than a 7
        // somewhere in the text.
        QVERIFY(help.out.contains("  7  "));
    }
};

// The tests need an event loop but no display, so the application is made without a GUI.
QTEST_GUILESS_MAIN(TstCliBatch)
#include "tst_cli_batch.moc"
