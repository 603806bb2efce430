// The virtual balance's own working, byte in and bytes out, on a fake clock.

#include <QtTest>

#include <termios.h>

#include "fake_clock.h"
#include "header_store.h"
#include "line_speed_check.h"
#include "virtual_balance.h"

using namespace ardevo;
using namespace ardevo::sim;

namespace {

BalanceOptions Command() {
    BalanceOptions o;
    o.family = Family::Command;
    o.maxHeaderLength = 24;
    o.serialNumber = "SN42";
    o.header = {"one", "", "three", "", "five"};
    return o;
}

// Every line differs and none is empty, so a record stored in the wrong place or a printout in the
// wrong order shows up at once.
BalanceOptions PrintKey() {
    BalanceOptions o;
    o.family = Family::PrintKey;
    o.maxHeaderLength = 26;
    o.header = {"a", "b", "c", "d", "e"};
    return o;
}

// Returns only what is due at the clock's present time and never advances it. With a delay set,
// the answer would stay inside the balance and the result would be empty.
std::string Exchange(VirtualBalance& b, const std::string& in) {
    b.Receive(in);
    return b.TakeDue();
}

}  // namespace

class TstVirtualBalance : public QObject {
    Q_OBJECT

private slots:
    // The rows separate two kinds of refusal. A well-formed I31 with a line number outside 1 to 5
    // or a text over the limit gets "I31 L"; anything the balance cannot read as a command,
    // including unquoted text or lower case, gets "ES".
    void commands_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("I4") << QByteArray("I4\r\n") << QByteArray("I4 A \"SN42\"\r\n");
        QTest::newRow("read line 3")
            << QByteArray("I31 3\r\n") << QByteArray("I31 A 3 \"three\"\r\n");
        QTest::newRow("read empty line 2")
            << QByteArray("I31 2\r\n") << QByteArray("I31 A 2 \"\"\r\n");
        QTest::newRow("read line 0") << QByteArray("I31 0\r\n") << QByteArray("I31 L\r\n");
        QTest::newRow("read line 6") << QByteArray("I31 6\r\n") << QByteArray("I31 L\r\n");
        QTest::newRow("program line 1")
            << QByteArray("I31 1 \"new\"\r\n") << QByteArray("I31 A\r\n");
        QTest::newRow("program line 6") << QByteArray("I31 6 \"x\"\r\n") << QByteArray("I31 L\r\n");
        QTest::newRow("program 25 characters")
            << QByteArray("I31 1 \"1234567890123456789012345\"\r\n") << QByteArray("I31 L\r\n");
        QTest::newRow("unquoted text") << QByteArray("I31 1 abc\r\n") << QByteArray("ES\r\n");
        QTest::newRow("unknown command") << QByteArray("S\r\n") << QByteArray("ES\r\n");
        QTest::newRow("lower case") << QByteArray("i4\r\n") << QByteArray("ES\r\n");
    }
    void commands() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        test::FakeClock clock;
        VirtualBalance b(Command(), clock);
        b.Connect();
        QCOMPARE(QByteArray::fromStdString(Exchange(b, command.toStdString())), answer);
    }

    void programmingStoresOnlyWhatItAccepts() {
        test::FakeClock clock;
        VirtualBalance b(Command(), clock);
        int changes = 0;
        b.onHeaderChanged = [&](const HeaderLines&) { ++changes; };
        b.Connect();
        Exchange(b, "I31 2 \"say \"hi\"\"\r\n");
        Exchange(b, "I31 3 \"1234567890123456789012345\"\r\n");
        QCOMPARE(b.Header()[1], std::string("say \"hi\""));
        QCOMPARE(b.Header()[2], std::string("three"));
        QCOMPARE(changes, 1);
        QCOMPARE(Exchange(b, "I31 2\r\n"), std::string("I31 A 2 \"say \"hi\"\"\r\n"));
    }

    // The faults add up in one answer: nothing for 300 ms, then "xy" in front, and a closing CR
    // without its LF.
    void faultsShapeTheAnswers() {
        test::FakeClock clock;
        auto o = Command();
        o.noise = true;
        o.noLineFeed = true;
        o.delayMs = 300;
        VirtualBalance b(o, clock);
        b.Connect();
        b.Receive("I4\r\n");
        QCOMPARE(b.TakeDue(), std::string());
        QCOMPARE(b.MsUntilNext(), std::optional<std::uint32_t>(300));
        clock.Advance(300);
        QCOMPARE(b.TakeDue(), std::string("xyI4 A \"SN42\"\r"));
        o.refuse = true;
        o.noise = o.noLineFeed = false;
        o.delayMs = 0;
        VirtualBalance refusing(o, clock);
        refusing.Connect();
        QCOMPARE(Exchange(refusing, "I4\r\n"), std::string("ES\r\n"));
        QCOMPARE(Exchange(refusing, "I31 1\r\n"), std::string("I31 L\r\n"));
    }

    // The flood has no line end, so the CR LF after it closes one overlong command with a single
    // "ES". The I4 that follows must be answered as usual, with nothing left over from the flood
    // in front of it.
    void endlessInputStaysBounded() {
        test::FakeClock clock;
        VirtualBalance b(Command(), clock);
        b.Connect();
        b.Receive(std::string(100000, 'A'));
        QCOMPARE(Exchange(b, "\r\n"), std::string("ES\r\n"));
        QCOMPARE(Exchange(b, "I4\r\n"), std::string("I4 A \"SN42\"\r\n"));
    }

    void printKeyHandshakeAndRecord() {
        test::FakeClock clock;
        VirtualBalance b(PrintKey(), clock);
        b.Connect();
        QCOMPARE(Exchange(b, "x"), std::string());
        QCOMPARE(Exchange(b, "H"), std::string("H"));
        QCOMPARE(Exchange(b, "3NEW LINE 3\r\n"), std::string());
        QCOMPARE(b.Header()[2], std::string("NEW LINE 3"));
        // Without a request first a record is not taken.
        Exchange(b, "1IGNORED\r\n");
        QCOMPARE(b.Header()[0], std::string("a"));
        // A longer line is cut to what the display holds.
        Exchange(b, "H");
        Exchange(b, "2" + std::string(30, 'W') + "\r\n");
        // The leading 2 selects the line and does not count towards the 26 characters kept.
        QCOMPARE(b.Header()[1], std::string(26, 'W'));
    }

    void printKeyFaults() {
        test::FakeClock clock;
        auto o = PrintKey();
        o.noEchoForLine = 2;
        VirtualBalance b(o, clock);
        b.Connect();
        QCOMPARE(Exchange(b, "H"), std::string("H"));
        Exchange(b, "1A\r\n");
        QCOMPARE(Exchange(b, "H"), std::string());
        // A new session counts from one again.
        b.Disconnect();
        b.Connect();
        QCOMPARE(Exchange(b, "H"), std::string("H"));
        o.remote = false;
        VirtualBalance local(o, clock);
        local.Connect();
        QCOMPARE(Exchange(local, "H"), std::string());
    }

    void printKeySendsHeaderAndWeight() {
        test::FakeClock clock;
        auto o = PrintKey();
        o.printAfterMs = 1500;
        VirtualBalance b(o, clock);
        b.PressPrintKey();  // nobody listening: lost
        b.Connect();
        QCOMPARE(b.TakeDue(), std::string());
        QCOMPARE(b.MsUntilNext(), std::optional<std::uint32_t>(1500));
        clock.Advance(1500);
        QCOMPARE(b.TakeDue(), std::string("a\r\nb\r\nc\r\nd\r\ne\r\n    0.000 g\r\n"));
        b.PressPrintKey();
        b.Disconnect();  // unsent bytes go nowhere
        b.Connect();
        // One millisecond is far short of the 1500 ms of the timed print, so any bytes here could
        // only be left over from the key press before the disconnect.
        clock.Advance(1);
        QCOMPARE(b.TakeDue(), std::string());
    }

    void storeKeepsEveryByte() {
        // The explicit length of 7 keeps the text from ending at its leading NUL. The backslash,
        // x, 4 and 1 are four literal characters and must not come back as the letter A, so the
        // store has to escape the backslash as well.
        HeaderLines h{"plain", std::string("\0\r\n\\x41", 7), "\xFC\xDF", "", "end"};
        const QString path = QDir::temp().filePath("ardevo-sim-store-test.txt");
        QVERIFY(SaveHeader(path.toStdString(), h));
        HeaderLines back{};
        QVERIFY(LoadHeader(path.toStdString(), back));
        QCOMPARE(back, h);
        QFile::remove(path);
        QCOMPARE(UnescapeLine("\\x4"), std::string("\\x4"));  // cut escape stays as it is
    }

    // Starting from a zeroed termios, one thing is changed at a time: first the speed alone is
    // wrong, then, with 2400 restored, the flow control alone. Either is enough to break the
    // match.
    void lineCheck() {
        termios t{};
        cfsetospeed(&t, B2400);
        t.c_iflag = IXON | IXOFF;
        const LineSettings command{2400, 7, 2, 0, 2};
        QVERIFY(Matches(Observe(t), command));
        cfsetospeed(&t, B9600);
        QVERIFY(!Matches(Observe(t), command));
        cfsetospeed(&t, B2400);
        t.c_iflag = 0;
        QVERIFY(!Matches(Observe(t), command));
        // The XON/XOFF flags are already cleared here, so hardware flow control stands alone and
        // reads as handshake 1, against the 2 expected above.
        t.c_cflag |= CRTSCTS;
        QCOMPARE(Observe(t).handshake, 1);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output has to be
// included below because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TstVirtualBalance)
#include "tst_virtual_balance.moc"
