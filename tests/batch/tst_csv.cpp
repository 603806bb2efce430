/*
 * Feeds raw bytes to the CSV reader and compares the parsed table, flattened to one string, or the
 * fault's row, column and text with what a table of cases expects. A function ending in _data
 * fills the cases and Qt Test runs the slot of the same name once per case, so the names given to
 * addColumn must match those in QFETCH or QTEST. The message language is a global that is set
 * before the first case, because faults are matched by English fragments. GuardCell and
 * ColumnLetters are checked on their own, without going through the parser.
 */
#include <QtTest>

#include "batch/csv.h"

using ardevo::csv::ColumnLetters;
using ardevo::csv::Parse;
using ardevo::csv::Table;

namespace {

// The records as "row:field|field" lines, which a table of cases can state in one string.
QString Render(const Table& t) {
    // Fields are decoded as UTF-8 whatever the input's encoding was, so text the parser left in
    // Windows-1252 or UTF-16 shows up as a mismatch. Nothing is escaped: a line break inside a
    // field appears as one, and a field holding '|' could not be told from two fields.
    QStringList out;
    for (const auto& r : t.records) {
        QStringList fields;
        for (const auto& f : r.fields) {
            fields << QString::fromUtf8(f.data(), qsizetype(f.size()));
        }
        out << QString::number(r.row) + ":" + fields.join('|');
    }
    return out.join('\n');
}

Table ParseBytes(const QByteArray& b) {
    // The size is passed along because the UTF-16 inputs contain zero bytes, at which a view made
    // from the pointer alone would end.
    return Parse(std::string_view(b.constData(), std::size_t(b.size())));
}

}  // namespace

class CsvTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_languageId = ardevo::kLanguageEnglish; }

    // The number before the colon in the expected text is the line on which the record begins, not
    // a running count of records.
    void records_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma, LF") << QByteArray("port,model\nCOM1,MYD\n") << ","
                                   << "1:port|model\n2:COM1|MYD";
        // The mark has to be gone before the first field is stored; left in place, that field
        // would not equal "port".
        QTest::newRow("semicolon, CRLF, BOM")
            << QByteArray("\xEF\xBB\xBFport;model\r\nCOM1;MYD\r\n") << ";"
            << "1:port|model\n2:COM1|MYD";
        QTest::newRow("comma inside a semicolon file is text")
            << QByteArray("port;name\r\nCOM1;Lab, room 4\r\n") << ";"
            << "1:port|name\n2:COM1|Lab, room 4";
        // The header row holds one semicolon and one comma, but the semicolon lies inside quotes
        // and does not count when the separator is chosen.
        QTest::newRow("separator taken outside quotes") << QByteArray("\"a;b\",c\nx,y\n") << ","
                                                        << "1:a;b|c\n2:x|y";
        // Inside quotes, a doubled quote stands for one. The last cell is four quotes: the outer
        // two delimit it and the inner two give a single quote character.
        QTest::newRow("doubled quotes") << QByteArray("a;b\n\"say \"\"hi\"\"\";\"\"\"\"\n") << ";"
                                        << "1:a|b\n2:say \"hi\"|\"";
        QTest::newRow("quoted separator and line break")
            << QByteArray("a,b\n\"x,y\",\"two\nlines\"\nlast,row\n") << ","
            << "1:a|b\n2:x,y|two\nlines\n4:last|row";
        QTest::newRow("no line end at the end") << QByteArray("a,b\n1,2") << ","
                                                << "1:a|b\n2:1|2";
        QTest::newRow("empty fields kept") << QByteArray("a;b;c\n;;x\n") << ";"
                                           << "1:a|b|c\n2:||x";
        QTest::newRow("empty rows skipped, numbers kept")
            << QByteArray("a;b\r\n\r\n;\r\n1;2\r\n;;\r\n") << ";"
            << "1:a|b\n4:1|2";
        QTest::newRow("spaces are data") << QByteArray("a,b\n  x , y\n") << ","
                                         << "1:a|b\n2:  x | y";
        // A quote opens a quoted field only as its first character. After the 5 it is plain text
        // and needs no partner.
        QTest::newRow("quote inside an unquoted field is text")
            << QByteArray("a,b\n5\" scale,x\n") << ","
            << "1:a|b\n2:5\" scale|x";
        QTest::newRow("UTF-8 text") << QByteArray("a;b\nWaage Größe;€\n") << ";"
                                    << "1:a|b\n2:Waage Größe|€";
        QTest::newRow("one column, no separator") << QByteArray("port\nCOM1\n") << ","
                                                  << "1:port\n2:COM1";
        // A row ends at LF, with or without a CR before it, so the CR between x and y stays in the
        // field.
        QTest::newRow("CR alone is data") << QByteArray("a,b\nx\ry,z\n") << ","
                                          << "1:a|b\n2:x\ry|z";
        QTest::newRow("tab") << QByteArray("port\tmodel\r\nCOM1\tMYD\r\n") << "\t"
                             << "1:port|model\n2:COM1|MYD";
        QTest::newRow("tab inside a semicolon file is text")
            << QByteArray("port;name\nCOM1;a\tb\n") << ";"
            << "1:port|name\n2:COM1|a\tb";
        // The separator comes from the header row, not from the blank lines above it, and the
        // rows keep the spreadsheet's numbers.
        QTest::newRow("blank lines before the header row")
            << QByteArray("\n\r\n  \nport;model\nCOM1;MYD\n") << ";"
            << "4:port|model\n5:COM1|MYD";
        QTest::newRow("blank lines before a tab header row")
            << QByteArray("\r\n\r\nport\tmodel\r\nCOM1\tMYD\r\n") << "\t"
            << "3:port|model\n4:COM1|MYD";
    }

    // What a spreadsheet saves as "CSV" in each of its encodings reads the same.
    void encodings_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("expected");
        // The enum travels through the test table as an int, a type Qt can already store there and
        // print when a comparison fails.
        const int utf8 = int(ardevo::csv::Encoding::Utf8);
        const int utf16 = int(ardevo::csv::Encoding::Utf16);
        const int cp1252 = int(ardevo::csv::Encoding::Windows1252);
        QTest::newRow("UTF-8") << QByteArray("a;b\nGröße;€\n") << utf8 << "1:a|b\n2:Größe|€";
        // The literal is split after \xDF because the e that follows is a hex digit and would be
        // read as part of the escape.
        QTest::newRow("Windows-1252") << QByteArray(
                                             "a;b\nGr\xF6\xDF"
                                             "e;\x80\n")
                                      << cp1252 << "1:a|b\n2:Größe|€";
        // Everything up to the last row is valid UTF-8. The byte C3 followed by a quote is not, so
        // the whole input is read again by the other encoding, where C3 is Ã, and the row numbers
        // must come out as before.
        QTest::newRow("Windows-1252, the bad byte late")
            << QByteArray("a,b\n\"1\n2\",x\n3,\"\xC3\"\n") << cp1252 << "1:a|b\n2:1\n2|x\n4:3|Ã";
        // The length is given because the constructor would otherwise stop at the first zero byte:
        // 2 bytes of mark and 10 code units of 2 bytes make 22.
        QTest::newRow("UTF-16 little-endian") << QByteArray(
                                                     "\xFF\xFE"
                                                     "a\0\t\0b\0\r\0\n\0\xD6\0\t\0\xAC\x20\r\0\n\0",
                                                     22)
                                              << utf16 << "1:a|b\n2:Ö|€";
        QTest::newRow("UTF-16 big-endian")
            << QByteArray("\xFE\xFF\0a\0;\0b\0\n\0\xD6\0;\x03\xA9\0\n", 18) << utf16
            << "1:a|b\n2:Ö|Ω";
        // The units D83D and DE00 form one character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        QTest::newRow("UTF-16 surrogate pair") << QByteArray(
                                                      "\xFF\xFE"
                                                      "a\0\n\0\x3D\xD8\x00\xDE\n\0",
                                                      12)
                                               << utf16 << "1:a\n2:\U0001F600";
        // D83D is followed by x instead of a low surrogate. Only the lone half is replaced by
        // U+FFFD; the x after it must survive.
        QTest::newRow("UTF-16 lone surrogate") << QByteArray(
                                                      "\xFF\xFE"
                                                      "a\0\n\0\x3D\xD8x\0\n\0",
                                                      12)
                                               << utf16 << "1:a\n2:\uFFFDx";
    }
    void encodings() {
        QFETCH(QByteArray, input);
        QFETCH(int, encoding);
        QFETCH(QString, expected);
        const Table t = ParseBytes(input);
        // The condition in the message argument keeps an empty optional from being dereferenced
        // when the parse succeeded.
        QVERIFY2(!t.error, t.error ? t.error->message.Text().c_str() : "");
        QCOMPARE(int(t.encoding), encoding);
        QCOMPARE(Render(t), expected);
    }

    void records() {
        QFETCH(QByteArray, input);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        const Table t = ParseBytes(input);
        QVERIFY2(!t.error, t.error ? t.error->message.Text().c_str() : "");
        QCOMPARE(QString(QChar(t.separator)), separator);
        QCOMPARE(Render(t), expected);
    }

    void faults_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed quote names where it began")
            << QByteArray("a;b\nx;\"open\nmore\n") << 2 << 2 << "not closed";
        QTest::newRow("text after the closing quote")
            << QByteArray("a,b,c\n1,\"x\"y,3\n") << 2 << 2 << "follows the closing quote";
        // A byte-order mark says UTF-8: a byte that is not is a fault, not another encoding.
        QTest::newRow("a byte that is not UTF-8 after a UTF-8 mark")
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "a;b\nok;ok\nx;Gr\xF6\xDF"
                   "e\n")
            << 3 << 2 << "not UTF-8";
        // Apart from the mark these are the bytes of "Windows-1252, the bad byte late", which
        // parse without a fault. The line break inside the quotes makes the faulty record row 4.
        QTest::newRow("row number after a quoted line break")
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "a,b\n\"1\n2\",x\n3,\"\xC3\"\n")
            << 4 << 2 << "not UTF-8";
    }

    void faults() {
        QFETCH(QByteArray, input);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, message);
        const Table t = ParseBytes(input);
        // This check has to come first: it leaves the test when there is no error, and the lines
        // below dereference it.
        QVERIFY(t.error.has_value());
        QCOMPARE(t.error->row, row);
        QCOMPARE(t.error->column, column);
        const std::string text = t.error->message.Text();
        QVERIFY2(QString::fromStdString(text).contains(message), text.c_str());
    }

    void guardedCells_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("exported");
        // The apostrophe goes in front of cells whose first character could make a spreadsheet
        // calculate or reinterpret them; the quotes and the address inside stay as they are.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"y\")"
                                 << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("phone number") << "+49 30 1234"
                                      << "'+49 30 1234";
        QTest::newRow("dashes") << "-- Lab 4 --"
                                << "'-- Lab 4 --";
        QTest::newRow("at sign") << "@SUM(A1)"
                                 << "'@SUM(A1)";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        QTest::newRow("carriage return") << "\rx"
                                         << "'\rx";
        // Read as a number, 0815 would lose its zero and become 815, a different identity.
        QTest::newRow("identity with leading zeros") << "0815"
                                                     << "'0815";
        QTest::newRow("a lone zero is a number") << "0"
                                                 << "0";
        QTest::newRow("plain number") << "1234567890"
                                      << "1234567890";
        QTest::newRow("time") << "2026-12-22T10:15:42.250Z"
                              << "2026-12-22T10:15:42.250Z";
        // The first character decides, so an equals sign further in needs no guard.
        QTest::newRow("text") << "Lab 4 = good"
                              << "Lab 4 = good";
        // The cell begins with an apostrophe already and gets no second one.
        QTest::newRow("apostrophe already") << "'=x"
                                            << "'=x";
        QTest::newRow("empty") << ""
                               << "";
    }
    void guardedCells() {
        QFETCH(QString, cell);
        // QTEST fetches the column "exported" itself and compares, so there is no QFETCH for it.
        QTEST(QString::fromStdString(ardevo::csv::GuardCell(cell.toStdString())), "exported");
    }

    void columnLetters_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        // The letters count in base 26 with digits 1 to 26 and no zero. 52 is 1 * 26 + 26, so AZ;
        // 702 is 26 * 26 + 26, so ZZ; 703 is 676 + 26 + 1, so AAA. The cases sit on both sides of
        // these steps.
        QTest::newRow("first") << 1 << "A";
        QTest::newRow("last single") << 26 << "Z";
        QTest::newRow("first double") << 27 << "AA";
        QTest::newRow("AZ") << 52 << "AZ";
        QTest::newRow("BA") << 53 << "BA";
        QTest::newRow("ZZ") << 702 << "ZZ";
        QTest::newRow("AAA") << 703 << "AAA";
    }

    void columnLetters() {
        QFETCH(int, column);
        QFETCH(QString, letters);
        QCOMPARE(QString::fromStdString(ColumnLetters(column)), letters);
    }
};

QTEST_APPLESS_MAIN(CsvTest)
#include "tst_csv.moc"
