// What ardevo-cli says, against ardevo-balance-sim: --json for get, set and both lists, the
// hints after "No data received!", no ports at all, no permission, every message in the
// language of --lang, and the traffic trace.

#include <unistd.h>
#include <QtTest>

#include "app/texts.h"
#include "cli_support.h"

using cli_test::Result;
using cli_test::Sim;

// Runs the real command-line program as a child process and compares its exit status, standard
// output and standard error with exact expectations. Most tests start a Sim, hand its port map to
// m_ports and only then run the program, so that a COM name in the arguments leads to the
// simulated balance. The Sim has to stay in scope until the last run that talks to it. Expected
// messages are looked up by text number and language, so a test breaks when the program picks
// another message, not when a translation is reworded.
class TstCliOutput : public cli_test::CliFixture {
    Q_OBJECT

    // The command line in a mount namespace where /sys shows no serial device: needs root.
    Result RunWithoutSerialDevices(const QStringList& args) {
        // The word after the script becomes the shell's $0 and the rest $@, so kCli is what exec
        // starts and the caller's arguments follow it untouched. The semicolon lets the program
        // run even if a mount fails, as the one over /dev/serial does where that folder does not
        // exist. Only that second mount is silenced: a complaint about /sys/class/tty still
        // reaches standard error, where noSerialPortAtAll looks for it.
        QStringList all{"--mount",
                        "--",
                        "sh",
                        "-c",
                        "mount -t tmpfs none /sys/class/tty && mount -t tmpfs none /dev/serial "
                        "2>/dev/null; exec \"$0\" \"$@\"",
                        cli_test::kCli};
        // Because the shell execs the program, the status returned here is the program's own.
        return cli_test::Run("unshare", all + args, Environment());
    }
    // Text that does not parse gives an empty object and a warning with the raw output; the
    // caller's next comparison then fails on the missing key. QVERIFY cannot stand here, since it
    // leaves the function without a value.
    static QJsonObject Object(const QByteArray& json) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError) {
            qWarning("not JSON (%s): %s", qPrintable(error.errorString()), json.constData());
        }
        return doc.object();
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so rows do not share
    // what an earlier one stored.
    void init() { Fresh(); }

    // Writes with one process and reads back with another, so the lines compared have been through
    // the balance. The quotes need escaping in JSON, the empty second line must keep its place so
    // that the third stays at index 2, and the umlaut needs --force.
    void getAndSetAsJson() {
        Sim sim({"--model", "MYD"});
        m_ports = sim.ports;
        const Result set = RunCli({"--json", "--model", "myd", "--port", "COM1", "--force", "set",
                                   "Lab \"4\"", "", QString::fromUtf8("Grüße")});
        QVERIFY2(set.status == 0, set.err.constData());
        const QJsonObject s = Object(set.out);
        QCOMPARE(s["port"].toString(), QString("COM1"));
        QCOMPARE(s["model"].toString(), QString("MYD"));  // the catalogue's spelling
        QCOMPARE(s["ok"].toBool(), true);
        // The default of -1 matters: a missing code would otherwise read as 0 and pass for
        // success. The seconds below are guarded the same way.
        QCOMPARE(s["code"].toInt(-1), 0);
        // An absent key is undefined, not null, so this also demands that the key is there.
        QVERIFY(s["message"].isNull());  // as in the batch report
        QVERIFY(s.contains("verified"));
        QVERIFY(s["seconds"].toDouble(-1) >= 0);
        const QJsonArray sent = s["lines"].toArray();
        // Three lines were given; the report lists all five of the header, the last two empty.
        QCOMPARE(sent.size(), 5);
        QCOMPARE(sent[0].toString(), QString("Lab \"4\""));
        const Result get = RunCli({"--json", "--model", "MYD", "--port", "COM1", "get"});
        QCOMPARE(get.status, 0);
        const QJsonObject g = Object(get.out);
        QCOMPARE(g["lines"].toArray(), sent);
        QCOMPARE(g["lines"].toArray()[2].toString(), QString::fromUtf8("Grüße"));
        QVERIFY(!get.out.contains(Text(108)));
    }

    // 9600 baud against a balance that talks at 2400 brings no answer, which is status 5. The same
    // number must appear as the code in the report.
    void failuresAsJson() {
        Sim sim({"--model", "MYD"});
        m_ports = sim.ports;
        const Result r =
            RunCli({"--json", "--model", "MYD", "--port", "COM1", "--baud", "9600", "get"});
        QCOMPARE(r.status, 5);
        const QJsonObject o = Object(r.out);
        // The default is the opposite of what is expected, so a report without the key fails.
        QCOMPARE(o["ok"].toBool(true), false);
        QCOMPARE(o["code"].toInt(), 5);
        QCOMPARE(o["message"].toString().toUtf8(), Text(110));
        // Null, not an empty list, so a script can tell a failed read from a header with nothing
        // in it.
        QVERIFY(o["lines"].isNull());
        QVERIFY(r.err.contains(Text(110)));  // people still read standard error
    }

    void listsAsJson() {
        Sim sim({"--model", "MYD", "--com", "3"});
        m_ports = sim.ports;
        const Result models = RunCli({"--list-models", "--json"});
        QCOMPARE(models.status, 0);
        const QJsonArray rows = QJsonDocument::fromJson(models.out).array();
        // The size of the catalogue is fixed here: adding or removing a model means changing this
        // number.
        QCOMPARE(rows.size(), 16);
        // Both stay empty if the name is not listed, and the comparisons below then fail.
        QJsonObject myd, zoq;
        for (const QJsonValue& row : rows) {
            if (row["name"] == "MYD") {
                myd = row.toObject();
            }
            if (row["name"] == "ZOQ") {
                zoq = row.toObject();
            }
        }
        QCOMPARE(myd["family"].toString(), QString("command"));
        QCOMPARE(myd["baud"].toInt(), 2400);
        QCOMPARE(myd["databits"].toInt(), 7);
        QCOMPARE(myd["parity"].toString(), QString("even"));
        QCOMPARE(myd["stopbits"].toString(), QString("1"));
        QCOMPARE(myd["handshake"].toString(), QString("software"));
        QCOMPARE(myd["max_header_length"].toInt(), 24);
        QCOMPARE(zoq["family"].toString(), QString("print-key"));
        QCOMPARE(zoq["max_header_length"].toInt(), 26);
        // The keywords are the command line's own, in every language.
        const Result german = RunCli({"--list-models", "--json", "--lang", "de"});
        // Compared byte for byte, so a translated keyword or another order of rows in German would
        // show.
        QCOMPARE(german.out, models.out);

        const Result ports = RunCli({"--list-ports", "--json"});
        QCOMPARE(ports.status, 0);
        QJsonObject com3;
        for (const QJsonValue& row : QJsonDocument::fromJson(ports.out).array()) {
            if (row["name"] == "COM3") {
                com3 = row.toObject();
            }
        }
        QCOMPARE(com3["device"].toString(), sim.Device());
        QCOMPARE(com3["state"].toString(), QString("free"));
        QVERIFY(com3.contains("stable_path"));
        QVERIFY(com3["description"].toString().contains(sim.Device()));
    }

    // Each row sets up a balance that stays silent, by a wrong baud rate or by not being in remote
    // mode, and names the hint that must follow. The German row repeats the first one in another
    // language.
    void noDataNamesTheLikelyCauses_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("cliArgs");
        QTest::addColumn<std::int32_t>("language");
        QTest::addColumn<TextId>("hint");
        QTest::addColumn<QString>("model");
        QTest::newRow("command family") << QStringList{"--model", "MYD"}
                                        << QStringList{"--model", "MYD", "--baud", "9600", "get"}
                                        << ardevo::kLanguageEnglish << TextId(4528) << "MYD";
        QTest::newRow("print-key family, not in remote mode")
            << QStringList{"--model", "ZOQ", "--local"} << QStringList{"--model", "ZOQ", "set", "x"}
            << ardevo::kLanguageEnglish << TextId(4529) << "ZOQ";
        QTest::newRow("German") << QStringList{"--model", "MYD"}
                                << QStringList{"--model", "MYD", "--baud", "9600",
                                               "--lang",  "de",  "get"}
                                << ardevo::kLanguageGerman << TextId(4528) << "MYD";
    }
    void noDataNamesTheLikelyCauses() {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, cliArgs);
        QFETCH(std::int32_t, language);
        QFETCH(TextId, hint);
        QFETCH(QString, model);
        Sim sim(simArgs);
        m_ports = sim.ports;
        const Result r = RunCli(QStringList{"--port", "COM1"} + cliArgs);
        QCOMPARE(r.status, 5);
        // Trimming removes the final line feed; without it the last piece would be empty and not
        // the hint.
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QVERIFY2(lines.size() >= 2, r.err.constData());
        // The error comes directly before the hint, whatever else was printed earlier. The size
        // check above keeps this index in range.
        QVERIFY(lines[lines.size() - 2].contains(Text(110, language)));
        QCOMPARE(lines.last(), Text(hint, language).replace("%1", model.toUtf8()));
    }

    void noSerialPortAtAll() {
        if (geteuid() != 0) {
            QSKIP("needs root: the test hides the serial devices in a mount namespace");
        }
        // The first run also serves as the probe: if the namespace or the mount is refused, the
        // test skips before anything is compared.
        const Result list = RunWithoutSerialDevices({"--list-ports"});
        // A container may refuse a namespace, or a mount inside one.
        if (list.err.contains("unshare:") || list.err.contains("mount:")) {
            QSKIP("no mount namespace with its own /sys here");
        }
        QCOMPARE(list.status, 0);
        // The explanation goes to standard error, so a script reading the list sees no rows and
        // status 0. A get without a port, below, is a failure with status 3.
        QCOMPARE(list.out, QByteArray());
        QVERIFY2(list.err.contains(Text(4522)), list.err.constData());
        const Result get = RunWithoutSerialDevices({"--model", "MYD", "get"});
        QCOMPARE(get.status, 3);
        QVERIFY2(get.err.contains(Text(4523)), get.err.constData());
        const Result german =
            RunWithoutSerialDevices({"--model", "MYD", "--lang", "de", "set", "x"});
        QVERIFY2(german.err.contains(Text(4523, ardevo::kLanguageGerman)), german.err.constData());
        // A named port is tried as asked, and a balance that is there still answers.
        Sim sim({"--model", "MYD", "--header", "still here"});
        m_ports = sim.ports;
        const Result named = RunWithoutSerialDevices({"--model", "MYD", "--port", "COM1", "get"});
        QCOMPARE(named.out, QByteArray("still here\n\n\n\n\n"));
    }

    void listPortsToldNoPermission() {
        if (geteuid() != 0) {
            QSKIP("needs root: the test lists a root-owned pseudo-terminal as nobody");
        }
        Sim sim({"--model", "MYD", "--com", "2"});
        m_ports = sim.ports;
        QProcessEnvironment env = Environment();
        env.insert("XDG_CONFIG_HOME", "/nonexistent");
        // setpriv wants to be told what happens to the supplementary groups when the group
        // changes. Clearing them also matters to the test: a group kept from root could still open
        // the device.
        const QStringList args{"--reuid=65534", "--regid=65534", "--clear-groups", cli_test::kCli,
                               "--list-ports"};
        const Result r = cli_test::Run("setpriv", args, env);
        QVERIFY2(r.status == 0, r.err.constData());
        QByteArray com2;
        for (const QByteArray& line : r.out.split('\n')) {
            // The space after the name keeps COM20 and the like from matching.
            if (line.startsWith("COM2 ")) {
                com2 = line;
            }
        }
        QVERIFY2(com2.contains(Text(4526)), r.out.constData());
        // The option lands after --list-ports and so goes to ardevo-cli, not to setpriv. In JSON
        // the state is a fixed keyword, while the table above shows the translated text.
        const Result json = cli_test::Run("setpriv", args + QStringList{"--json"}, env);
        bool found = false;
        for (const QJsonValue& row : QJsonDocument::fromJson(json.out).array()) {
            found = found || (row["name"] == "COM2" && row["state"] == "no_permission");
        }
        QVERIFY2(found, json.out.constData());
    }

    // The rows mix successes and failures, so the test looks at the words and not at the status.
    // The 30 characters of the "too long" row exceed the 24 that MYD takes.
    void everyMessageFollowsLang_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<TextId>("id");
        QTest::newRow("--force hint")
            << QStringList{"--model", "MYD", "--port", "COM1", "set", QString::fromUtf8("ü")}
            << TextId(4515);
        QTest::newRow("free") << QStringList{"--list-ports"} << TextId(4524);
        QTest::newRow("no model") << QStringList{"get"} << TextId(4516);
        QTest::newRow("too long") << QStringList{"--model", "MYD", "--port",
                                                 "COM1",    "set", QString(30, 'x')}
                                  << TextId(4520);
        QTest::newRow("list of models") << QStringList{"--list-models"} << TextId(4535);
    }
    void everyMessageFollowsLang() {
        QFETCH(QStringList, args);
        QFETCH(TextId, id);
        Sim sim({"--model", "MYD"});
        m_ports = sim.ports;
        for (const std::int32_t language : {ardevo::kLanguageGerman, ardevo::kLanguageEnglish}) {
            const Result r = RunCli(
                QStringList{"--lang", language == ardevo::kLanguageGerman ? "de" : "en"} + args);
            // The fixed words of the text, between its placeholders.
            const QByteArray all = r.out + r.err;
            // For "Could not open %1: no device" the pieces are "Could not open " and "1: no
            // device". Dropping one character each leaves "ould not open" and ": no device": the
            // first piece loses a letter, which does no harm to a search. Pieces under three bytes
            // are passed over, as they would match almost anywhere.
            for (const QByteArray& piece : Text(id, language).split('%')) {
                const QByteArray words = piece.mid(1).trimmed();  // the digit goes
                QVERIFY2(words.size() < 3 || all.contains(words), all.constData());
            }
        }
    }

    void traceShowsEveryByte() {
        Sim sim({"--model", "MYD", "--header", "Hi"});
        m_ports = sim.ports;
        const QString trace = m_dir->filePath("trace.txt");
        const Result r = RunCli({"--model", "MYD", "--port", "COM1", "--trace", trace, "get"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("Hi\n\n\n\n\n"));
        QFile f(trace);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // The version is part of the expected text and has to change here with the program's.
        QVERIFY(lines.value(0).startsWith("# ardevo-cli 1.1.0"));
        QCOMPARE(lines.value(1), "# COM1 = " + sim.Device().toUtf8());
        QCOMPARE(lines.value(2).trimmed(), QByteArray("0 ms  open COM1: ok"));
        QVERIFY(
            lines.value(3).endsWith("line 2400 baud, 7 data bits, parity even, stop bits 1: ok"));
        QVERIFY(lines.value(4).endsWith("handshake software: ok"));
        // The four bytes are I, 4, carriage return and line feed; the readable column shows the
        // two control bytes as dots.
        QVERIFY(lines.value(5).contains(">  49 34 0D 0A "));
        QVERIFY(lines.value(5).endsWith(" I4.."));
        // The file ends in a line feed, so the last piece is empty and the closing line is the one
        // before it.
        QVERIFY(lines.contains("close") || lines[lines.size() - 2].endsWith("close"));
        long last = 0;
        int received = 0;
        // Skips the two heading lines. Each remaining line starts with its milliseconds, which may
        // repeat but must not go back; a line without a number reads as 0 and fails once time has
        // passed.
        for (const QByteArray& line : lines.mid(2)) {
            if (line.isEmpty()) {
                continue;
            }
            const long ms = line.trimmed().split(' ').value(0).toLong();
            QVERIFY2(ms >= last, line.constData());
            last = ms;
            // Counts the lines that hold the whole first reply. One is expected: a reply split
            // over several lines gives 0, a repeated one 2.
            received += line.contains("<  ") && line.contains("I31 A 1 \"Hi\"..");
        }
        QCOMPARE(received, 1);
    }

    // A trace that could not be written is said, not left for an empty file to tell; the
    // transfer's own outcome stands.
    void traceThatCannotBeWrittenIsSaid() {
        Sim sim({"--model", "MYD", "--header", "Hi"});
        m_ports = sim.ports;
        // /dev/full can be opened, but writing to it fails with "No space left on device". The
        // failure thus comes after the trace has started, and must not spoil status or output.
        const Result r = RunCli(
            {"--model", "MYD", "--port", "COM1", "--trace", "/dev/full", "get", "--lang", "en"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("Hi\n\n\n\n\n"));
        QVERIFY2(r.err.contains("warning: the trace could not be written to /dev/full: No space "
                                "left on device"),
                 r.err.constData());
        // Said once, however many lines of the trace were lost.
        QCOMPARE(r.err.count("trace could not be written"), 1);
    }

    void verboseTracesToStandardError() {
        Sim sim({"--model", "MYD"});
        m_ports = sim.ports;
        const Result r = RunCli({"-v", "--model", "MYD", "--port", "COM1", "get"});
        QCOMPARE(r.status, 0);
        // The trace stays out of standard output, which holds the five empty header lines alone.
        QCOMPARE(r.out, QByteArray("\n\n\n\n\n"));
        QVERIFY(r.err.contains("open COM1: ok"));
        QVERIFY(r.err.contains(">  49 33 31 20 35 0D 0A"));  // I31 5
        // Here the file cannot even be opened, which counts as a usage error with status 2, unlike
        // the failing write to /dev/full that leaves status 0.
        const Result unwritable =
            RunCli({"--trace", "/nonexistent/t.txt", "--model", "MYD", "--port", "COM1", "get"});
        QCOMPARE(unwritable.status, 2);
        QVERIFY(unwritable.err.contains("/nonexistent/t.txt: No such file or directory"));
    }
};

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstCliOutput)
#include "tst_cli_output.moc"
