// ardevo-cli against ardevo-balance-sim, both as real processes: round trips for both families,
// the exit statuses, the non-ASCII rule and the codec at both ends. The user's profile is never
// touched: every run gets a temporary XDG_CONFIG_HOME.

#include <QtTest>

#include "app/failures.h"
#include "app/texts.h"
#include "cli_support.h"

using cli_test::Result;
using cli_test::Sim;

// Nearly every test follows one path: start a simulator, put its ports into m_ports, run the
// program, then compare the exit status and output with the simulator's store file. The store is
// the view from the balance's side, so a fault that both directions share, such as a wrong code
// page, cannot cancel itself out.
class TstCliEndToEnd : public cli_test::CliFixture {
    Q_OBJECT

    QString StorePath(const char* name) const { return m_dir->filePath(name); }
    // Expected messages are fetched by number from the program's own text table, so a changed
    // wording does not break these tests.
    static QByteArray English(TextId id) {
        return QByteArray::fromStdString(ardevo::GetTextUtf8(id, ardevo::kLanguageEnglish));
    }

private slots:
    void init() { Fresh(); }

    void commandFamilyRoundTrip() {
        Sim sim({"--model", "MYD", "--store", StorePath("myd.txt")});
        QVERIFY(!sim.ports.isEmpty());
        m_ports = sim.ports;
        Result set = RunCli({"--model", "MYD", "--port", "COM1", "set", "Line one", "",
                             "say \"hi\"", "--", "--dash"});
        QCOMPARE(set.status, 0);
        QVERIFY(set.out.contains(English(108)));
        // The model is in lower case and the options follow the command; both have to work.
        Result get = RunCli({"get", "--model", "myd", "--port", "COM1"});
        QCOMPARE(get.status, 0);
        // Five lines come back, though four were given: the last is empty.
        QCOMPARE(get.out, QByteArray("Line one\n\nsay \"hi\"\n--dash\n\n"));
    }

    // What `get` prints is a header set that `set --file` takes back unchanged, umlauts too.
    void getOutputIsAHeaderSetFile() {
        Sim sim({"--model", "MYD", "--store", StorePath("set.txt")});
        m_ports = sim.ports;
        const QString first = QString::fromUtf8("Größe 5 €");
        // The umlauts and the euro sign need --force, here and again when the file is written
        // back.
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "--force", "set", first, "", "three"})
                     .status,
                 0);
        Result saved = RunCli({"--model", "MYD", "--port", "COM1", "get"});
        QCOMPARE(saved.status, 0);
        QFile file(StorePath("header.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(saved.out);
        file.close();
        // Another header is written in between. Otherwise the last comparison would also pass if
        // the restoring set had done nothing.
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "set", "ok"}).status, 0);
        Result restored = RunCli(
            {"--model", "MYD", "--port", "COM1", "--force", "set", "--file", file.fileName()});
        QCOMPARE(restored.status, 0);
        QCOMPARE(RunCli({"--model", "MYD", "--port", "COM1", "get"}).out, saved.out);
    }

    void headerSetFileWithSixLinesIsRefused() {
        Sim sim({"--model", "MYD", "--store", StorePath("six.txt")});
        m_ports = sim.ports;
        QFile file(StorePath("six-lines.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\n2\n3\n4\n5\n6\n");
        file.close();
        // The sixth line is not dropped silently: the file is refused as a whole, so the balance
        // does not end up with part of it.
        Result refused =
            RunCli({"--model", "MYD", "--port", "COM1", "set", "--file", file.fileName()});
        QCOMPARE(refused.status, 2);
        QVERIFY(refused.err.contains("more than five lines"));
        QCOMPARE(Read(StorePath("six.txt")), QByteArray("<missing>"));  // nothing sent
    }

    // The text is checked at three points: UTF-8 on the command line, single bytes in the balance,
    // and UTF-8 again in what get prints.
    void umlautsCrossAsWindows1252() {
        Sim sim({"--model", "SYP", "--store", StorePath("syp.txt")});
        m_ports = sim.ports;
        const QByteArray utf8 = QString::fromUtf8("Grüße · 5 €").toUtf8();
        Result set =
            RunCli({"--model", "SYP", "--port", "COM1", "--force", "set", QString::fromUtf8(utf8)});
        QCOMPARE(set.status, 0);
        // On the wire, and so in the balance: one byte a character.
        QCOMPARE(Read(StorePath("syp.txt")).split('\n').value(0),
                 QByteArray("Gr\\xFC\\xDFe \\xB7 5 \\x80"));
        Result get = RunCli({"--model", "SYP", "--port", "COM1", "get"});
        QCOMPARE(get.status, 0);
        QCOMPARE(get.out.split('\n').value(0), utf8);
    }

    void nonAsciiIsRefusedUnlessForced_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("umlaut") << QString::fromUtf8("Waage Nr. ü");
        // A tab is ASCII, but it is refused like the umlaut, so the check covers control
        // characters too.
        QTest::newRow("tab") << QString("a\tb");
        QTest::newRow("escape") << QString(
            "a\x1b"
            "b");
    }
    void nonAsciiIsRefusedUnlessForced() {
        QFETCH(QString, line);
        Sim sim({"--model", "MYD", "--store", StorePath("refused.txt")});
        m_ports = sim.ports;
        // The first line is harmless and stands before the refused one, so an untouched store
        // proves that all lines are checked before the first is sent.
        Result refused = RunCli({"--model", "MYD", "--port", "COM1", "set", "ok", line});
        QCOMPARE(refused.status, 2);
        QVERIFY(refused.err.contains(English(133)));
        QCOMPARE(Read(StorePath("refused.txt")), QByteArray("<missing>"));  // nothing sent
        // The same lines go through once forced, which shows that nothing but this rule had
        // stopped them.
        Result forced = RunCli({"--model", "MYD", "--port", "COM1", "--force", "set", "ok", line});
        QCOMPARE(forced.status, 0);
        QVERIFY(Read(StorePath("refused.txt")).startsWith("ok\n"));
        QFile::remove(StorePath("refused.txt"));
    }

    void characterOutsideWindows1252SendsNothing() {
        Sim sim({"--model", "MYD", "--store", StorePath("omega.txt")});
        m_ports = sim.ports;
        // There is no Windows-1252 byte for the omega, so --force cannot help here: it lifts the
        // refusal of non-ASCII text but cannot make a character fit.
        Result r = RunCli(
            {"--model", "MYD", "--port", "COM1", "--force", "set", "fine", QString::fromUtf8("Ω")});
        QCOMPARE(r.status, 2);
        // The message has to say which line is at fault, counting from 1.
        QVERIFY(r.err.contains("line 2"));
        QCOMPARE(Read(StorePath("omega.txt")), QByteArray("<missing>"));
    }

    // Five empty lines wipe a header: they are sent when --clear asks for them, never for
    // lines forgotten or a file that holds none. "FILE" stands for a file of `fileBytes`.
    void emptyingTheHeaderMustBeAsked_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        const QByteArray none;
        const QStringList fromFile{"set", "--file", "FILE"};
        QTest::newRow("no lines, no file")
            << QStringList{"set"} << none << 2 << QByteArray("set has nothing to write");
        // Lines that are given but empty count as nothing to write, just like no lines at all.
        QTest::newRow("empty lines only")
            << QStringList{"set", "", ""} << none << 2 << QByteArray("set has nothing to write");
        QTest::newRow("empty file") << fromFile << none << 2 << QByteArray("holds no header line");
        // Three empty lines with mixed line ends; a carriage return left over must not count as
        // text.
        QTest::newRow("file of empty lines")
            << fromFile << QByteArray("\n\r\n\n") << 2 << QByteArray("holds no header line");
        QTest::newRow("--clear") << QStringList{"set", "--clear"} << none << 0 << QByteArray();
        // These options contradict each other, and the program must refuse instead of choosing one
        // of them.
        QTest::newRow("--clear with lines") << QStringList{"set", "--clear", "x"} << none << 2
                                            << QByteArray("--clear and header lines cannot go");
        QTest::newRow("--clear with a file")
            << QStringList{"set", "--clear", "--file", "FILE"} << QByteArray("a\n") << 2
            << QByteArray("--clear and --file cannot go together");
        QTest::newRow("--clear with get")
            << QStringList{"get", "--clear"} << none << 2 << QByteArray("--clear goes with set");
        QTest::newRow("--verify and --no-verify")
            << QStringList{"set", "x", "--verify", "--no-verify"} << none << 2
            << QByteArray("--verify and --no-verify cannot go together");
        QTest::newRow("--no-verify with get") << QStringList{"get", "--no-verify"} << none << 2
                                              << QByteArray("--no-verify goes with set, batch set");
    }
    void emptyingTheHeaderMustBeAsked() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, fileBytes);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        // The balance starts with a header, so a wipe that was not asked for would be a real loss,
        // and one that was asked for can be seen in the store.
        Sim sim({"--model", "MYD", "--header", "old", "--store", StorePath("held.txt")});
        m_ports = sim.ports;
        QFile file(StorePath("lines.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileBytes);
        file.close();
        // The pattern is anchored, so it replaces an argument that is exactly FILE and leaves the
        // others as they are.
        args.replaceInStrings(QRegularExpression("^FILE$"), file.fileName());
        const Result r =
            RunCli(QStringList{"--model", "MYD", "--port", "COM1", "--lang", "en"} + args);
        // The row that succeeds has an empty message, which any text contains, so this check
        // applies to the refusals.
        QVERIFY2(r.err.contains(message), r.err.constData());
        QCOMPARE(r.status, status);
        if (status != 0) {  // nothing sent, nothing recorded
            QCOMPARE(Read(StorePath("held.txt")), QByteArray("<missing>"));
            QVERIFY(!QFile::exists(TrailPath()));
        } else {
            // The store now exists and its first line is empty where "old" was held before.
            QCOMPARE(Read(StorePath("held.txt")).split('\n').value(0), QByteArray());
        }
    }

    // A NUL in a line from a file would cut the command short on the wire; even forced, the
    // whole header is refused before anything is sent.
    void nulFromAFileSendsNothing_data() {
        QTest::addColumn<QString>("model");
        QTest::newRow("command family") << QString("MYD");
        // The two families send their lines in different ways, so the refusal is checked for each
        // of them.
        QTest::newRow("print-key family") << QString("ZOQ");
    }
    void nulFromAFileSendsNothing() {
        QFETCH(QString, model);
        Sim sim({"--model", model, "--store", StorePath("nul.txt")});
        m_ports = sim.ports;
        QFile lines(StorePath("lines.txt"));
        QVERIFY(lines.open(QIODevice::WriteOnly));
        // The length of 14 carries the data past the NUL: six bytes for the first line and eight
        // for the second.
        lines.write(QByteArray("first\nse\0cond\n", 14));
        lines.close();
        Result r = RunCli({"--model", model, "--port", "COM1", "--force", "--file",
                           StorePath("lines.txt"), "set"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(English(ardevo::kFailNulInLine)), r.err.constData());
        QCOMPARE(Read(StorePath("nul.txt")), QByteArray("<missing>"));
    }

    // Each row name begins with the expected status. The message is checked as well, because
    // several causes share a status.
    void exitStatus_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("cliArgs");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        const QStringList myd{"--model", "MYD"};
        QTest::newRow("2: unknown option")
            << myd << QStringList{"--bogus", "get"} << 2 << QByteArray("unknown option --bogus");
        QTest::newRow("2: six lines") << myd << QStringList{"set", "1", "2", "3", "4", "5", "6"}
                                      << 2 << QByteArray("five header lines");
        QTest::newRow("2: bad parity name")
            << myd << QStringList{"--parity", "evn", "get"} << 2 << QByteArray("--parity takes");
        QTest::newRow("3: port without device, told why")
            << myd << QStringList{"--model", "MYD", "--port", "COM42", "get"} << 3
            << QByteArray("Can not open COM42: no device is connected under this name");
        // The port exists and opens, but the setting is not accepted, which is kept apart from a
        // missing device (3) and a silent balance (5).
        QTest::newRow("4: nine data bits")
            << myd << QStringList{"--model", "MYD", "--port", "COM1", "--databits", "9", "get"} << 4
            << English(106);
        QTest::newRow("5: wrong baud rate, the balance stays silent")
            << myd << QStringList{"--model", "MYD", "--port", "COM1", "--baud", "9600", "get"} << 5
            << English(110);
        // A wrong handshake cannot be told from a wrong baud rate: in both cases the balance does
        // not answer, and the message is the same.
        QTest::newRow("5: wrong handshake")
            << myd << QStringList{"--model", "MYD", "--port", "COM1", "--handshake", "off", "get"}
            << 5 << English(110);
        QTest::newRow("5: a refusing balance")
            << QStringList{"--model", "MYD", "--refuse"}
            << QStringList{"--model", "MYD", "--port", "COM1", "set", "x"} << 5 << English(110);
        QTest::newRow("5: in German")
            << myd << QStringList{"--model", "MYD",    "--port", "COM1", "--baud",
                                  "1200",    "--lang", "de",     "get"}
            << 5 << QByteArray::fromStdString(ardevo::GetTextUtf8(110, ardevo::kLanguageGerman));
        QTest::newRow("6: no model stored or given")
            << myd << QStringList{"get"} << 6 << QByteArray("no balance model");
        // An unknown model on the command line gives 6, whereas an unknown model in a batch
        // manifest is a fault of the manifest and gives 2.
        QTest::newRow("6: unknown model")
            << myd << QStringList{"--model", "XYZ", "set"} << 6 << QByteArray("XYZ");
    }
    void exitStatus() {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, cliArgs);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        Sim sim(simArgs);
        m_ports = sim.ports;
        const Result r = RunCli(cliArgs);
        // The message is checked before the status, so that a failure prints what the program said
        // instead of two bare numbers.
        QVERIFY2(r.err.contains(message), r.err.constData());
        QCOMPARE(r.status, status);
    }

    void storedSettingsAreUsedAndNeverWritten() {
        // The settings directory has to exist before the file can be written into it.
        QDir(m_dir->path()).mkpath("ZOLM");
        const QString file = m_dir->filePath("ZOLM/ardevo.conf");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The values match the simulator below, OLPN on COM4, and the model is stored in lower
            // case.
            f.write(
                "[Balance]\nBalanceModel=olpn\nMaxHeaderLength=3\n[COMSettings]\n"
                "COMPort=COM4\nBaudrate=2400\nDatabits=7\nParity=2\nStopbits=0\n"
                "Handshake=2\n[Locale]\nLanguageID=1031\n");
        }
        // The block above has closed the file by now, so these are its complete bytes.
        const QByteArray before = Read(file);
        Sim sim({"--model", "OLPN", "--com", "4", "--header", "stored"});
        m_ports = sim.ports;
        // No option is given, so model, port and line settings can come from the settings file
        // alone.
        Result get = RunCli({"get"});
        QCOMPARE(get.status, 0);
        QCOMPARE(get.out, QByteArray("stored\n\n\n\n\n"));
        // The stored language speaks; overrides stay in this run.
        Result wrong = RunCli({"--baud", "4800", "get"});
        QCOMPARE(wrong.status, 5);
        QVERIFY(wrong.err.contains(
            QByteArray::fromStdString(ardevo::GetTextUtf8(110, ardevo::kLanguageGerman))));
        // Model and port are both overridden. The stored COM4 has a balance and COM9 has none, so
        // status 3 shows that the option was used.
        Result model = RunCli({"--model", "RA", "--port", "COM9", "get"});
        QCOMPARE(model.status, 3);
        QCOMPARE(Read(file), before);
        // Nothing else may be left beside the settings file either, such as a new or temporary
        // one.
        QCOMPARE(QDir(m_dir->filePath("ZOLM")).entryList(QDir::Files), QStringList{"ardevo.conf"});
    }

    // The hash library and the journal's are opened only by a run that needs them, so a read
    // does not pay for loading them; the rows that do need them show the check can see a load.
    void librariesAreLoadedWhenNeeded_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("crypto");
        QTest::addColumn<bool>("journal");
        QTest::newRow("get") << QStringList{"get"} << false << false;
        QTest::newRow("list ports") << QStringList{"--list-ports"} << false << false;
        // A write needs both libraries even with --no-backup.
        QTest::newRow("set hashes and copies")
            << QStringList{"set", "--no-backup", "one"} << true << true;
    }
    void librariesAreLoadedWhenNeeded() {
        QFETCH(QStringList, args);
        QFETCH(bool, crypto);
        QFETCH(bool, journal);
        Sim sim({"--model", "MYD"});
        m_ports = sim.ports;
        QProcessEnvironment env = Environment();
        // With this variable the glibc loader reports on standard error each library it loads,
        // including those opened while the program runs. A library linked in the ordinary way
        // would show up for get as well and fail that row.
        env.insert("LD_DEBUG", "files");
        // The program is started directly here, because this run needs the changed environment.
        const Result r = cli_test::Run(cli_test::kCli,
                                       QStringList{"--model", "MYD", "--port", "COM1"} + args, env);
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.contains("file=libc.so"));  // the loader did report
        QCOMPARE(r.err.contains("file=libcrypto"), crypto);
        QCOMPARE(r.err.contains("file=libsystemd"), journal);
    }

    void printKeyFamilyRoundTrip() {
        Sim sim({"--model", "ZOQ"});
        m_ports = sim.ports;
        // The time is taken because a print-key balance is written to slowly, and sending faster
        // would not show in the exit status.
        QElapsedTimer timer;
        timer.start();
        Result set = RunCli({"--model", "ZOQ", "--port", "COM1", "--force", "set", "HELLO", "",
                             QString::fromUtf8("Wörld")});
        QCOMPARE(set.status, 0);
        QVERIFY(set.err.contains(English(111)));
        // At least 1200 ms have to pass for each of the five lines, 6000 ms in all. Just three
        // lines were given, so the empty ones take their time too.
        QVERIFY(timer.elapsed() >= 5 * 1200);
        Sim* s = &sim;
        // The function passed here runs while the program is waiting, as the key has to be pressed
        // in the middle of the get.
        Result get = RunCli({"--model", "ZOQ", "--port", "COM1", "get"}, {}, [s](QProcess& cli) {
            // The key is pressed once the program asks for it, as a user would: by then the
            // port is open and the printout waits in its queue, however slow the start was.
            cli.setReadChannel(QProcess::StandardError);
            // Peeking leaves the bytes in the buffer, so the prompt is still there for the check
            // on get.err. The wait returns false after ten seconds without output or when the
            // program ends, so the loop cannot run forever.
            while (!cli.peek(1 << 16).contains(English(109)) && cli.waitForReadyRead(10000)) {
            }
            s->PressPrintKey();
        });
        QCOMPARE(get.status, 0);
        QVERIFY(get.err.contains(English(109)));
        QCOMPARE(get.out, QString::fromUtf8("HELLO\n\nWörld\n\n\n").toUtf8());
    }

    void listsHelpANewcomer() {
        Sim sim({"--model", "MYD", "--com", "3"});
        m_ports = sim.ports;
        Result models = RunCli({"--list-models"});
        QCOMPARE(models.status, 0);
        // Trimming removes the last newline, which would otherwise count as an empty seventeenth
        // row.
        const QList<QByteArray> rows = models.out.trimmed().split('\n');
        QCOMPARE(rows.size(), 16);
        QVERIFY(rows.first().startsWith("317 "));
        QVERIFY(rows.last().startsWith("OLYN "));
        QVERIFY(rows.last().contains("2400 baud"));
        Result ports = RunCli({"--list-ports"});
        QCOMPARE(ports.status, 0);
        // The simulator gives its port as COM name, equals sign and device path, and this takes
        // the part after the sign.
        const QByteArray device = sim.ports.section('=', 1).toUtf8();
        bool found = false;
        for (const QByteArray& line : ports.out.split('\n')) {
            // Other ports of the machine may be listed as well, so one matching line is enough.
            // The space after COM3 keeps a COM30 from matching.
            found = found || (line.startsWith("COM3 ") && line.contains(device));
        }
        QVERIFY2(found, ports.out.constData());
    }
};

QTEST_GUILESS_MAIN(TstCliEndToEnd)
#include "tst_cli_end_to_end.moc"
