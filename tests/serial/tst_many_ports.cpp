// As many ports at once as a manifest may list: every one gets its line settings back at close
// and after an interrupt, and a port whose settings could not be kept is not used.

#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QtTest>
#include <map>
#include <memory>
#include <vector>

#include "pty_pair.h"
#include "serial/platform.h"
#include "serial/port_map.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"
#include "termios2_speed.h"

using ardevo::test::PtyPair;

namespace {

class NamedPorts : public ardevo::PortMap {
public:
    std::string ResolvePortDevice(const std::string& comName) override {
        const auto it = devices.find(comName);
        return it == devices.end() ? std::string() : it->second;
    }
    std::string DescribePort(const std::string& comName) override {
        return ResolvePortDevice(comName);
    }
    std::map<std::string, std::string> devices;
};

// Pseudo-terminals at 19200 baud, as another program might have left them, named COM1 up.
struct Lines {
    explicit Lines(int count) {
        for (int i = 0; i < count; ++i) {
            ptys.push_back(std::make_unique<PtyPair>());
            termios t = ptys.back()->SlaveTermios();
            cfsetispeed(&t, B19200);
            cfsetospeed(&t, B19200);
            tcsetattr(ptys.back()->Slave(), TCSANOW, &t);
            map.devices["COM" + std::to_string(i + 1)] = ptys.back()->SlavePath();
        }
    }
    bool AllOk() const {
        for (const auto& p : ptys) {
            if (!p->Ok()) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::unique_ptr<PtyPair>> ptys;
    NamedPorts map;
};

bool Exclusive(int fd) {
    int exclusive = 0;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

}  // namespace

class TstManyPorts : public QObject {
    Q_OBJECT

private slots:
    void everyPortOfAFullManifestGetsItsLineBack() {
        const int count = ardevo::kLastComNumber;
        Lines lines(count + 1);
        QVERIFY(lines.AllOk());
        std::vector<std::unique_ptr<CSerialPort>> ports;
        for (int i = 0; i < count; ++i) {
            ports.push_back(std::make_unique<CSerialPort>());
            ports.back()->SetPortMap(&lines.map);
            QCOMPARE(ports.back()->Open("COM" + std::to_string(i + 1), 0, 0), 0u);
            QCOMPARE(ports.back()->SetLine(2400, 8, 0, 0), 0u);
            QCOMPARE(KernelOutputSpeed(lines.ptys[i]->Slave()), 2400u);
        }
        // One more than can be put back is refused before anything reaches its line.
        CSerialPort extra;
        extra.SetPortMap(&lines.map);
        const std::string last = "COM" + std::to_string(count + 1);
        QCOMPARE(extra.Open(last, 0, 0), ardevo::kErrorTooManyOpenFiles);
        QVERIFY(!extra.IsOpen());
        QCOMPARE(KernelOutputSpeed(lines.ptys[count]->Slave()), 19200u);
        QVERIFY(!Exclusive(lines.ptys[count]->Slave()));
        for (auto& port : ports) {
            port->Close();
        }
        for (int i = 0; i < count; ++i) {
            QVERIFY2(KernelOutputSpeed(lines.ptys[i]->Slave()) == 19200u,
                     qPrintable(QString::number(i)));
            QVERIFY(!Exclusive(lines.ptys[i]->Slave()));
        }
        // Closed, the table has room again.
        QCOMPARE(extra.Open(last, 0, 0), 0u);
    }

    // What an interrupted batch run does on its way out: every open port gets its line back and
    // stops being exclusive, also the 65th and after.
    void interruptReleasesSeventyPorts() {
        const int count = 70;
        Lines lines(count);
        QVERIFY(lines.AllOk());
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::vector<CSerialPort*> ports;  // left to the release, as a signal handler does
            for (int i = 0; i < count; ++i) {
                ports.push_back(new CSerialPort);
                ports.back()->SetPortMap(&lines.map);
                if (ports.back()->Open("COM" + std::to_string(i + 1), 0, 0) != 0 ||
                    ports.back()->SetLine(2400, 8, 0, 0) != 0) {
                    _exit(1);
                }
            }
            ardevo::serialio::ReleaseAllPorts();
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        int restored = 0;
        int exclusive = 0;
        for (const auto& pty : lines.ptys) {
            restored += KernelOutputSpeed(pty->Slave()) == 19200u ? 1 : 0;
            exclusive += Exclusive(pty->Slave()) ? 1 : 0;
        }
        QCOMPARE(restored, count);
        QCOMPARE(exclusive, 0);
    }
};

QTEST_APPLESS_MAIN(TstManyPorts)
#include "tst_many_ports.moc"
