// The one check a person's header line passes before it may go to a balance: which fault comes
// first when a line has several, where it is, and what bytes the line becomes.

#include <QtTest>

#include "balance/line_check.h"

using namespace ardevo;

// Checks header lines given as UTF-8 against a length limit and compares three results: the fault,
// its place and the converted bytes. A second table covers the text that names the character at a
// given offset. Both tests are pure calls on in-memory bytes and share no state. Together the rows
// fix the precedence of faults: unmappable character, NUL, too long, then outside printable ASCII.
Q_DECLARE_METATYPE(ardevo::LineFault)

class TstLineCheck : public QObject {
    Q_OBJECT
private slots:
    void check_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<LineFault>("fault");
        QTest::addColumn<int>("at");  // -1: none
        // Expected for refused lines too: the conversion runs to the end, with "?" for what has no
        // Windows-1252 byte.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain ASCII passes")
            << QByteArray("Lab 3") << 24 << LineFault::None << -1 << QByteArray("Lab 3");
        QTest::newRow("empty line passes")
            << QByteArray() << 24 << LineFault::None << -1 << QByteArray();
        QTest::newRow("exactly the limit passes")
            << QByteArray(24, 'x') << 24 << LineFault::None << -1 << QByteArray(24, 'x');
        QTest::newRow("one over the limit")
            << QByteArray(25, 'x') << 24 << LineFault::TooLong << -1 << QByteArray(25, 'x');
        // Six bytes of UTF-8 become three, which fits the limit of 3. The line thus passes the
        // length check and fails only on the next one.
        QTest::newRow("umlauts count one each")
            << QByteArray("\xC3\xA4\xC3\xB6\xC3\xBC") << 3 << LineFault::OutsidePrintableAscii << 0
            << QByteArray("\xE4\xF6\xFC");
        QTest::newRow("no limit takes any length")
            << QByteArray(300, 'x') << 0 << LineFault::None << -1 << QByteArray(300, 'x');
        // The offset counts UTF-8 bytes: "ab" takes 0 and 1, the umlaut 2 and 3, so the bad
        // character starts at 4. In the converted bytes it would be 3.
        QTest::newRow("unmappable names its byte offset")
            << QByteArray("ab\xC3\xA4\xE2\x82\xBF") << 24 << LineFault::NotWindows1252 << 4
            << QByteArray("ab\xE4?");
        QTest::newRow("invalid UTF-8 is unmappable")
            << QByteArray("a\xFF") << 24 << LineFault::NotWindows1252 << 1 << QByteArray("a?");
        // The explicit size is needed because QByteArray would otherwise end the literal at its
        // NUL.
        QTest::newRow("NUL is refused")
            << QByteArray("a\0b", 3) << 24 << LineFault::Nul << -1 << QByteArray("a\0b", 3);
        // The NUL stands first, at 0, yet the unmappable character at 1 is reported: the kind of
        // fault decides, not its position.
        QTest::newRow("unmappable before NUL")
            << QByteArray("\0\xE2\x82\xBF", 4) << 24 << LineFault::NotWindows1252 << 1
            << QByteArray("\0?", 2);
        // Thirty NULs also exceed the limit of 24, but NUL takes precedence.
        QTest::newRow("NUL before too long")
            << QByteArray(30, '\0') << 24 << LineFault::Nul << -1 << QByteArray(30, '\0');
        // Five characters against a limit of 4, with a tab at the start: the length is reported,
        // and without a place.
        QTest::newRow("too long before outside ASCII")
            << QByteArray("\t2345") << 4 << LineFault::TooLong << -1 << QByteArray("\t2345");
        QTest::newRow("control byte is outside ASCII")
            << QByteArray("ab\tc") << 24 << LineFault::OutsidePrintableAscii << 2
            << QByteArray("ab\tc");
        // 0x7F is let through, although it is a control character.
        QTest::newRow("DEL passes")
            << QByteArray("a\x7F") << 24 << LineFault::None << -1 << QByteArray("a\x7F");
        // Three UTF-8 bytes become the single 0x80, so the line has length 2 and just fits.
        QTest::newRow("euro sign maps to one byte")
            << QByteArray("x\xE2\x82\xAC") << 2 << LineFault::OutsidePrintableAscii << 1
            << QByteArray("x\x80");
    }
    void check() {
        QFETCH(QByteArray, utf8);
        QFETCH(int, maxLength);
        QFETCH(LineFault, fault);
        QFETCH(int, at);
        QFETCH(QByteArray, bytes);
        // Passing the size along keeps NULs inside the line; a view built from the pointer alone
        // would stop at the first.
        const CheckedLine checked = CheckHeaderLine(
            std::string_view(utf8.constData(), std::size_t(utf8.size())), maxLength);
        QCOMPARE(checked.fault, fault);
        // The table's -1 stands for npos, which an int column cannot hold.
        QCOMPARE(checked.at, at < 0 ? std::string::npos : std::size_t(at));
        QCOMPARE(QByteArray::fromStdString(checked.bytes), bytes);
    }

    // How a message names the character at a fault's place.
    void namedCharacter_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("Greek capital omega")
            << QByteArray("x\xCE\xA9") << 1 << QByteArray("'\xCE\xA9' (U+03A9)");
        // The code point is padded to at least four hex digits; beyond the first plane it takes
        // five, as in U+1F600.
        QTest::newRow("umlaut") << QByteArray("\xC3\xBC") << 0 << QByteArray("'\xC3\xBC' (U+00FC)");
        QTest::newRow("beyond the first plane")
            << QByteArray("\xF0\x9F\x98\x80") << 0 << QByteArray("'\xF0\x9F\x98\x80' (U+1F600)");
        QTest::newRow("a tab") << QByteArray("a\tb") << 1 << QByteArray("'\t' (U+0009)");
        QTest::newRow("invalid byte, by value") << QByteArray("a\xFF") << 1 << QByteArray("0xFF");
        // 0xE2 announces three bytes but only two are there, so its value is given instead of a
        // character.
        QTest::newRow("cut sequence, by value")
            << QByteArray("a\xE2\x82") << 1 << QByteArray("0xE2");
        // Offset 1 equals the size of the text, and the result is empty.
        QTest::newRow("past the end") << QByteArray("a") << 1 << QByteArray();
    }
    void namedCharacter() {
        QFETCH(QByteArray, utf8);
        QFETCH(int, at);
        QFETCH(QByteArray, named);
        QCOMPARE(
            QByteArray::fromStdString(NamedCharacter(
                std::string_view(utf8.constData(), std::size_t(utf8.size())), std::size_t(at))),
            named);
    }
};

QTEST_GUILESS_MAIN(TstLineCheck)
#include "tst_line_check.moc"
