/*
 * Runs whole manifests from bytes to typed rows and checks either the rows or the text of the
 * faults, including the row and column they name. Read wraps ReadManifest with the strict
 * defaults, and Errors joins the fault descriptions into one string that the tests search or
 * compare. Checking the ports against real devices is a separate second step: CheckPorts takes a
 * manifest that was already read and a port map, adds its own faults, and ok() has to be asked
 * again afterwards. Faults from either step leave the manifest without rows. The message language
 * is a shared global, so a test that changes it must put it back.
 */
#include <QTemporaryDir>
#include <QtTest>

#include <map>

#include "batch/manifest.h"
#include "serial/port_map.h"

using namespace ardevo::batch;

namespace {

// COM names that mean what the test says, nothing else.
class NamedPorts : public ardevo::PortMap {
public:
    explicit NamedPorts(std::map<std::string, std::string> devices)
        : m_devices(std::move(devices)) {}
    // An unknown name gives an empty path, which CheckPorts reports as a port that names no
    // device.
    std::string ResolvePortDevice(const std::string& comName) override {
        const auto it = m_devices.find(comName);
        return it == m_devices.end() ? std::string() : it->second;
    }
    std::string DescribePort(const std::string& comName) override {
        return ResolvePortDevice(comName);
    }

private:
    std::map<std::string, std::string> m_devices;
};

// Without arguments this is a set without force, the strictest reading. The QByteArray is often a
// temporary made from a literal and is gone after the call, while the tests go on using the
// result, so the Manifest has to hold its own text.
Manifest Read(const QByteArray& csv, Direction d = Direction::Set, bool force = false) {
    return ReadManifest(std::string_view(csv.constData(), std::size_t(csv.size())),
                        ManifestOptions{d, force});
}

// Describe builds the text when it is called, in the language set at that moment.
QString Errors(const Manifest& m) {
    QStringList out;
    for (const auto& e : m.errors) {
        out << QString::fromStdString(e.Describe());
    }
    return out.join('\n');
}

}  // namespace

class ManifestTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_languageId = ardevo::kLanguageEnglish; }

    void spreadsheetExport() {
        // As a German spreadsheet exports "CSV UTF-8": BOM, semicolons, CRLF, header in
        // its own letter case and order, quotes where a cell holds the separator.
        const Manifest m = Read(
            "\xEF\xBB\xBFModel;PORT;Name;Line1;line2;Baud;Parity\r\n"
            "MYD;COM3;Waage 1;ZOLM Labor;\"Raum 4; Tisch 2\";;\r\n"
            "317;COM4;;\"Lab \"\"B\"\"\";;4800;Even\r\n");
        // On failure this prints the faults themselves, which say far more than a false ok(). It
        // also leaves the test before rows is indexed.
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        QCOMPARE(m.rows.size(), std::size_t(2));
        // The header is row 1, so the first balance is row 2, the number a spreadsheet shows
        // beside it.
        const ManifestRow& a = m.rows[0];
        QCOMPARE(a.row, 2);
        QCOMPARE(a.port, std::string("COM3"));
        QCOMPARE(std::string(a.model->Name), std::string("MYD"));
        QCOMPARE(a.name, std::string("Waage 1"));
        // The Baud and Parity cells of this row are empty, and an empty cell leaves the model's
        // default in place.
        QVERIFY(a.line == ardevo::kCommandDefaults);
        QCOMPARE(a.lines[0], std::string("ZOLM Labor"));
        QCOMPARE(a.lines[1], std::string("Raum 4; Tisch 2"));
        // The sheet has no line5 column; a line without a column is an empty string, not an error.
        QCOMPARE(a.lines[4], std::string());
        const ManifestRow& b = m.rows[1];
        QCOMPARE(std::string(b.model->Name), std::string("317"));
        QCOMPARE(b.lines[0], std::string("Lab \"B\""));
        // The row gives only speed and parity. The settings it doesn't mention keep the defaults
        // of the 317, which belongs to the print-key family.
        QCOMPARE(b.line.Baudrate, 4800);
        QCOMPARE(b.line.Parity, 2);
        QCOMPARE(b.line.Databits, ardevo::kPrintKeyDefaults.Databits);
        QCOMPARE(b.line.Handshake, ardevo::kPrintKeyDefaults.Handshake);
    }

    void rowValuesOverModelDefaults() {
        const Manifest m = Read(
            "port,model,line1,baud,databits,parity,stopbits,handshake\n"
            "COM1,myd,x,9600,8,none,2,hardware\n"
            "COM2,OLPN,y,,,,1.5,\n");
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        // The values are speed, data bits, parity, stop bits and handshake. All but the first two
        // are codes: "none" gives 0, "2" stop bits give 2, and "hardware" gives 1. The extra
        // parentheses keep the commas in the braces from splitting the macro's argument.
        QVERIFY((m.rows[0].line == LineSettings{9600, 8, 0, 2, 1}));
        // Only the stop bits are given, and "1.5" has code 1; the other four values are those of
        // the command family.
        QVERIFY((m.rows[1].line == LineSettings{2400, 7, 2, 1, 2}));
    }

    void windows1252OnTheWire() {
        // The input is UTF-8 but the stored line is Windows-1252, one byte per character: ö is F6,
        // ß is DF and € is 80. Force is needed because these lie outside printable ASCII.
        const Manifest m = Read("port;model;line1\nCOM1;MYD;Größe 5 €\n", Direction::Set, true);
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        QCOMPARE(m.rows[0].lines[0], std::string("Gr\xF6\xDF"
                                                 "e 5 \x80"));
    }

    void faults_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        // With this header, column A is the port, B the model, C line1 and D line2; the expected
        // places below follow from that. Cases about the header itself bring their own.
        const QByteArray head = "port;model;line1;line2\n";
        QTest::newRow("unknown column") << QByteArray("port;model;line6\nCOM1;MYD;x\n")
                                        << "row 1, column C (line6): unknown column";
        // Header names are compared without regard to case, so "Port" repeats "port". The message
        // quotes the name as the sheet spells it.
        QTest::newRow("column twice") << QByteArray("port;model;Port\nCOM1;MYD;COM2\n")
                                      << "row 1, column C (Port): this column appears twice";
        QTest::newRow("no port column")
            << QByteArray("model;line1\nMYD;x\n") << "row 1: the column \"port\" is missing";
        QTest::newRow("no model column")
            << QByteArray("port;line1\nCOM1;x\n") << "row 1: the column \"model\" is missing";
        QTest::newRow("set without lines")
            << QByteArray("port;model\nCOM1;MYD\n") << "row 1: no column line1 to line5";
        QTest::newRow("unknown model") << head + "COM1;XYZ;a;b\n"
                                       << "row 2, column B (model): \"XYZ\" is no model";
        // END is the name of the entry that closes the model table, so a lookup that ran one entry
        // too far would accept it.
        QTest::newRow("END is no model") << head + "COM1;END;a;b\n"
                                         << "row 2, column B (model): \"END\" is no model";
        QTest::newRow("empty model") << head + "COM1;;a;b\n"
                                     << "row 2, column B (model): no model given";
        // Port names must match in case, unlike model names, where "myd" is accepted.
        QTest::newRow("lower-case port") << head + "com1;MYD;a;b\n"
                                         << "row 2, column A (port): \"com1\" is no port name";
        QTest::newRow("port out of range") << head + "COM101;MYD;a;b\n"
                                           << "row 2, column A (port): \"COM101\" is no port";
        QTest::newRow("device path as port") << head + "/dev/ttyUSB0;MYD;a;b\n"
                                             << "column A (port): \"/dev/ttyUSB0\" is no port";
        // The blank line is row 2 and is skipped, so the row without a port is number 3.
        QTest::newRow("empty port") << head + "\n;MYD;a;b\n"
                                    << "row 3, column A (port): no port given";
        // The message sits at the later row and points back to the first one that used the port.
        QTest::newRow("duplicate port")
            << head + "COM1;MYD;a;b\nCOM2;MYD;a;b\nCOM1;317;a;b\n"
            << "row 4, column A (port): COM1 is listed in row 2 already";
        // The limit depends on the model: 24 characters for a MYD and 26 for a 317. Both length
        // cases go exactly one over.
        QTest::newRow("line too long for a command balance")
            << head + "COM1;MYD;;" + QByteArray(25, 'x') + "\n"
            << "row 2, column D (line2): the line has 25 characters; a MYD takes 24";
        QTest::newRow("line too long for a print-key balance")
            << head + "COM1;317;" + QByteArray(27, 'x') + ";\n"
            << "row 2, column C (line1): the line has 27 characters; a 317 takes 26";
        // 23 letters and two umlauts are 25 characters but 27 bytes of UTF-8; the count in the
        // message must be 25.
        QTest::newRow("umlaut counts as one character")
            << head + "COM1;MYD;" + QByteArray(23, 'x') + "ää;\n"
            << "the line has 25 characters";
        // Two different rules apply to characters. One that Windows-1252 lacks cannot be stored at
        // all, while one that is merely outside printable ASCII, as in the next case, can be let
        // through by force.
        QTest::newRow("outside Windows-1252")
            << head + "COM1;MYD;a Ω;\n"
            << "row 2, column C (line1): character 3: 'Ω' (U+03A9) cannot be held by Windows-1252";
        QTest::newRow("umlaut without --force")
            << head + "COM1;MYD;Waage;Größe\n"
            << "row 2, column D (line2): character 3: 'ö' (U+00F6) is outside printable ASCII";
        // The Ω is the third character but starts at the fifth byte, since ä and ö take two bytes
        // each.
        QTest::newRow("character counted, not byte")
            << head + "COM1;MYD;äöΩ;\n"
            << "column C (line1): character 3: 'Ω' (U+03A9) cannot be held";
        // The explicit length of 13 carries the bytes beyond the NUL and runs through the last
        // semicolon, so this row ends with the file.
        QTest::newRow("NUL even with --force") << head + QByteArray("COM1;MYD;a\0b;\n", 13)
                                               << "column C (line1): the line holds a NUL";
        QTest::newRow("tab without --force")
            << head + "COM1;MYD;a\tb;\n"
            << "column C (line1): character 2: '\t' (U+0009) is outside";
        // The cell holds two letters O in place of zeros; a number followed by other text must not
        // be taken as 96.
        QTest::newRow("bad baud") << QByteArray("port;model;line1;baud\nCOM1;MYD;a;96OO\n")
                                  << "row 2, column D (baud): \"96OO\" is not a line speed";
        QTest::newRow("zero baud") << QByteArray("port;model;line1;baud\nCOM1;MYD;a;0\n")
                                   << "column D (baud): \"0\" is not";
        QTest::newRow("bad data bits") << QByteArray("port;model;line1;databits\nCOM1;MYD;a;9\n")
                                       << "column D (databits): \"9\" is not 5, 6, 7 or 8";
        QTest::newRow("bad parity") << QByteArray("port;model;line1;parity\nCOM1;MYD;a;evn\n")
                                    << "column D (parity): \"evn\" is none of none|odd|even";
        QTest::newRow("bad stop bits") << QByteArray("port;model;line1;stopbits\nCOM1;MYD;a;3\n")
                                       << "column D (stopbits): \"3\" is none of 1|1.5|2";
        QTest::newRow("bad handshake")
            << QByteArray("port;model;line1;handshake\nCOM1;MYD;a;xon\n")
            << "column D (handshake): \"xon\" is none of off|hardware|software";
        // A row must have as many fields as the header, even if the absent one could have been
        // empty. Otherwise a lost separator would shift values into the wrong columns.
        QTest::newRow("short row") << head + "COM1;MYD;a\n"
                                   << "row 2: the row has 3 fields, the header row 4";
        QTest::newRow("long row") << head + "COM1;MYD;a;b;c\n"
                                  << "row 2: the row has 5 fields, the header row 4";
        // A fault from the CSV reader carries the column letter but no column name, unlike those
        // found while checking the cells.
        QTest::newRow("CSV fault keeps its place")
            << head + "COM1;MYD;\"a\"b;c\n"
            << "row 2, column C: text follows the closing quote";
        // Not UTF-8, so read as Windows-1252: the umlaut is the one the spreadsheet showed.
        QTest::newRow("Windows-1252 umlaut without --force")
            << head +
                   "COM1;MYD;Gr\xF6\xDF"
                   "e;\n"
            << "row 2, column C (line1): character 3: 'ö' (U+00F6) is outside printable ASCII";
        // With the mark in front, the bytes that the case above reads as Windows-1252 are a fault,
        // because the file has declared itself UTF-8.
        QTest::newRow("not UTF-8 after a UTF-8 mark") << "\xEF\xBB\xBF" + head +
                                                             "COM1;MYD;Gr\xF6\xDF"
                                                             "e;\n"
                                                      << "row 2, column C: the text is not UTF-8";
        // Blank lines above the header row: the header's faults carry its own row number.
        QTest::newRow("unknown column below blank lines")
            << QByteArray("\n\nport;model;line1;colour\nCOM1;MYD;a;red\n")
            << "row 3, column D (colour): unknown column";
        QTest::newRow("row fault below blank lines")
            << QByteArray("\r\n\r\nport;model;line1\r\nCOM1;NOPE;a\r\n")
            << "row 4, column B (model): \"NOPE\" is no model";
        QTest::newRow("empty file") << QByteArray("") << "row 1: the manifest is empty";
        QTest::newRow("header only") << head << "row 1: the manifest lists no balance";
    }

    void faults() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        // The one case that needs force is recognised by its tag, so the text here and in
        // faults_data has to change together.
        const Manifest m = Read(csv, Direction::Set,
                                QTest::currentDataTag() == QByteArray("NUL even with --force"));
        QVERIFY(!m.ok());
        QVERIFY2(Errors(m).contains(error), qPrintable(Errors(m)));
        QVERIFY(m.rows.empty());  // nothing a caller could send
    }

    void everyFaultIsReported() {
        const Manifest m = Read(
            "port;model;line1;baud\n"
            "COM1;MYD;ok;\n"
            "COM2;NOPE;ok;x\n"
            "COM1;317;Größe;\n");
        // Row 3 has an unknown model and a bad speed, row 4 an umlaut and a repeated port. Two and
        // two make four, so a fault in one cell must not end the check of its row or of the rows
        // below.
        QCOMPARE(m.errors.size(), std::size_t(4));
        const QString all = Errors(m);
        QVERIFY(all.contains("row 3, column B (model)"));
        QVERIFY(all.contains("row 3, column D (baud)"));
        QVERIFY(all.contains("row 4, column C (line1)"));
        QVERIFY(all.contains("row 4, column A (port): COM1 is listed in row 2"));
    }

    void messagesSpeakTheLanguage() {
        const Manifest m = Read("port;model;line1\nCOM1;MYD;Größe\n");
        // The manifest was read while the language was English, so German text here shows that an
        // error keeps its data and not a finished sentence.
        g_languageId = ardevo::kLanguageGerman;
        const QString german = QString::fromStdString(m.errors.at(0).Describe());
        // The language goes back before the comparison, because a failing QCOMPARE returns at once
        // and would leave German set for the tests that follow.
        g_languageId = ardevo::kLanguageEnglish;
        QCOMPARE(german,
                 QString("Zeile 2, Spalte C (line1): Zeichen 3: 'ö' (U+00F6) liegt außerhalb von "
                         "druckbarem ASCII und erscheint auf der Waage womöglich nicht richtig "
                         "(--force sendet es)"));
    }

    // One sheet saved by a spreadsheet's CSV filter in each of its forms: every form gives the
    // same rows, byte for byte.
    void spreadsheetFormsReadAlike_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("windows1252");
        // {s} stands for the separator and {e} for the line end. The name with a comma is quoted
        // so that the comma form keeps it as one cell.
        const QString sheet = QString::fromUtf8(
            "port{s}model{s}name{s}line1{s}line2{e}"
            "COM1{s}MYD{s}\"Waage Süd, Raum 4\"{s}Größe 5 €{s}{e}"
            "COM2{s}317{s}{s}-- Lab 4 --{s}\"say \"\"hi\"\"\"{e}");
        // The replacement works on a copy, so the template stays intact for the next form.
        const auto form = [&](const char* separator, const char* end) {
            return QString(sheet).replace("{s}", separator).replace("{e}", end);
        };
        QTest::newRow("UTF-8, comma, LF") << form(",", "\n").toUtf8() << false;
        QTest::newRow("UTF-8 with mark, semicolon, CRLF")
            << "\xEF\xBB\xBF" + form(";", "\r\n").toUtf8() << false;
        // The euro sign has no Latin-1 code and toLatin1 leaves a '?' (3F) in its place, which is
        // then turned into 80. The sheet must therefore hold no question mark of its own.
        QTest::newRow("Windows-1252, semicolon, CRLF")
            << form(";", "\r\n").toLatin1().replace("\x3F", "\x80")
            << true;  // the euro sign is 0x80 in Windows-1252, no Latin-1 byte
        QTest::newRow("UTF-8, tab, LF") << form("\t", "\n").toUtf8() << false;
        QByteArray le("\xFF\xFE");
        QByteArray be("\xFE\xFF");
        // Both byte orders are built from the same code units, low byte first in one and high byte
        // first in the other: € is 20AC, so AC 20 and 20 AC.
        for (const QChar c : form("\t", "\r\n")) {
            const char16_t u = c.unicode();
            le += char(u & 0xFF);
            le += char(u >> 8);
            be += char(u >> 8);
            be += char(u & 0xFF);
        }
        QTest::newRow("UTF-16 little-endian, tab, CRLF") << le << false;
        QTest::newRow("UTF-16 big-endian, tab, CRLF") << be << false;
    }
    void spreadsheetFormsReadAlike() {
        QFETCH(QByteArray, csv);
        QFETCH(bool, windows1252);
        const Manifest m = Read(csv, Direction::Set, true);
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        // The flag is set only for the Windows-1252 form; the UTF-16 forms leave it false as well.
        QCOMPARE(m.readAsWindows1252, windows1252);
        QCOMPARE(m.rows.size(), std::size_t(2));
        QCOMPARE(m.rows[0].port, std::string("COM1"));
        // The name is kept as UTF-8, while the lines below it are already in Windows-1252. Code
        // that handles both must not mix them up.
        QCOMPARE(m.rows[0].name, std::string("Waage Süd, Raum 4"));
        QCOMPARE(m.rows[0].lines[0], std::string("Gr\xF6\xDF"
                                                 "e 5 \x80"));
        QCOMPARE(m.rows[1].model->Name, std::string("317"));
        QCOMPARE(m.rows[1].lines[0], std::string("-- Lab 4 --"));
        QCOMPARE(m.rows[1].lines[1], std::string("say \"hi\""));
    }

    void portsMustMeanOneDeviceEach() {
        // COM1 and COM5 share a path and COM3 is absent, which gives the two kinds of fault that
        // CheckPorts can add here.
        NamedPorts ports(
            {{"COM1", "/dev/ttyUSB0"}, {"COM2", "/dev/ttyUSB1"}, {"COM5", "/dev/ttyUSB0"}});
        Manifest m = Read("model;Port;line1\nMYD;COM1;a\nMYD;COM2;b\nMYD;COM3;c\nMYD;COM5;d\n");
        QVERIFY(m.ok());
        // The manifest is changed in place: it was ok before the call, and afterwards it has
        // errors and its rows are gone, the good COM2 row included.
        CheckPorts(m, ports);
        QVERIFY(!m.ok());
        QVERIFY(m.rows.empty());
        // The whole text is compared, so the order of the faults counts, and so does the header's
        // own spelling "Port".
        QCOMPARE(Errors(m),
                 QString("row 4, column B (Port): COM3 names no device (see --list-ports)\n"
                         "row 5, column B (Port): COM5 means the same device as COM1 in row 2"));

        Manifest fine = Read("port;model;line1\nCOM1;MYD;a\nCOM2;MYD;b\n");
        CheckPorts(fine, ports);
        QVERIFY(fine.ok());
        QCOMPARE(fine.rows.size(), std::size_t(2));
    }

    // Two COM names for one device would race for it, and which lines end on the balance
    // would depend on thread order: the paths are compared by the file they lead to.
    void oneDeviceUnderTwoPathsIsRefused_data() {
        // The path is relative to the temporary directory and is joined to it with a slash;
        // "/tty0" thus yields the doubled slash.
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("a symlink to it") << "link" << true;
        QTest::newRow("a chain of symlinks") << "chain" << true;
        QTest::newRow("a detour through ..") << "sub/../tty0" << true;
        QTest::newRow("a doubled slash") << "/tty0" << true;
        QTest::newRow("another device") << "tty1" << false;
    }
    void oneDeviceUnderTwoPathsIsRefused() {
        QFETCH(QString, second);
        QFETCH(bool, same);
        QTemporaryDir dir;
        // The targets must exist, because a path can only be followed to its file if there is one.
        // Plain files serve as devices.
        for (const char* name : {"tty0", "tty1"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Without this directory, "sub/../tty0" would lead nowhere.
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(QFile::link(dir.filePath("tty0"), dir.filePath("link")));
        // chain points to link and link to tty0, so following a single step would not be enough to
        // find the shared file.
        QVERIFY(QFile::link(dir.filePath("link"), dir.filePath("chain")));
        NamedPorts ports({{"COM3", dir.filePath("tty0").toStdString()},
                          {"COM4", (dir.path() + "/" + second).toStdString()}});
        Manifest m = Read("port;model;line1\nCOM3;MYD;a\nCOM4;MYD;b\n");
        CheckPorts(m, ports);
        QCOMPARE(m.ok(), !same);
        // One shared device drops both rows, not just the second.
        QCOMPARE(m.rows.size(), std::size_t(same ? 0 : 2));
        if (same) {
            QCOMPARE(
                Errors(m),
                QString("row 3, column A (port): COM4 means the same device as COM3 in row 2"));
        }
    }

    void forceLetsMarkedLinesThrough() {
        // The same tab without force is a fault in faults_data; with force it must arrive
        // unchanged.
        const Manifest m = Read("port;model;line1\nCOM1;MYD;a\tb\n", Direction::Set, true);
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        QCOMPARE(m.rows[0].lines[0], std::string("a\tb"));
    }

    void getIgnoresTheLines() {
        // The same file serves get and set: lines a set would refuse do not stop a get.
        const Manifest m = Read("port;model;line1\nCOM1;MYD;Größe Ω\n", Direction::Get);
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        // The line cell is not even converted: the Ω would fail under force too, yet here the line
        // is simply left empty.
        QCOMPARE(m.rows[0].lines[0], std::string());
        // A get needs no line columns at all, while a set refuses the same file with "no column
        // line1 to line5".
        QVERIFY(Read("port;model\nCOM1;MYD\n", Direction::Get).ok());
    }

    // What the history's export guards with an apostrophe, a manifest keeps as written.
    void leadingApostropheIsText() {
        const Manifest m = Read("port;model;line1;line2\nCOM1;MYD;'=1+1;'0815\n");
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        QCOMPARE(m.rows[0].lines[0], std::string("'=1+1"));
        QCOMPARE(m.rows[0].lines[1], std::string("'0815"));
    }

    void linesAreNotTrimmed() {
        // Port and model are matched without their surrounding blanks. In a line, blanks are part
        // of the text to print, so even a cell of one space is kept.
        const Manifest m = Read("port;model;line1;line2\n COM1 ; MYD ;  two spaces ; \n");
        QVERIFY2(m.ok(), qPrintable(Errors(m)));
        QCOMPARE(m.rows[0].port, std::string("COM1"));
        QCOMPARE(m.rows[0].lines[0], std::string("  two spaces "));
        QCOMPARE(m.rows[0].lines[1], std::string(" "));
    }
};

QTEST_APPLESS_MAIN(ManifestTest)
#include "tst_manifest.moc"
