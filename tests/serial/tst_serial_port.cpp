// CSerialPort against a pseudo-terminal: result codes, line parameters as the kernel keeps
// them, paced writes and the line reader on a fake clock.

#include <fcntl.h>
#include <termios.h>

#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "app/texts.h"
#include "fake_clock.h"
#include "serial/serial_port.h"
#include "serial_fixture.h"
#include "settings/memory_profile.h"
#include "settings/settings.h"
#include "termios2_speed.h"

using ardevo::test::FakeClock;
using ardevo::test::OpenedPort;
using ardevo::test::PtyPort;

namespace {

// The parts of the line state that a refused call must leave as they were.
struct LineState {
    // The four flag words are compared whole, so a change to any bit counts, including bits that
    // these tests don't name.
    tcflag_t iflag = 0;
    tcflag_t oflag = 0;
    tcflag_t cflag = 0;
    tcflag_t lflag = 0;
    // Filled with all NCCS control characters, among them VMIN and VTIME, which decide when a raw
    // read returns.
    std::vector<cc_t> cc;
    // Kept apart from cflag because a rate without a B-constant can't be told from the flag bits;
    // it is the number of bits per second.
    std::uint32_t speed = 0;
    // Status flags such as O_NONBLOCK belong to one open of the device, not to the terminal, so
    // they have to be read through the port's own descriptor.
    int fileFlags = 0;
    bool operator==(const LineState&) const = default;
};

// Takes a snapshot of the line. The terminal settings are read through the bench's slave
// descriptor: they belong to the device, so what the port sets through its own descriptor shows up
// there. The port must be open, because the file flags come from its handle.
LineState StateOf(const PtyPort& bench, const CSerialPort& port) {
    const termios t = bench.pty.SlaveTermios();
    LineState s;
    s.iflag = t.c_iflag;
    s.oflag = t.c_oflag;
    s.cflag = t.c_cflag;
    s.lflag = t.c_lflag;
    s.cc.assign(t.c_cc, t.c_cc + NCCS);
    s.speed = KernelOutputSpeed(bench.pty.Slave());
    s.fileFlags = fcntl(static_cast<int>(port.Handle), F_GETFL);
    return s;
}

// Gives a real bool, so that QCOMPARE can set it against a bool column. With a mask of several
// bits it would be true when just one of them is set; the callers pass single-bit flags.
bool Flag(tcflag_t flags, tcflag_t bit) {
    return (flags & bit) != 0;
}

// The line values SetLine takes, as the tables here give them.
struct LineValues {
    // The rate is in bits per second. As the table of accepted values shows, parity is 0 none, 1
    // odd, 2 even, 3 mark, 4 space, and the stop-bit code is 0 for one, 1 for 1.5, 2 for two. Code
    // 1 is thus not one stop bit.
    int baud = 0;
    int databits = 0;
    int parity = 0;
    int stopbits = 0;
};

// The names and types must match those in FetchLine, which looks the columns up by name. Call this
// before adding further columns: a row is filled from left to right, so its first four values are
// then the line values.
void AddLineColumns() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("databits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopbits");
}

// Works only inside a test function whose data function called AddLineColumns, since QFETCH reads
// the current row.
LineValues FetchLine() {
    QFETCH(int, baud);
    QFETCH(int, databits);
    QFETCH(int, parity);
    QFETCH(int, stopbits);
    return {baud, databits, parity, stopbits};
}

std::uint32_t SetLine(CSerialPort& port, const LineValues& line) {
    return port.SetLine(line.baud, line.databits, line.parity, line.stopbits);
}

// A refused call gives `code` and leaves the line as it was. The line starts away from every
// default (mark parity, two stop bits, software handshake, read mode 1), so a call that reset
// any part of it would show.
void CheckRefusedLeavesTheLine(const std::function<std::uint32_t(CSerialPort&)>& call,
                               std::uint32_t code) {
    // A failed QCOMPARE returns from this helper only, not from the test that called it. Callers
    // therefore make it their last statement.
    OpenedPort bench;
    CSerialPort& port = bench.port;
    QCOMPARE(port.SetLine(4800, 7, 3, 2), 0u);
    QCOMPARE(port.SetHandshake(2), 0u);
    QCOMPARE(port.SetReadTimeouts(1), 0u);
    // Taken after the three accepted calls, so that only the call under test can make a
    // difference.
    const LineState before = StateOf(bench, port);
    QCOMPARE(call(port), code);
    // The code has to arrive both ways, as the return value and in LastError.
    QCOMPARE(port.LastError, code);
    QVERIFY(StateOf(bench, port) == before);
}

// A port opened on a fake clock that notes the times it calls its idle hook.
struct IdleBench {
    // Must stay ahead of bench: members are built in the order of declaration, and bench takes the
    // clock's address. In the reverse order of destruction the clock then also outlives the port
    // that uses it.
    FakeClock clock;
    OpenedPort bench{&clock};
    std::vector<std::uint32_t> calls;
    IdleBench() {
        // The hook holds this object's address, so an IdleBench must stay where it was built; a
        // copy or a move would leave the hook filling the old object.
        bench.port.SetIdleHook([this] { calls.push_back(clock.Now()); });
    }
};

// Lets a table row name the method to call; the switch in closedPortGives6 turns the value into
// the call. A new value needs a row and a case there.
enum class Call { SetLine, SetHandshake, SetReadTimeouts, Write, WriteText, Read, WritePaced };

}  // namespace

// Needed to keep a Call in a test table column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

class TestSerialPort : public QObject {
    Q_OBJECT

private slots:
    void openOnOpenPortGives1247AndKeepsItUsable() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        // Copied before the second Open, to show that the refusal neither replaces nor closes the
        // descriptor in use. The traffic in both directions below shows that it still works.
        const auto handle = port.Handle;
        QCOMPARE(port.Open("COM7", 0, 0), ardevo::kErrorAlreadyInitialized);
        QCOMPARE(port.LastError, ardevo::kErrorAlreadyInitialized);
        QCOMPARE(port.Handle, handle);
        QCOMPARE(port.WriteText("ping"), 0u);
        QCOMPARE(bench.pty.ReceiveExactly(4), std::string("ping"));
        QVERIFY(bench.pty.Send("pong"));
        std::string line;
        // The line arrives in two sends, yet ReadLine must return it as one, ending at the line
        // feed and not where the first send ended.
        QVERIFY(bench.pty.Send("\n"));
        QVERIFY(port.ReadLine(line, 2000));
        QCOMPARE(line, std::string("pong\n"));
    }

    void openDiscardsInputThatCameBefore() {
        PtyPort bench;
        // Sent before the port exists. The bytes wait in the terminal, so without a discard during
        // Open the Read below would hand them over as fresh input.
        QVERIFY(bench.pty.Send("stale"));
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        char buffer[8];
        // A value that no correct call gives, so that the 0 checked below must have been written
        // by Read. Other tests preset their counters in the same way.
        std::uint32_t count = 99;
        QCOMPARE(port.Read(buffer, sizeof buffer, &count), 0u);
        QCOMPARE(count, 0u);
    }

    void missingPortGives2AndProbe1_data() {
        QTest::addColumn<QString>("variable");
        QTest::newRow("name assigned to nothing") << QString();
        QTest::newRow("assigned device path is gone") << QString("COM9=/dev/ardevo-no-such-tty");
        QTest::newRow("assigned pty number unused") << QString("COM9=/dev/pts/987654");
    }
    void missingPortGives2AndProbe1() {
        QFETCH(QString, variable);
        // Has to be in place before Open and Probe, and stay so until both have run, because it
        // decides what COM9 stands for in this test.
        ardevo::test::ScopedEnv env(ardevo::serialio::kPortsVariable, variable.toStdString());
        CSerialPort port;
        QCOMPARE(port.Open("COM9", 0, 0), ardevo::kErrorFileNotFound);
        QCOMPARE(port.LastError, ardevo::kErrorFileNotFound);
        QVERIFY(!port.IsOpen());
        // The port keeps the reason for a failed Open beside the numeric code, and here both have
        // to say that nothing was found.
        QCOMPARE(port.LastOpenFailure(), ardevo::serialio::OpenFailure::NotFound);
        QCOMPARE(CSerialPort::Probe("COM9", ardevo::test::NoMachineDevices()),
                 ardevo::kProbeMissing);
    }

    void probeOfFreePortLeavesItFree() {
        PtyPort bench;
        // The order matters: the Open that follows shows that the probe kept no hold on the device
        // that would shut the next user out.
        QCOMPARE(CSerialPort::Probe("COM7"), ardevo::kProbeFree);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
    }

    void closedPortGives6_data() {
        QTest::addColumn<Call>("call");
        QTest::newRow("SetLine") << Call::SetLine;
        QTest::newRow("SetHandshake") << Call::SetHandshake;
        QTest::newRow("SetReadTimeouts") << Call::SetReadTimeouts;
        QTest::newRow("Write") << Call::Write;
        QTest::newRow("WriteText") << Call::WriteText;
        QTest::newRow("Read") << Call::Read;
        QTest::newRow("WritePaced") << Call::WritePaced;
    }
    void closedPortGives6() {
        QFETCH(Call, call);
        FakeClock clock;
        CSerialPort port;
        // WritePaced pauses even after chunks that fail; on the fake clock those pauses cost no
        // real time.
        port.SetClock(&clock);
        // The closing zero is for WriteText, which gets no length. The other calls are given 3 and
        // leave it out.
        char buffer[4] = {'a', 'b', 'c', 0};
        std::uint32_t count = 77;
        std::uint32_t result = 0;
        switch (call) {
            case Call::SetLine:
                result = port.SetLine(9600, 8, 0, 0);
                break;
            case Call::SetHandshake:
                result = port.SetHandshake(0);
                break;
            case Call::SetReadTimeouts:
                result = port.SetReadTimeouts(0);
                break;
            case Call::Write:
                result = port.Write(buffer, 3, &count);
                break;
            case Call::WriteText:
                result = port.WriteText(buffer, &count);
                break;
            case Call::Read:
                result = port.Read(buffer, 3, &count);
                break;
            case Call::WritePaced:
                result = port.WritePaced(buffer, 3, &count, 1, 1);
                break;
        }
        QCOMPARE(result, ardevo::kErrorInvalidHandle);
        QCOMPARE(port.LastError, ardevo::kErrorInvalidHandle);
        // Only these four calls take the counter. They must set it to 0 on failure, so that a
        // caller who looks at the count alone doesn't take 77 bytes for done.
        if (call == Call::Write || call == Call::WriteText || call == Call::Read ||
            call == Call::WritePaced) {
            QCOMPARE(count, 0u);
        }
        // Close of a closed port succeeds and keeps the code of the failed call.
        QCOMPARE(port.Close(), 0u);
        QCOMPARE(port.LastError, ardevo::kErrorInvalidHandle);
    }

    void modeOutOfRangeChangesNothing_data() {
        // Chooses the setter: true for SetHandshake, which takes 0 to 2, false for
        // SetReadTimeouts, which takes 0 and 1. The rows use the values just outside each range.
        QTest::addColumn<bool>("handshake");
        QTest::addColumn<int>("mode");
        QTest::newRow("handshake 3") << true << 3;
        QTest::newRow("handshake -1") << true << -1;
        QTest::newRow("read time-outs 2") << false << 2;
        QTest::newRow("read time-outs -1") << false << -1;
    }
    void modeOutOfRangeChangesNothing() {
        QFETCH(bool, handshake);
        QFETCH(int, mode);
        CheckRefusedLeavesTheLine(
            [&](CSerialPort& port) {
                return handshake ? port.SetHandshake(mode) : port.SetReadTimeouts(mode);
            },
            ardevo::kEInvalidArg);
    }

    void lineValueTheLineCannotTakeChangesNothing_data() {
        // Each row spoils an otherwise usable setting. The two 1.5 rows are refused for the
        // combination: the same stop-bit code is accepted with 5 data bits in
        // lineParametersReachTheLine.
        AddLineColumns();
        QTest::newRow("4 data bits") << 9600 << 4 << 0 << 0;
        QTest::newRow("9 data bits") << 9600 << 9 << 0 << 0;
        QTest::newRow("parity code 5") << 9600 << 8 << 5 << 0;
        QTest::newRow("parity code -1") << 9600 << 8 << -1 << 0;
        QTest::newRow("stop-bit code 3") << 9600 << 8 << 0 << 3;
        QTest::newRow("1.5 stop bits with 8 data bits") << 9600 << 8 << 0 << 1;
        QTest::newRow("1.5 stop bits with 7 data bits") << 9600 << 7 << 2 << 1;
        QTest::newRow("baud rate 0") << 0 << 8 << 0 << 0;
        QTest::newRow("negative baud rate") << -9600 << 8 << 0 << 0;
    }
    void lineValueTheLineCannotTakeChangesNothing() {
        const LineValues line = FetchLine();
        // A refused line value gives the system's EINVAL, while a mode out of range gives
        // kEInvalidArg. Callers can tell the two apart, so the codes must not be merged.
        CheckRefusedLeavesTheLine([&](CSerialPort& port) { return SetLine(port, line); },
                                  std::uint32_t(EINVAL));
    }

    void lineParametersReachTheLine_data() {
        AddLineColumns();
        // Mark and space are "stick" parity: CMSPAR fixes the parity bit, and PARODD then chooses
        // mark when set and space when clear. INPCK is expected whenever there is a parity to
        // check.
        QTest::addColumn<bool>("parodd");
        QTest::addColumn<bool>("cmspar");
        QTest::addColumn<bool>("inpck");
        QTest::addColumn<bool>("cstopb");
        // Each row starts from mark parity with two stop bits, so leftovers would show.
        QTest::newRow("none clears PARODD, CMSPAR, INPCK")
            << 1200 << 8 << 0 << 0 << false << false << false << false;
        QTest::newRow("odd") << 9600 << 7 << 1 << 0 << true << false << true << false;
        QTest::newRow("even after mark clears PARODD, CMSPAR")
            << 9600 << 7 << 2 << 0 << false << false << true << false;
        QTest::newRow("mark") << 2400 << 7 << 3 << 0 << true << true << true << false;
        QTest::newRow("space") << 2400 << 7 << 4 << 0 << false << true << true << false;
        // One flag, CSTOPB, stands for both two and 1.5 stop bits, as termios has no separate bit
        // for 1.5; the number of data bits makes the difference.
        QTest::newRow("two stop bits") << 19200 << 8 << 0 << 2 << false << false << false << true;
        QTest::newRow("1.5 stop bits with 5 data bits")
            << 110 << 5 << 0 << 1 << false << false << false << true;
        QTest::newRow("14400 without a B-constant")
            << 14400 << 8 << 0 << 0 << false << false << false << false;
        QTest::newRow("56000 without a B-constant")
            << 56000 << 8 << 2 << 0 << false << false << true << false;
        QTest::newRow("128000 without a B-constant")
            << 128000 << 8 << 0 << 0 << false << false << false << false;
        QTest::newRow("256000 without a B-constant")
            << 256000 << 8 << 0 << 0 << false << false << false << false;
        QTest::newRow("31250, a rate of no list")
            << 31250 << 8 << 0 << 0 << false << false << false << false;
        QTest::newRow("115200") << 115200 << 8 << 0 << 0 << false << false << false << false;
    }
    void lineParametersReachTheLine() {
        const LineValues line = FetchLine();
        QFETCH(bool, parodd);
        QFETCH(bool, cmspar);
        QFETCH(bool, inpck);
        QFETCH(bool, cstopb);
        OpenedPort bench;
        CSerialPort& port = bench.port;
        // Mark parity and two stop bits switch on all four flags in the table. For the "even" row
        // SetLine then has to clear PARODD, CMSPAR and CSTOPB while INPCK stays on; code that
        // merely adds flags would fail there.
        QCOMPARE(port.SetLine(300, 5, 3, 2), 0u);
        QCOMPARE(SetLine(port, line), 0u);
        // Data bits and PARENB are left out of the comparison because the Linux pty driver forces
        // 8 bits without parity, whatever was asked for.
        const termios t = bench.pty.SlaveTermios();
        QCOMPARE(Flag(t.c_cflag, PARODD), parodd);
        QCOMPARE(Flag(t.c_cflag, CMSPAR), cmspar);
        QCOMPARE(Flag(t.c_iflag, INPCK), inpck);
        QCOMPARE(Flag(t.c_cflag, CSTOPB), cstopb);
        // Input and output speed are separate values in the kernel, so both are checked. They are
        // read as plain numbers, which also works for rates such as 14400 that have no B-constant.
        QCOMPARE(KernelOutputSpeed(bench.pty.Slave()), std::uint32_t(line.baud));
        QCOMPARE(KernelInputSpeed(bench.pty.Slave()), std::uint32_t(line.baud));
        // Raw: nothing echoed, edited or translated on the way.
        QVERIFY(Flag(t.c_cflag, CLOCAL) && Flag(t.c_cflag, CREAD));
        QVERIFY(!Flag(t.c_lflag, ICANON) && !Flag(t.c_lflag, ECHO) && !Flag(t.c_lflag, ISIG));
        QVERIFY(!Flag(t.c_oflag, OPOST) && !Flag(t.c_iflag, ICRNL) && !Flag(t.c_iflag, ISTRIP));
    }

    void standardRateUsesItsConstant() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        // Comes first to put the line on a rate outside the B-constants. The 1200 after it must
        // replace that custom coding with B1200, or programs that read the speed with cfgetospeed
        // would not recognise it.
        QCOMPARE(port.SetLine(14400, 8, 0, 0), 0u);
        QCOMPARE(port.SetLine(1200, 8, 0, 0), 0u);
        const termios t = bench.pty.SlaveTermios();
        QCOMPARE(cfgetospeed(&t), speed_t(B1200));
        QCOMPARE(cfgetispeed(&t), speed_t(B1200));
    }

    void handshakeReachesTheLine_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("crtscts");
        QTest::addColumn<bool>("xonxoff");
        QTest::newRow("off") << 0 << false << false;
        QTest::newRow("hardware") << 1 << true << false;
        QTest::newRow("software") << 2 << false << true;
    }
    void handshakeReachesTheLine() {
        QFETCH(int, mode);
        QFETCH(bool, crtscts);
        QFETCH(bool, xonxoff);
        OpenedPort bench;
        CSerialPort& port = bench.port;
        // Start from the other modes' flags plus IXANY, which no mode may leave behind.
        termios dirty = bench.pty.SlaveTermios();
        dirty.c_cflag |= CRTSCTS;
        dirty.c_iflag |= IXON | IXOFF | IXANY;
        // Set through the bench's descriptor, behind the port's back, so SetHandshake has to work
        // from what the line holds and not from what the port last set. Mode 1, for instance, must
        // keep CRTSCTS and drop IXON, IXOFF and IXANY.
        QCOMPARE(tcsetattr(bench.pty.Slave(), TCSANOW, &dirty), 0);
        QCOMPARE(port.SetHandshake(mode), 0u);
        const termios t = bench.pty.SlaveTermios();
        QCOMPARE(Flag(t.c_cflag, CRTSCTS), crtscts);
        QCOMPARE(Flag(t.c_iflag, IXON), xonxoff);
        QCOMPARE(Flag(t.c_iflag, IXOFF), xonxoff);
        QVERIFY(!Flag(t.c_iflag, IXANY));
    }

    void readTimeoutModes() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        char buffer[8] = {};
        std::uint32_t count = 99;
        QCOMPARE(port.Read(buffer, 3, &count), 0u);  // mode 0 after Open: nothing there, at once
        QCOMPARE(count, 0u);
        QCOMPARE(port.SetReadTimeouts(1), 0u);
        QVERIFY(bench.pty.Send("ab"));
        // Two of the three bytes are there at once and the third comes about 30 ms later. A read
        // that returned with what it had would give 2; mode 1 has to wait and give 3.
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            bench.pty.Send("c");
        });
        const std::uint32_t result = port.Read(buffer, 3, &count);
        // Join before the checks: a failed QCOMPARE leaves the function, and destroying a thread
        // that is still joinable ends the whole program.
        late.join();
        QCOMPARE(result, 0u);
        QCOMPARE(count, 3u);
        QCOMPARE(std::string(buffer, 3), std::string("abc"));
    }

    void pacedWriteMakesChunksWithPauses_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("chunk");
        // The number of chunks, length divided by chunk size and rounded up: 7 bytes in chunks of
        // 3 go as 3, 3 and 1, so 3 passes. A chunk larger than the text makes one pass.
        QTest::addColumn<int>("passes");
        QTest::newRow("five-byte text, chunk 1") << QByteArray("4AB\r\n") << 1 << 5;
        QTest::newRow("seven bytes, chunk 3") << QByteArray("ABCDEFG") << 3 << 3;
        QTest::newRow("chunk larger than the text") << QByteArray("AB") << 10 << 1;
    }
    void pacedWriteMakesChunksWithPauses() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, chunk);
        QFETCH(int, passes);
        FakeClock clock;
        OpenedPort bench(&clock);
        CSerialPort& port = bench.port;
        std::uint32_t count = 0;
        QCOMPARE(port.WriteTextPaced(bytes.constData(), &count, 5, std::uint32_t(chunk)), 0u);
        QCOMPARE(count, std::uint32_t(bytes.size()));
        // One pause of 5 ms for each pass, the last included. The round brackets matter: they
        // build a vector of that many fives, where braces would make a list of two numbers.
        QCOMPARE(clock.sleeps, std::vector<std::uint32_t>(std::size_t(passes), 5u));
        QCOMPARE(bench.pty.ReceiveExactly(std::size_t(bytes.size())), bytes.toStdString());
    }

    // Ten one-byte chunks with 20 ms pauses bring the clock to 20, 40, 60 and so on up to 200. The
    // hook runs at the first pause that ends at least 50 ms after its last call: at 60, 120 and
    // 180. At 200 only 20 ms have passed, so there is no fourth call.
    void pacedWriteIdleHookAtMostEvery50ms() {
        IdleBench idle;
        QCOMPARE(idle.bench.port.WriteTextPaced("0123456789", nullptr, 20, 1), 0u);
        // The extra brackets keep the commas in the list from being taken as separators between
        // the macro's arguments.
        QCOMPARE(idle.calls, (std::vector<std::uint32_t>{60, 120, 180}));
        QCOMPARE(idle.bench.pty.ReceiveExactly(10), std::string("0123456789"));
    }

    void pacedWriteOfNothingWritesNothing() {
        FakeClock clock;
        OpenedPort bench(&clock);
        CSerialPort& port = bench.port;
        std::uint32_t count = 99;
        // The length decides, not the text: with 0 the "x" must stay unsent. Nothing written also
        // means no pause, which the empty list of sleeps shows.
        QCOMPARE(port.WritePaced("x", 0, &count, 5, 1), 0u);
        QCOMPARE(port.WriteTextPaced("", &count, 5, 1), 0u);
        QCOMPARE(count, 0u);
        QVERIFY(clock.sleeps.empty());
        QCOMPARE(bench.pty.Receive(50), std::string());
    }

    void pacedWriteGoesOnAfterFailedChunk() {
        FakeClock clock;
        CSerialPort port;  // never opened: every chunk's write fails
        port.SetClock(&clock);
        std::uint32_t count = 99;
        // Five bytes in chunks of 2 make three chunks (2, 2, 1). Each fails, each is still
        // followed by its 7 ms pause, and the error is returned at the end. A held line is treated
        // differently: there the first time-out stops the write.
        QCOMPARE(port.WritePaced("ABCDE", 5, &count, 7, 2), ardevo::kErrorInvalidHandle);
        QCOMPARE(count, 0u);
        QCOMPARE(clock.sleeps, (std::vector<std::uint32_t>{7, 7, 7}));
    }

    void pacedWriteWithChunkZeroIsRefused() {
        FakeClock clock;
        OpenedPort bench(&clock);
        CSerialPort& port = bench.port;
        std::uint32_t count = 99;
        // With a chunk of 0 the write could never move forward, so it has to be refused before the
        // first byte goes out.
        QCOMPARE(port.WritePaced("AB", 2, &count, 5, 0), ardevo::kEInvalidArg);
        QCOMPARE(count, 0u);
        QCOMPARE(bench.pty.Receive(50), std::string());
    }

    // Each byte leaves on its own, the pause after it: at every pause the balance's side has
    // the one byte before it and nothing of the next, whatever the machine's load.
    void pacedWriteArrivesOneByteAtATime() {
        // The port pauses through its clock, so overriding Sleep lets the test look at the other
        // end of the line between two chunks, on the same thread and without a race.
        class PeerAtEachPause : public FakeClock {
        public:
            explicit PeerAtEachPause(const ardevo::test::PtyPair& peer) : m_peer(peer) {}
            void Sleep(std::uint32_t ms) override {
                FakeClock::Sleep(ms);
                // Waits up to 5 s for the byte just written, then takes whatever else is there
                // without waiting. "4|" means that the byte came alone; anything behind the bar
                // would be a byte sent too early.
                const std::string byte = m_peer.ReceiveExactly(1, 5000);
                seen.push_back(byte + "|" + m_peer.Receive(0));
            }
            std::vector<std::string> seen;

        private:
            const ardevo::test::PtyPair& m_peer;
        };
        PtyPort bench;
        // This clock needs the pty and the port needs the clock, so the three are built in that
        // order by hand; OpenedPort, which takes a finished clock, doesn't fit here.
        PeerAtEachPause clock(bench.pty);
        CSerialPort port;
        port.SetClock(&clock);
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        std::uint32_t count = 0;
        QCOMPARE(port.WriteTextPaced("4AB\r\n", &count, 25, 1), 0u);
        QCOMPARE(count, 5u);
        QCOMPARE(clock.seen, (std::vector<std::string>{"4|", "A|", "B|", "\r|", "\n|"}));
    }

    void readLineEndsAtFirstLineFeed() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        QVERIFY(bench.pty.Send("I4 A\r\nX"));
        std::string line;
        QVERIFY(port.ReadLine(line, 2000));
        QCOMPARE(line, std::string("I4 A\r\n"));
        char next = 0;
        std::uint32_t count = 0;
        // What follows the line feed still belongs to the next reader, so ReadLine must not
        // swallow it, and a plain Read has to find the X.
        QCOMPARE(port.Read(&next, 1, &count), 0u);
        QCOMPARE(count, 1u);
        QCOMPARE(next, 'X');
    }

    void readLineKeepsNulBytes() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        // The explicit length of 5 counts A, NUL, B, CR and LF. Without it the literal would end
        // at the NUL and just "A" would be sent.
        QVERIFY(bench.pty.Send(std::string_view("A\0B\r\n", 5)));
        std::string line;
        QVERIFY(port.ReadLine(line, 2000));
        QCOMPARE(line, std::string("A\0B\r\n", 5));
    }

    void readLineOfSilenceTimesOutWithoutSpinning() {
        FakeClock clock(1000);
        OpenedPort bench(&clock);
        CSerialPort& port = bench.port;
        // Old contents, to show that ReadLine empties the string even when no byte arrives.
        std::string line = "old";
        QVERIFY(!port.ReadLine(line, 20000));
        QVERIFY(line.empty());
        QVERIFY(clock.Now() - 1000 > 20000);
        // The time is up when more than the limit has passed, so with whole milliseconds the
        // reader gives up at 20001 and not at 20000.
        QVERIFY(clock.Now() - 1000 <= 20001);
        // With no idle hook set, nothing has to wake the reader early, so it can sleep through the
        // whole time in one or two waits. A polling loop would leave a long list here.
        QVERIFY2(clock.waits.size() <= 2, qPrintable(QString::number(clock.waits.size())));
    }

    // Failed reads count as silence: the reader still waits instead of spinning.
    void readLineOnClosedPortWaitsOutTheTime() {
        FakeClock clock;
        CSerialPort port;
        port.SetClock(&clock);
        std::string line;
        QVERIFY(!port.ReadLine(line, 5000));
        QVERIFY(line.empty());
        // Starting from 0, the first millisecond beyond the limit of 5000.
        QCOMPARE(clock.Now(), 5001u);
        QVERIFY(clock.waits.size() <= 2);
    }

    void readLineTimeOuts_data() {
        QTest::addColumn<QByteArray>("input");
        // Milliseconds after the start at which the input is sent, against a limit of 1000 in each
        // row. It has no effect in a row without input.
        QTest::addColumn<int>("arrivesAt");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<quint32>("start");
        QTest::newRow("line in time")
            << QByteArray("OK\r\n") << 999 << true << QByteArray("OK\r\n") << 0u;
        QTest::newRow("line cut by the time-out")
            << QByteArray("I4") << 10 << false << QByteArray("I4") << 0u;
        // At 1001 the time is already up, but the byte is there in the same pass: it is put into
        // the line, and the result is false all the same.
        QTest::newRow("line feed in the pass that sees the time-out")
            << QByteArray("\n") << 1001 << false << QByteArray("\n") << 0u;
        // 0xffffff00 lies 256 ms before the 32-bit counter wraps, so input due after 900 ms comes
        // at tick 644. Comparing ticks directly would go wrong here; the reader must work with
        // differences.
        QTest::newRow("tick counter wraps during the wait")
            << QByteArray("OK\r\n") << 900 << true << QByteArray("OK\r\n") << 0xffffff00u;
        QTest::newRow("tick counter wraps, silence")
            << QByteArray() << 0 << false << QByteArray() << 0xffffff00u;
    }
    void readLineTimeOuts() {
        QFETCH(QByteArray, input);
        QFETCH(int, arrivesAt);
        QFETCH(bool, result);
        QFETCH(QByteArray, line);
        QFETCH(quint32, start);
        FakeClock clock(start);
        OpenedPort bench(&clock);
        CSerialPort& port = bench.port;
        if (!input.isEmpty()) {
            clock.At(start + std::uint32_t(arrivesAt),
                     [&] { bench.pty.Send(input.toStdString()); });
        }
        std::string got;
        QCOMPARE(port.ReadLine(got, 1000), result);
        QCOMPARE(got, line.toStdString());
        // Unsigned subtraction stays right across the wrap: 644 minus 0xffffff00 gives 900.
        const std::uint32_t elapsed = clock.Now() - start;
        QVERIFY2(result ? elapsed <= 1000 : (elapsed > 1000 && elapsed < 1100),
                 qPrintable(QString::number(elapsed)));
    }

    void readLineIdleHookAtMostEvery50ms() {
        IdleBench idle;
        std::string line;
        QVERIFY(!idle.bench.port.ReadLine(line, 2000));
        const std::vector<std::uint32_t>& calls = idle.calls;
        // At one call in 50 ms a wait of 2000 ms has room for 40 calls. The bound of 35 leaves
        // some slack but still fails if the hook is called much too seldom; the loop below checks
        // the opposite case.
        QVERIFY2(calls.size() >= 35, qPrintable(QString::number(calls.size())));
        for (std::size_t i = 1; i < calls.size(); ++i) {
            QVERIFY(calls[i] - calls[i - 1] >= ardevo::kIdleIntervalMs);
        }
        QVERIFY(calls.front() >= ardevo::kIdleIntervalMs);
    }

    void readLineOverlongLineKeepsItsStart() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        // Well above the limit, so a large part has to be dropped. The reader must go on to the
        // line feed even so, or the rest of the x's would turn up as the start of the next line.
        const std::size_t length = CSerialPort::kMaxLineLength + 40000;
        // Sent from a second thread because the terminal buffers far less than this; on the test's
        // own thread the send would wait for a reader that hasn't started.
        std::thread writer([&] {
            bench.pty.Send(std::string(length, 'x') + "\r\n");
            bench.pty.Send("next\n");
        });
        std::string line;
        const bool ended = port.ReadLine(line, 20000);
        std::string next;
        const bool nextEnded = port.ReadLine(next, 20000);
        // Both results are kept in variables and checked after the join, since a check that fails
        // earlier would leave the function with the thread still running.
        writer.join();
        QVERIFY(ended);
        QCOMPARE(line.size(), CSerialPort::kMaxLineLength);
        QVERIFY(line.find_first_not_of('x') == std::string::npos);
        QVERIFY(nextEnded);
        QCOMPARE(next, std::string("next\n"));
    }

    void readLineOfEndlessStreamStaysBounded() {
        PtyPort bench;
        FakeClock clock;
        // With input ready all the time the reader has no reason to sleep, so the fake clock needs
        // another way to move on; otherwise the time-out would never come.
        clock.SetTickStep(1);
        CSerialPort port;
        port.SetClock(&clock);
        port.SetIdleHook([] {});  // keeps a gap in the stream from using up the time at once
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        std::atomic<bool> stop{false};
        // Without O_NONBLOCK the writer could hang in write once the reader has stopped, miss the
        // stop flag and block the join for ever.
        fcntl(bench.pty.Master(), F_SETFL, O_NONBLOCK);
        std::thread writer([&] {
            const std::string block(4096, 'y');
            while (!stop) {
                pollfd pfd{bench.pty.Master(), POLLOUT, 0};
                // The 20 ms limit brings the loop back to the stop flag even when the terminal
                // stays full. A short or failed write does no harm, as the data is filler.
                if (poll(&pfd, 1, 20) > 0) {
                    const ssize_t n = write(bench.pty.Master(), block.data(), block.size());
                    (void)n;
                }
            }
        });
        std::string line;
        const bool ended = port.ReadLine(line, 500000);
        // Has to come before the join, because the writer runs until it sees the flag.
        stop = true;
        writer.join();
        QVERIFY(!ended);
        // The stream has no line feed, so the result is false, and the line has to stop growing at
        // exactly the limit while reading goes on.
        QCOMPARE(line.size(), CSerialPort::kMaxLineLength);
    }

    void readLineOnHungUpLineTimesOut() {
        OpenedPort bench;
        CSerialPort& port = bench.port;
        bench.pty.CloseMaster();
        // The kernel hangs the slave up: writes fail with EIO, which must not read as "held" (5).
        QCOMPARE(port.WriteText("x"), ardevo::kErrorIoDevice);
        std::string line;
        const auto before = std::chrono::steady_clock::now();
        // std::clock measures processor time, not elapsed time. On a hung-up terminal poll returns
        // at once, so a reader that relied on it to wait would keep the processor busy for the
        // full 200 ms.
        std::clock_t cpuBefore = std::clock();
        QVERIFY(!port.ReadLine(line, 200));
        const auto wall = std::chrono::steady_clock::now() - before;
        const double cpuMs = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        QVERIFY(wall >= std::chrono::milliseconds(200));
        QVERIFY2(cpuMs < 100, qPrintable(QString::number(cpuMs)));
    }

    // A port opened by mistake, or by a transfer, leaves the device as it found it.
    void closeRestoresTheLineAsFound() {
        PtyPort bench;
        termios found = bench.pty.SlaveTermios();
        // These are flags that a raw line has off, so Open has to change them and Close has to
        // bring them back. They are set before Open, which is when the port sees the line as
        // found.
        found.c_lflag |= ECHO | ICANON | ISIG;
        found.c_oflag |= OPOST;
        found.c_iflag |= ICRNL;
        cfsetispeed(&found, B19200);
        cfsetospeed(&found, B19200);
        QCOMPARE(tcsetattr(bench.pty.Slave(), TCSANOW, &found), 0);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        const LineState before = StateOf(bench, port);
        QCOMPARE(port.SetLine(2400, 7, 2, 2), 0u);
        QCOMPARE(port.SetHandshake(2), 0u);
        QVERIFY(!(StateOf(bench, port) == before));  // the port did change the line
        port.Close();
        // Compared field by field with the saved termios and not through StateOf, which needs the
        // handle of an open port.
        const termios after = bench.pty.SlaveTermios();
        QCOMPARE(after.c_iflag, found.c_iflag);
        QCOMPARE(after.c_oflag, found.c_oflag);
        QCOMPARE(after.c_cflag, found.c_cflag);
        QCOMPARE(after.c_lflag, found.c_lflag);
        QCOMPARE(std::memcmp(after.c_cc, found.c_cc, sizeof found.c_cc), 0);
        QCOMPARE(KernelOutputSpeed(bench.pty.Slave()), 19200u);
    }

    void writeBound_data() {
        QTest::addColumn<quint32>("length");
        QTest::addColumn<int>("baudrate");
        QTest::addColumn<quint32>("boundMs");
        QTest::newRow("a command at 9600 baud gets the floor") << 4u << 9600 << 3000u;
        // Two times 1000 characters of 10 bits are 20000 bits, which at 1200 baud take 16666.7 ms,
        // given as 16667. Four bytes at 9600 would need about 8 ms and so get the floor of 3000.
        QTest::newRow("1000 bytes at 1200 baud: two character times each")
            << 1000u << 1200 << 16667u;
        QTest::newRow("no speed set yet counts as 110 baud") << 100u << 0 << 18182u;
        QTest::newRow("nothing to write gets the floor") << 0u << 2400 << 3000u;
    }
    void writeBound() {
        QFETCH(quint32, length);
        QFETCH(int, baudrate);
        QFETCH(quint32, boundMs);
        QCOMPARE(ardevo::WriteBoundMs(length, baudrate), boundMs);
    }

    // XOFF without XON: the write gives up after its bound instead of waiting for ever.
    void writeToHeldLineFailsAfterItsBound_data() {
        QTest::addColumn<bool>("paced");
        QTest::newRow("one write") << false;
        QTest::newRow("paced write stops at the first held chunk") << true;
    }
    void writeToHeldLineFailsAfterItsBound() {
        QFETCH(bool, paced);
        PtyPort bench;
        FakeClock clock;
        CSerialPort port;
        port.SetClock(&clock);
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        QCOMPARE(port.SetLine(9600, 8, 0, 0), 0u);
        QCOMPARE(port.SetHandshake(2), 0u);
        // The XOFF character, which software handshake (mode 2) obeys by stopping output.
        QVERIFY(bench.pty.Send("\x13"));
        // A read takes the byte in; the line discipline keeps XOFF to itself.
        char byte = 0;
        std::uint32_t got = 9;
        QCOMPARE(port.Read(&byte, 1, &got), 0u);
        QCOMPARE(got, 0u);
        std::uint32_t written = 99;
        // Each of the four one-byte chunks could wait for the 3000 ms floor. Stopping at the first
        // one keeps the total just above 3000; going on would take more than 12000.
        const std::uint32_t result = paced ? port.WriteTextPaced("I4\r\n", &written, 5, 1)
                                           : port.WriteText("I4\r\n", &written);
        QCOMPARE(result, ardevo::kErrorTimeout);
        QCOMPARE(written, 0u);
        QVERIFY2(clock.Now() > 3000 && clock.Now() < 3100,
                 qPrintable(QString::number(clock.Now())));
        // Nothing may have reached the other side, in line with the count of 0: a caller can send
        // the whole text again without doubling a part of it.
        QCOMPARE(bench.pty.Receive(0), std::string());
        // XON lets the line go on.
        QVERIFY(bench.pty.Send("\x11"));
        QCOMPARE(port.Read(&byte, 1, &got), 0u);
        QCOMPARE(port.WriteText("ok"), 0u);
        QCOMPARE(bench.pty.ReceiveExactly(2), std::string("ok"));
    }

    void openWithSettingsFailuresThrowAndLeaveThePortClosed_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("databits");
        QTest::addColumn<int>("handshake");
        QTest::addColumn<quint32>("text");
        // Each row gets past the steps before the one that fails: opening, then the line values,
        // then the handshake. The text number tells the user which step it was.
        QTest::newRow("missing port gives 105") << "COM55" << 8 << 0 << 105u;
        QTest::newRow("line value refused gives 106") << "COM7" << 9 << 0 << 106u;
        QTest::newRow("handshake refused gives 107") << "COM7" << 8 << 3 << 107u;
    }
    void openWithSettingsFailuresThrowAndLeaveThePortClosed() {
        QFETCH(QString, port);
        QFETCH(int, databits);
        QFETCH(int, handshake);
        QFETCH(quint32, text);
        PtyPort bench;
        ardevo::MemoryProfile profile;
        CSettings settings(profile);
        settings.StorePort(port.toStdString());
        settings.StoreBaudrate(9600);
        settings.StoreDatabits(databits);
        settings.StoreParity(0);
        settings.StoreStopbits(0);
        settings.StoreHandshake(handshake);
        // Stays 0 if nothing is thrown, which no row expects, so a call that wrongly succeeds
        // fails the comparison.
        quint32 thrown = 0;
        try {
            settings.OpenWithSettings();
        } catch (TextId id) {
            thrown = id;
        }
        QCOMPARE(thrown, text);
        QVERIFY(!settings.GetSerialPort().IsOpen());
        // The port is free again: a corrected setting opens it at once.
        settings.StorePort("COM7");
        settings.StoreDatabits(8);
        settings.StoreHandshake(0);
        settings.OpenWithSettings();
        QVERIFY(settings.GetSerialPort().IsOpen());
        // Read from the kernel, to show that the settings reached the line and the port wasn't
        // just opened.
        QCOMPARE(KernelOutputSpeed(bench.pty.Slave()), 9600u);
    }

    // A real adapter, when ARDEVO_TEST_PORT names one (/dev/ttyUSB0) with a loop-back plug on
    // it (TX to RX, RTS to CTS): what the port sends comes back, at the line settings of both
    // families and with every handshake. Without the variable there is no adapter to test.
    void realAdapterLoopBack_data() {
        AddLineColumns();
        QTest::addColumn<int>("handshake");
        QTest::newRow("print-key family: 9600 8N1") << 9600 << 8 << 0 << 0 << 0;
        QTest::newRow("command family: 2400 7E1, software") << 2400 << 7 << 2 << 0 << 2;
        QTest::newRow("1200 8N1, hardware") << 1200 << 8 << 0 << 0 << 1;
        QTest::newRow("115200 8O1") << 115200 << 8 << 1 << 0 << 0;
    }
    void realAdapterLoopBack() {
        const char* device = std::getenv("ARDEVO_TEST_PORT");
        // An empty variable counts as unset. QSKIP leaves the function, so without an adapter
        // nothing below is run.
        if (device == nullptr || *device == '\0') {
            QSKIP("ARDEVO_TEST_PORT is not set: no adapter with a loop-back plug to test");
        }
        const LineValues values = FetchLine();
        QFETCH(int, handshake);
        // Gives the device a port name for this test, so that it takes the same way through Probe
        // and Open as a configured port.
        ardevo::test::ScopedEnv ports(ardevo::serialio::kPortsVariable,
                                      std::string("COM42=") + device);
        QCOMPARE(CSerialPort::Probe("COM42", ardevo::test::NoMachineDevices()), ardevo::kProbeFree);
        CSerialPort port;
        QCOMPARE(port.Open("COM42", 0, 0), 0u);
        QCOMPARE(SetLine(port, values), 0u);
        QCOMPARE(port.SetHandshake(handshake), 0u);
        // Plain 7-bit characters, so the row with 7 data bits can bring them back unchanged, with
        // a line feed at the end for ReadLine to stop at.
        const std::string sent = "I31 1 \"loop back\"\r\n";
        QCOMPARE(port.Write(sent.data(), static_cast<std::uint32_t>(sent.size())), 0u);
        QVERIFY(port.Flush());
        std::string line;
        QVERIFY(port.ReadLine(line, 2000));
        QCOMPARE(line, sent);
        QCOMPARE(port.Close(), 0u);
    }
};

// The guiless main needs no display, so the tests also run on a build machine. The .moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serial_port.moc"
