// Exclusive use of a port: held by this process, by another one, by root; permission denied told
// apart from held; devices that are not terminals refused without being written to.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <functional>

#include "child_hold.h"
#include "serial/port_release.h"
#include "serial/serial_port.h"
#include "serial_fixture.h"

using ardevo::serialio::OpenFailure;
using ardevo::test::PtyPort;

Q_DECLARE_METATYPE(OpenFailure)

namespace {

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process and gives back the small number it returns; -100 when the
// child did not end normally.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body() & 0xff);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -100;
    }
    return static_cast<signed char>(WEXITSTATUS(status));
}

// The port a holding child keeps open; made only in the child, which is its own process.
CSerialPort& ChildPort() {
    static CSerialPort port;
    return port;
}

// A child process that holds a port open until told to let go.
ardevo::test::ChildHold HoldingChild(const std::string& comName) {
    return ardevo::test::ChildHold([comName] { return ChildPort().Open(comName, 0, 0) == 0; },
                                   [] { ChildPort().Close(); });
}

// Packs an Open result and its failure kind into one exit status.
int Encode(std::uint32_t code, OpenFailure failure) {
    return static_cast<int>(code) * 8 + static_cast<int>(failure);
}

// Opens COM7 as nobody in a child: the encoded code and failure when Probe, too, finds the port
// in use; -1 when the child could not become nobody, -2 when Probe saw it otherwise.
int OpenAsNobody() {
    return InChild([] {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            return -1;
        }
        CSerialPort port;
        const std::uint32_t code = port.Open("COM7", 0, 0);
        return CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()) == ardevo::kProbeInUse
                   ? Encode(code, port.LastOpenFailure())
                   : -2;
    });
}

}  // namespace

class TestPortLock : public QObject {
    Q_OBJECT

private slots:
    void secondPortOfThisProcessIsRefused() {
        PtyPort bench;
        CSerialPort first;
        CSerialPort second;
        QCOMPARE(first.Open("COM7", 0, 0), 0u);
        QCOMPARE(second.Open("COM7", 0, 0), ardevo::kErrorAccessDenied);
        QCOMPARE(second.LastOpenFailure(), OpenFailure::Held);
        QVERIFY(!second.IsOpen());
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeInUse);
        QVERIFY(first.IsOpen());
        first.Close();
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeFree);
        QCOMPARE(second.Open("COM7", 0, 0), 0u);
    }

    // Other programs lock a port one way or the other; either one counts as held.
    void portLockedByAnotherProgramsWay_data() {
        QTest::addColumn<bool>("useFlock");
        QTest::newRow("flock only") << true;
        QTest::newRow("TIOCEXCL only") << false;
    }
    void portLockedByAnotherProgramsWay() {
        QFETCH(bool, useFlock);
        PtyPort bench;
        const int holder = open(bench.pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QCOMPARE(useFlock ? flock(holder, LOCK_EX | LOCK_NB) : ioctl(holder, TIOCEXCL), 0);
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeInUse);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), ardevo::kErrorAccessDenied);
        QCOMPARE(port.LastOpenFailure(), OpenFailure::Held);
        if (!useFlock) {
            ioctl(holder, TIOCNXCL);
        }
        close(holder);
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
    }

    // A run killed before it could close leaves the exclusive flag behind on the pty; with
    // nobody holding the line it is stale, not "in use".
    void exclusiveFlagOfAnEndedProcessIsStale() {
        PtyPort bench;
        bench.pty.CloseSlave();  // as the virtual balance: the test itself holds no slave
        const int child = InChild([] {
            CSerialPort port;
            _exit(port.Open("COM7", 0, 0) == 0 ? 0 : 1);  // dies without closing
            return 2;
        });
        QCOMPARE(child, 0);
        const int probe = open(bench.pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(probe >= 0);
        int exclusive = 0;
        QCOMPARE(ioctl(probe, TIOCGEXCL, &exclusive), 0);
        close(probe);
        QCOMPARE(exclusive, 1);  // the flag is still set
        QCOMPARE(CSerialPort::Probe("COM7"), ardevo::kProbeFree);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        // Taken over, the port is held again as ever.
        CSerialPort second;
        QCOMPARE(second.Open("COM7", 0, 0), ardevo::kErrorAccessDenied);
    }

    // What the window and the command line install in their entry: told to end in the middle
    // of a transfer, the process gives the port back as found and ends with 128 + signal.
    void releaseGuardGivesThePortBackOnSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::newRow("SIGTERM (the session ends)") << int(SIGTERM) << 143;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
    }
    void releaseGuardGivesThePortBackOnSignals() {
        QFETCH(int, signal);
        QFETCH(int, status);
#if defined(__SANITIZE_THREAD__)
        // ThreadSanitizer defers a signal until the thread leaves an intercepted call, and in a
        // forked child it never delivers it: the child would wait for ever.
        QSKIP("signals to a forked child are not delivered under ThreadSanitizer");
#endif
        PtyPort bench;
        const termios before = bench.pty.SlaveTermios();
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const ardevo::PortReleaseGuard guard;
            CSerialPort port;
            const bool ok = port.Open("COM7", 0, 0) == 0 && port.SetLine(2400, 7, 2, 2) == 0 &&
                            port.SetHandshake(2) == 0;
            (void)!write(ready[1], ok ? "y" : "n", 1);
            for (;;) {
                pause();
            }
        }
        close(ready[1]);
        char ok = 0;
        QCOMPARE(read(ready[0], &ok, 1), ssize_t(1));
        close(ready[0]);
        QCOMPARE(ok, 'y');
        int exclusive = 0;
        QCOMPARE(ioctl(bench.pty.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 1);
        QCOMPARE(kill(child, signal), 0);
        int how = 0;
        QCOMPARE(waitpid(child, &how, 0), child);
        QVERIFY(WIFEXITED(how));
        QCOMPARE(WEXITSTATUS(how), status);
        QCOMPARE(ioctl(bench.pty.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 0);
        const termios after = bench.pty.SlaveTermios();
        QCOMPARE(after.c_cflag, before.c_cflag);
        QCOMPARE(after.c_iflag, before.c_iflag);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
    }

    // The terminal a person works in is no balance, whatever the settings name.
    void ownControllingTerminalIsRefused() {
        PtyPort bench;
        const termios before = bench.pty.SlaveTermios();
        const int result = InChild([&bench] {
            // A new session whose controlling terminal is the pty.
            if (setsid() < 0) {
                return -1;
            }
            const int tty = open(bench.pty.SlavePath().c_str(), O_RDWR);
            if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) {
                return -2;
            }
            CSerialPort port;
            const std::uint32_t code = port.Open("COM7", 0, 0);
            return Encode(code == 0 ? 0 : 1, port.LastOpenFailure());
        });
        QCOMPARE(result, Encode(1, OpenFailure::Console));
        QCOMPARE(bench.pty.Receive(100), std::string());
        const termios after = bench.pty.SlaveTermios();
        QCOMPARE(after.c_lflag, before.c_lflag);
        QCOMPARE(after.c_iflag, before.c_iflag);
    }

    void sameDeviceUnderAnotherNameIsRefused() {
        PtyPort bench;
        QTemporaryDir dir;
        const std::string link = dir.filePath("balance-link").toStdString();
        QCOMPARE(symlink(bench.pty.SlavePath().c_str(), link.c_str()), 0);
        ardevo::test::ScopedEnv env(ardevo::serialio::kPortsVariable,
                                    "COM7=" + bench.pty.SlavePath() + ";COM8=" + link);
        CSerialPort first;
        CSerialPort second;
        QCOMPARE(first.Open("COM7", 0, 0), 0u);
        QCOMPARE(second.Open("COM8", 0, 0), ardevo::kErrorAccessDenied);
        QCOMPARE(second.LastOpenFailure(), OpenFailure::Held);
        QCOMPARE(CSerialPort::Probe("COM8", ardevo::test::NoMachineDevices()), ardevo::kProbeInUse);
    }

    void portHeldByAnotherProcess() {
        PtyPort bench;
        auto child = HoldingChild("COM7");
        QVERIFY(child.Holding());
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeInUse);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), ardevo::kErrorAccessDenied);
        QCOMPARE(port.LastOpenFailure(), OpenFailure::Held);
        child.Release();
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
    }

    // Root passes TIOCEXCL; the lock must still hold. Run unprivileged, the same holder keeps an
    // unprivileged prober out through TIOCEXCL as well.
    void heldPortRefusesUnprivilegedProcessToo() {
        if (geteuid() != 0) {
            QSKIP("needs root to start a child as an unprivileged user");
        }
        PtyPort bench;
        QCOMPARE(chmod(bench.pty.SlavePath().c_str(), 0666), 0);
        CSerialPort holder;
        QCOMPARE(holder.Open("COM7", 0, 0), 0u);
        const int result = OpenAsNobody();
        QCOMPARE(result, Encode(ardevo::kErrorAccessDenied, OpenFailure::Held));
    }

    void permissionDeniedIsNotHeld() {
        PtyPort bench;
        int result = 0;
        if (geteuid() == 0) {
            QCOMPARE(chown(bench.pty.SlavePath().c_str(), 0, 0), 0);
            QCOMPARE(chmod(bench.pty.SlavePath().c_str(), 0600), 0);
            result = OpenAsNobody();
        } else {
            QCOMPARE(chmod(bench.pty.SlavePath().c_str(), 0000), 0);
            CSerialPort port;
            const std::uint32_t code = port.Open("COM7", 0, 0);
            QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()),
                     ardevo::kProbeInUse);
            result = Encode(code, port.LastOpenFailure());
        }
        QCOMPARE(result, Encode(EACCES, OpenFailure::PermissionDenied));
    }

    void closeReleasesEveryLock() {
        PtyPort bench;
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
        int exclusive = 0;
        QCOMPARE(ioctl(bench.pty.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 1);
        port.Close();
        QCOMPARE(ioctl(bench.pty.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 0);
        const int other = open(bench.pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }

    void destructorClosesThePort() {
        PtyPort bench;
        {
            CSerialPort port;
            QCOMPARE(port.Open("COM7", 0, 0), 0u);
        }
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeFree);
    }

    void probeLeavesThePortFreeAndUnlocked() {
        PtyPort bench;
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeFree);
        int exclusive = 1;
        QCOMPARE(ioctl(bench.pty.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 0);
        CSerialPort port;
        QCOMPARE(port.Open("COM7", 0, 0), 0u);
    }

    // A probe must not eat what another reader of the line has not read yet.
    void probeLeavesWaitingInputAlone() {
        PtyPort bench;
        QVERIFY(bench.pty.Send("keep"));
        QCOMPARE(CSerialPort::Probe("COM7", ardevo::test::NoMachineDevices()), ardevo::kProbeFree);
        pollfd pfd{bench.pty.Slave(), POLLIN, 0};
        QCOMPARE(poll(&pfd, 1, 1000), 1);
        char buffer[8] = {};
        QCOMPARE(read(bench.pty.Slave(), buffer, sizeof buffer), ssize_t(4));
        QCOMPARE(std::string(buffer, 4), std::string("keep"));
    }

    void deviceThatIsNoTerminalIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("regular file") << "file";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("character device that is no tty (/dev/null)") << "null";
        QTest::newRow("directory") << "dir";
    }
    void deviceThatIsNoTerminalIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::string path = dir.filePath("device").toStdString();
        int fifoReader = -1;
        if (kind == "file") {
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        } else if (kind == "fifo") {
            QCOMPARE(mkfifo(path.c_str(), 0600), 0);
            fifoReader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            QVERIFY(fifoReader >= 0);
        } else if (kind == "null") {
            path = "/dev/null";
        } else {
            QCOMPARE(mkdir(path.c_str(), 0700), 0);
        }
        ardevo::test::ScopedEnv env(ardevo::serialio::kPortsVariable, "COM3=" + path);
        CSerialPort port;
        QCOMPARE(port.Open("COM3", 0, 0), std::uint32_t(ENOTTY));
        QCOMPARE(port.LastOpenFailure(), OpenFailure::NotATerminal);
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.WriteText("header"), ardevo::kErrorInvalidHandle);
        QCOMPARE(CSerialPort::Probe("COM3", ardevo::test::NoMachineDevices()), ardevo::kProbeOther);
        if (kind == "file") {
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
        } else if (kind == "fifo") {
            char buffer[8];
            QCOMPARE(read(fifoReader, buffer, sizeof buffer), ssize_t(0));  // no writer came
            close(fifoReader);
        }
    }
};

QTEST_GUILESS_MAIN(TestPortLock)
#include "tst_port_lock.moc"
