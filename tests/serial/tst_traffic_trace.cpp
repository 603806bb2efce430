// The port's traffic tap on a real pseudo-terminal, and the support trace that listens to it:
// what is gathered into one line, the time since the open (across the tick's wrap), the line
// settings, failures, and that a port without a listener works as before.

#include <QtTest>

#include "diagnostics/traffic_trace.h"
#include "fake_clock.h"
#include "serial/serial_port.h"
#include "serial_fixture.h"

using ardevo::TrafficTrace;
using ardevo::test::FakeClock;
using ardevo::test::PtyPort;

namespace {

struct Recorded {
    std::vector<std::string> lines;
    TrafficTrace trace{[this](const std::string& line) { lines.push_back(line); }};
};

const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

}  // namespace

class TstTrafficTrace : public QObject {
    Q_OBJECT

private slots:
    void gathersBytesIntoLines() {
        Recorded r;
        r.trace.Opened(1000, "COM3", 0);
        // One byte at a time, as ReadLine reads: a line feed ends the line.
        for (const char c : std::string("I4 A\r\n")) {
            r.trace.Received(1005, Bytes(&c), 1);
        }
        r.trace.Sent(1010, Bytes("0123456789abcdefXY"), 18);  // 16 a line
        r.trace.Sent(1011, Bytes("\x01"), 1);
        r.trace.Received(1012, Bytes("z"), 1);  // the direction changes
        r.trace.Closed(1100);
        QCOMPARE(r.lines.size(), std::size_t(6));
        QCOMPARE(QString::fromStdString(r.lines[0]), QString("     0 ms  open COM3: ok"));
        QCOMPARE(QString::fromStdString(r.lines[1]),
                 QString("     5 ms  <  49 34 20 41 0D 0A") + QString(31, ' ') + " I4 A..");
        QVERIFY(r.lines[2].find(
                    ">  30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66  0123456789abcdef") !=
                std::string::npos);
        QVERIFY(r.lines[3].find("    10 ms  >  58 59 01 ") == 0);  // the rest, with the next write
        QVERIFY(r.lines[3].substr(r.lines[3].size() - 4) == " XY.");
        QVERIFY(r.lines[4].find("    12 ms  <  7A ") == 0);
        QCOMPARE(QString::fromStdString(r.lines[5]), QString("   100 ms  close"));
    }

    void timeCountsFromTheOpenAcrossTheWrap() {
        Recorded r;
        r.trace.Opened(0xFFFFFFF0u, "COM1", 0);
        r.trace.Sent(0x10u, Bytes("A"), 1);
        r.trace.Flush();
        QCOMPARE(QString::fromStdString(r.lines.back()).left(13), QString("    32 ms  > "));
    }

    void settingsAndFailuresAreNamed() {
        Recorded r;
        r.trace.Opened(0, "COM9", 2);
        r.trace.LineSet(0, 2400, 7, 2, 1, 0);
        r.trace.HandshakeSet(1, 2, 87);
        QCOMPARE(QString::fromStdString(r.lines[0]), QString("     0 ms  open COM9: error 2"));
        QCOMPARE(QString::fromStdString(r.lines[1]),
                 QString("     0 ms  line 2400 baud, 7 data bits, parity even, stop bits 1.5: ok"));
        QCOMPARE(QString::fromStdString(r.lines[2]),
                 QString("     1 ms  handshake software: error 87"));
    }

    // The tap hears what really crossed: a real peer on the other end of the port.
    void thePortTellsItsTap() {
        PtyPort bench;
        QVERIFY(bench.pty.Ok());
        FakeClock clock(500);
        Recorded r;
        CSerialPort port;
        port.SetPortMap(&ardevo::test::NoMachineDevices());
        port.SetClock(&clock);
        port.SetTap(&r.trace);
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        QCOMPARE(port.SetLine(9600, 8, 0, 0), 0u);
        QCOMPARE(port.SetHandshake(1), 0u);
        QCOMPARE(port.WriteText("H\r\n"), 0u);
        QCOMPARE(bench.pty.ReceiveExactly(3), std::string("H\r\n"));
        QVERIFY(bench.pty.Send("ok\r\n"));
        clock.Sleep(7);
        std::string line;
        QVERIFY(port.ReadLine(line, 1000));
        QCOMPARE(line, std::string("ok\r\n"));
        port.Close();
        port.Close();  // closing a closed port tells nothing
        const QStringList got = [&] {
            QStringList l;
            for (const std::string& s : r.lines) {
                l << QString::fromStdString(s).simplified();
            }
            return l;
        }();
        QCOMPARE(got.size(), 6);
        QCOMPARE(got[0], QString("0 ms open COM7: ok"));
        QCOMPARE(got[1], QString("0 ms line 9600 baud, 8 data bits, parity none, stop bits 1: ok"));
        QCOMPARE(got[2], QString("0 ms handshake hardware: ok"));
        QCOMPARE(got[3], QString("0 ms > 48 0D 0A H.."));
        QVERIFY2(got[4].startsWith("7 ms < 6F 6B 0D 0A ok.."), qPrintable(got[4]));
        QVERIFY(got[5].endsWith("ms close"));
    }

    void aFailedOpenIsTold() {
        Recorded r;
        CSerialPort port;
        port.SetPortMap(&ardevo::test::NoMachineDevices());
        port.SetTap(&r.trace);
        QVERIFY(port.Open("COM99", 0, 0) != 0);
        QCOMPARE(r.lines.size(), std::size_t(1));
        QVERIFY(r.lines[0].find("open COM99: error 2") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TstTrafficTrace)
#include "tst_traffic_trace.moc"
