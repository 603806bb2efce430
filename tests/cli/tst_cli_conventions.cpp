// ardevo-cli as people type it, against ardevo-balance-sim: --version, -h, --opt=value,
// --file -, -q, complaints about the arguments, checks that keep the wire silent, and --port
// with a device path. Every run gets a temporary XDG_CONFIG_HOME.

#include <QtTest>

#include <sys/stat.h>

#include "app/failures.h"
#include "app/texts.h"
#include "cli_support.h"

using cli_test::Result;
using cli_test::Sim;

// The tests differ in how the command line is spelled, and most check the exact exit status and
// text. Where a balance is needed, a simulator lives on the stack and its ports are put into
// m_ports before the first run; without --com it is reached as COM1. Tests without a simulator
// expect an answer or a refusal that needs no balance.
class TstCliConventions : public cli_test::CliFixture {
    Q_OBJECT

    QString Path(const char* name) const { return m_dir->filePath(name); }
    // The file closes when f goes out of scope, so its content is on disk before the caller starts
    // the program. Name may contain a directory, which has to exist already. The full path is
    // returned, ready to be used as an argument.
    QString Write(const char* name, const QByteArray& content) const {
        QFile f(Path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }

private slots:
    void init() { Fresh(); }

    void versionAnswersWhateverElseIsGiven_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--version") << QStringList{"--version"};
        QTest::newRow("-V") << QStringList{"-V"};
        // No port is given here, so get could not have run: the version has to be answered before
        // the command is looked at.
        QTest::newRow("after a command") << QStringList{"--model", "MYD", "get", "--version"};
        // The version wins even over an option that would otherwise end the run with status 2.
        QTest::newRow("before a bad one") << QStringList{"-V", "--bogus"};
    }
    void versionAnswersWhateverElseIsGiven() {
        QFETCH(QStringList, args);
        const Result r = RunCli(args);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("ardevo-cli 1.1.0\n"));
        // Both streams are compared whole, so a stray warning about the other arguments would fail
        // the test.
        QCOMPARE(r.err, QByteArray());
    }

    void shortHelpIsLongHelp() {
        // No language is stored or given, and the help comes out in English.
        const Result longHelp = RunCli({"--help"});
        const Result shortHelp = RunCli({"-h"});
        QCOMPARE(longHelp.status, 0);
        QCOMPARE(shortHelp.status, 0);
        QVERIFY(longHelp.out.startsWith("Usage: ardevo-cli"));
        QCOMPARE(shortHelp.out, longHelp.out);
        const Result german = RunCli({"-h", "--lang", "de"});
        QVERIFY(german.out.startsWith("Aufruf: ardevo-cli"));
    }

    // The values are taken, not skipped: a wrong one inline makes the balance fall silent.
    void inlineValuesAreTaken() {
        Sim sim({"--model", "MYD", "--header", "inline"});
        m_ports = sim.ports;
        // These are the settings the simulator answers to. Success alone would not show that they
        // were read, because values that were dropped could leave the same defaults in place.
        const Result ok = RunCli({"--model=MYD", "--port=COM1", "--baud=2400", "--databits=7",
                                  "--parity=even", "--stopbits=1", "--handshake=software",
                                  "--lang=en", "--profile=ardevo", "get"});
        QVERIFY2(ok.status == 0, ok.err.constData());
        QCOMPARE(ok.out, QByteArray("inline\n\n\n\n\n"));
        // The baud rate alone is changed, so the silence that follows can be traced to the inline
        // value reaching the port.
        const Result wrong = RunCli({"--model=MYD", "--port=COM1", "--baud=9600", "get"});
        QCOMPARE(wrong.status, 5);
        const Result german =
            RunCli({"--model=MYD", "--port=COM1", "--baud=9600", "--lang=de", "get"});
        QVERIFY(german.err.contains(Text(110, ardevo::kLanguageGerman)));
    }

    void fileDashReadsStandardInput() {
        Sim sim({"--model", "MYD", "--store", Path("stdin.txt")});
        m_ports = sim.ports;
        // The second argument is what the program gets on standard input. Its first line ends in
        // CRLF and its second in LF; both ends are removed, and the stored header is filled up to
        // five lines.
        const Result set = RunCli({"--model", "MYD", "--port", "COM1", "set", "--file=-"},
                                  "from stdin\r\nsecond\n");
        QVERIFY2(set.status == 0, set.err.constData());
        QCOMPARE(Read(Path("stdin.txt")), QByteArray("from stdin\nsecond\n\n\n\n"));
    }

    void quietPrintsOnlyDataAndErrors() {
        Sim sim({"--model", "MYD"});
        m_ports = sim.ports;
        const Result set = RunCli({"-q", "--model", "MYD", "--port", "COM1", "set", "quiet"});
        QCOMPARE(set.status, 0);
        QCOMPARE(set.out, QByteArray());
        QCOMPARE(set.err, QByteArray());
        // The same command without -q shows that there was something to suppress; otherwise the
        // empty output above would prove little.
        const Result loud = RunCli({"--model", "MYD", "--port", "COM1", "set", "quiet"});
        QVERIFY(loud.out.contains(Text(108)));  // what -q leaves out
        const Result get = RunCli({"--quiet", "--model", "MYD", "--port", "COM1", "get"});
        // The header itself is what a get is asked for, so -q leaves it alone.
        QCOMPARE(get.out, QByteArray("quiet\n\n\n\n\n"));
        const Result failed =
            RunCli({"-q", "--model", "MYD", "--port", "COM1", "--baud", "9600", "get"});
        QCOMPARE(failed.status, 5);
        QVERIFY(failed.err.contains(Text(110)));
    }

    void printKeyPromptsStayAwayWhenQuiet() {
        // The ZOQ is a print-key model, and setting its header normally comes with the prompt in
        // text 111 on standard error.
        Sim sim({"--model", "ZOQ"});
        m_ports = sim.ports;
        const Result r = RunCli({"-q", "--model", "ZOQ", "--port", "COM1", "set", "Q"});
        QCOMPARE(r.status, 0);
        QVERIFY2(!r.err.contains(Text(111)), r.err.constData());
        QCOMPARE(r.out, QByteArray());
    }

    // The rows pair arguments with a part of the complaint they must cause. They need no
    // simulator, since each is refused while the arguments are being read.
    void argumentComplaints_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("value missing at the end")
            << QStringList{"get", "--port"} << QByteArray("--port needs a value");
        // An equals sign with nothing after it counts as an empty value and not as a missing one,
        // so the complaint is about the number and quotes "".
        QTest::newRow("inline value missing")
            << QStringList{"get", "--baud="} << QByteArray("--baud takes a whole number, not \"\"");
        QTest::newRow("a flag with a value")
            << QStringList{"--version=2"} << QByteArray("--version takes no value");
        QTest::newRow("unknown long option")
            << QStringList{"--bogus", "get"} << QByteArray("unknown option --bogus");
        // The complaint names the option without the =1 that was attached to it.
        QTest::newRow("unknown long option with a value")
            << QStringList{"--bogus=1", "get"} << QByteArray("unknown option --bogus");
        QTest::newRow("unknown short option")
            << QStringList{"-x", "get"} << QByteArray("unknown option -x");
        QTest::newRow("German, --lang before")
            << QStringList{"--lang", "de", "--bogus"}
            << Text(4500, ardevo::kLanguageGerman).replace("%1", "--bogus");
        // The language is given after the faulty option and still applies, so a complaint must not
        // be worded before --lang has been looked for in all the arguments.
        QTest::newRow("German, --lang after")
            << QStringList{"--bogus", "--lang=de"}
            << Text(4500, ardevo::kLanguageGerman).replace("%1", "--bogus");
        QTest::newRow("bad keyword")
            << QStringList{"--parity=evn", "get"}
            << QByteArray("--parity takes none|odd|even|mark|space, not \"evn\"");
    }
    void argumentComplaints() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        const Result r = RunCli(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), r.err.constData());
        // Complaints belong on standard error; a script reading the output must not take them for
        // data.
        QCOMPARE(r.out, QByteArray());
    }

    void unreadableFileNamesTheSystemsReason_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("missing") << QString("/nonexistent/header.txt")
                                 << QByteArray("No such file or directory");
        // The path exists here, so the message has to carry the reason for this very failure and
        // not a general one about missing files.
        QTest::newRow("a folder") << QString("/") << QByteArray("Is a directory");
    }
    void unreadableFileNamesTheSystemsReason() {
        QFETCH(QString, file);
        QFETCH(QByteArray, reason);
        const Result r = RunCli({"--model", "MYD", "--port", "COM1", "set", "--file", file});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(file.toUtf8() + ": " + reason), r.err.constData());
    }

    // A device would be read without end and a FIFO nobody writes to would block: both are
    // refused at once, by the header-set reader the window uses too.
    void headerSetThatIsNoFileIsRefusedAtOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("device") << QString("/dev/zero");
        // This word is a placeholder. The FIFO needs the temporary directory of its own row, so it
        // is made in the test function.
        QTest::newRow("FIFO") << QString("fifo");
    }
    void headerSetThatIsNoFileIsRefusedAtOnce() {
        QFETCH(QString, file);
        if (file == "fifo") {
            file = Path("lines.fifo");
            // Mode 0600 lets the user read and write it, so the refusal is due to the kind of file
            // and not to its permissions.
            QCOMPARE(mkfifo(file.toUtf8().constData(), 0600), 0);
        }
        const Result r = RunCli({"--model", "MYD", "--port", "COM1", "set", "--file", file});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(file.toUtf8() + " is no regular file"), r.err.constData());
    }

    // What the command line can refuse, it refuses before the port is even opened.
    void usageErrorsLeaveTheWireSilent_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("file");  // for --file, when not empty
        QTest::addColumn<QByteArray>("message");
        // One character more than the 24 an MYD takes.
        const QString line25(25, 'x');
        QTest::newRow("foo") << QStringList{"--port", "foo", "get"} << QByteArray()
                             << QByteArray("\"foo\" is no COM name");
        // COM101 looks like a port name but is refused as a usage error, with a pointer to
        // --list-ports; a COM name that is accepted but has no device gives status 3 instead.
        QTest::newRow("COM101") << QStringList{"--port", "COM101", "get"} << QByteArray()
                                << QByteArray("--list-ports");
        // Port names must be in capitals, unlike model names, which are taken in lower case too.
        QTest::newRow("com1") << QStringList{"--port", "com1", "set", "x"} << QByteArray()
                              << QByteArray("\"com1\" is no COM name");
        QTest::newRow("line longer than the MYD takes")
            << QStringList{"--port", "COM1", "set", "ok", line25} << QByteArray()
            << QByteArray("line 2 is 25 characters long, but the MYD takes at most 24");
        // In UTF-8 these 25 umlauts are 50 bytes, and the message must count 25. With --force the
        // refusal of non-ASCII text does not get in before the length check.
        QTest::newRow("umlauts count once")
            << QStringList{"--port", "COM1", "--force", "set", QString::fromUtf8("ä").repeated(25)}
            << QByteArray() << QByteArray("line 1 is 25 characters long");
        // The length of 9 keeps the NUL and what follows it: three letters and a newline, then tw,
        // the NUL, o and a newline.
        QTest::newRow("NUL in a file")
            << QStringList{"--port", "COM1", "set"} << QByteArray("one\ntw\0o\n", 9)
            << Text(ardevo::kFailNulInLine);
        QTest::newRow("six lines in a file")
            << QStringList{"--port", "COM1", "set"} << QByteArray("1\n2\n3\n4\n5\n6\n")
            << QByteArray("holds more than five lines");
    }
    void usageErrorsLeaveTheWireSilent() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, message);
        // With --verbose the simulator logs when its port is opened, and that log is the evidence
        // at the end of this test.
        Sim sim({"--model", "MYD", "--verbose"});
        m_ports = sim.ports;
        QStringList all{"--model", "MYD"};
        all += args;
        // Rows that test the arguments alone leave file empty and get no --file option.
        if (!file.isEmpty()) {
            all << "--file" << Write("lines.txt", file);
        }
        const Result r = RunCli(all);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), r.err.constData());
        // The port is present and working, so its staying closed is the doing of the check and not
        // of a missing balance.
        QVERIFY2(!sim.Log().contains("port opened"), sim.Log().constData());
    }

    void theLongestLineTheModelTakesGoes() {
        Sim sim({"--model", "MYD", "--store", Path("24.txt")});
        m_ports = sim.ports;
        // This is the upper limit itself, the counterpart to the 25 characters refused above.
        const QByteArray line24(24, 'y');
        const Result r = RunCli({"--model", "MYD", "--port", "COM1", "set", QString(line24)});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(Read(Path("24.txt")).split('\n').value(0), line24);
        // A file may end with one empty line without it counting as a sixth.
        const Result five = RunCli({"--model", "MYD", "--port", "COM1", "set", "--file",
                                    Write("five.txt", "1\n2\n3\n4\n5\n\n")});
        QVERIFY2(five.status == 0, five.err.constData());
    }

    // The name is well formed, so this is a port that cannot be opened, status 3, and not a usage
    // error, status 2.
    void aRealComNameWithoutDeviceStaysStatus3() {
        const Result r = RunCli({"--model", "MYD", "--port", "COM77", "get"});
        QCOMPARE(r.status, 3);
    }

    void aDevicePathServesOneRunAndIsNotStored() {
        Sim sim({"--model", "MYD", "--header", "by path"});
        const QString device = sim.Device();
        QVERIFY(device.startsWith("/dev/"));
        // The path is all that is left to reach the balance by.
        m_ports.clear();  // nothing maps a COM name to the balance
        const Result r = RunCli({"--model", "MYD", "--port", device, "get"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.out, QByteArray("by path\n\n\n\n\n"));
        // The path is also taken inline, and the JSON gives it back as the port instead of a COM
        // name.
        const Result json = RunCli({"--model", "MYD", "--port=" + device, "--json", "get"});
        QCOMPARE(QJsonDocument::fromJson(json.out)["port"].toString(), device);
        // A run that assigned the path a COM name and kept it would have created this file.
        QVERIFY(!QFile::exists(Path("ZOLM/ardevo.conf")));
        const Result missing = RunCli({"--model", "MYD", "--port", "/dev/ardevo-none", "get"});
        QCOMPARE(missing.status, 3);
        QVERIFY2(missing.err.contains("/dev/ardevo-none"), missing.err.constData());
    }

    // A stored name keeps meaning its device while the adapter is unplugged: it fails and is
    // listed as not connected, and nothing is stored over it.
    void aStoredNameOfAnAbsentDeviceFailsAndStaysListed() {
        const QByteArray device = "/dev/serial/by-id/usb-ardevo-absent-if00-port0";
        QDir(m_dir->path()).mkpath("ZOLM");
        // The entry is the kind of mapping the settings keep: a COM name and the device path it
        // stands for.
        const QString conf = Write("ZOLM/ardevo.conf", "[Ports]\nCOM5=" + device + "\n");
        const QByteArray before = Read(conf);
        const Result get = RunCli({"--model", "MYD", "--port", "COM5", "get"});
        QCOMPARE(get.status, 3);
        // Both the name and the device have to appear, so that the user can tell which adapter to
        // plug in.
        QVERIFY2(get.err.contains("COM5") && get.err.contains(device), get.err.constData());
        const Result list = RunCli({"--lang", "en", "--list-ports"});
        QCOMPARE(list.status, 0);
        const QByteArray row = "COM5   not connected  " + device + "\n";
        QVERIFY2(list.out.contains(row), list.out.constData());
        const Result json = RunCli({"--list-ports", "--json"});
        QJsonObject entry;
        // The machine running the test may have ports of its own, so the entry is searched for by
        // name. If it is missing, entry stays empty and the checks below fail.
        for (const QJsonValue v : QJsonDocument::fromJson(json.out).array()) {
            if (v["name"].toString() == "COM5") {
                entry = v.toObject();
            }
        }
        QCOMPARE(entry["state"].toString(), QString("not_connected"));
        QCOMPARE(entry["device"].toString(), QString::fromUtf8(device));
        // The bytes are compared after a failed get and two listings, none of which may drop or
        // replace the stored mapping.
        QCOMPARE(Read(conf), before);
    }
};

QTEST_GUILESS_MAIN(TstCliConventions)
#include "tst_cli_conventions.moc"
