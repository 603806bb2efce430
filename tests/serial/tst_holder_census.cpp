// Who else holds a line, looked up once a run: the opens of one run share one look at /proc,
// a holder that appears between two runs (or after a look has grown old) is still found, one
// that left is not counted, and a UUCP lock file in the lock folder names a holder too.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <set>

#include "child_hold.h"
#include "fake_clock.h"
#include "serial/posix/device_users.h"
#include "serial/posix/proc_scan.h"
#include "serial_fixture.h"

using ardevo::serialio::DeviceUsers;
using ardevo::serialio::HolderRun;
using ardevo::serialio::kHolderLookMs;
using ardevo::serialio::ProcHolderCensus;

namespace {

// Another process that opens `path` the way cat does, with no lock of any kind, and keeps it
// until it is let go; with no path it only lives.
ardevo::test::ChildHold Holder(const std::string& path = {}) {
    return ardevo::test::ChildHold(
        [path] { return path.empty() || open(path.c_str(), O_RDWR | O_NOCTTY) >= 0; });
}

std::vector<long> Others(ProcHolderCensus& census, const std::string& path) {
    return census.Users(path, -1).others;
}

}  // namespace

class TestHolderCensus : public QObject {
    Q_OBJECT

    QTemporaryDir m_locks;

private slots:
    void opensOfOneRunShareOneLook() {
        ardevo::test::FakeClock clock;
        ProcHolderCensus census(clock, m_locks.path().toStdString());
        ardevo::test::PtyPair pty;
        pty.CloseSlave();
        {
            const HolderRun run(&census);
            for (int i = 0; i < 3; ++i) {
                QVERIFY(Others(census, pty.SlavePath()).empty());
            }
        }
        QCOMPARE(census.Looks(), 1);
        {
            const HolderRun run(&census);
            const HolderRun nested(&census);  // a batch row inside a batch
            Others(census, pty.SlavePath());
        }
        QCOMPARE(census.Looks(), 2);
        Others(census, pty.SlavePath());  // outside a run every open looks for itself
        Others(census, pty.SlavePath());
        QCOMPARE(census.Looks(), 4);
    }

    void holderThatAppearsLaterIsFound_data() {
        QTest::addColumn<QString>("after");
        QTest::newRow("in the next run") << "next run";
        QTest::newRow("when the look has grown old") << "old look";
        QTest::newRow("outside a run") << "no run";
    }
    void holderThatAppearsLaterIsFound() {
        QFETCH(QString, after);
        ardevo::test::FakeClock clock;
        ProcHolderCensus census(clock, m_locks.path().toStdString());
        ardevo::test::PtyPair pty;
        pty.CloseSlave();
        auto run = std::make_unique<HolderRun>(&census);
        QVERIFY(Others(census, pty.SlavePath()).empty());
        auto cat = Holder(pty.SlavePath());
        QVERIFY(cat.Holding());
        if (after == "next run") {
            run = std::make_unique<HolderRun>(nullptr);  // the first run ends
            run = std::make_unique<HolderRun>(&census);
        } else if (after == "old look") {
            clock.Advance(kHolderLookMs);
        } else {
            run.reset();
        }
        QCOMPARE(Others(census, pty.SlavePath()), std::vector<long>{cat.Pid()});
    }

    // A process with more descriptors than one thread reads in one go is read in slices by
    // several, handed out while its folder is still being listed when it takes more than one
    // read to list: every descriptor is seen, wherever among them the line is.
    void holderWithManyFilesIsFound_data() {
        QTest::addColumn<bool>("lineFirst");
        QTest::addColumn<int>("files");
        QTest::newRow("the line before 900 files") << true << 900;
        QTest::newRow("the line after 900 files") << false << 900;
        QTest::newRow("the line before 3000 files") << true << 3000;
        QTest::newRow("the line after 3000 files") << false << 3000;
    }
    void holderWithManyFilesIsFound() {
        QFETCH(bool, lineFirst);
        QFETCH(int, files);
        struct rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        if (limit.rlim_max < rlim_t(files) + 64) {
            QSKIP("the descriptor limit is too low for this many files");
        }
        ardevo::test::FakeClock clock;
        ProcHolderCensus census(clock, m_locks.path().toStdString());
        ardevo::test::PtyPair pty;
        pty.CloseSlave();
        const std::string line = pty.SlavePath();
        auto busy = ardevo::test::ChildHold([&] {
            const struct rlimit room = {rlim_t(files) + 64, limit.rlim_max};
            bool held = setrlimit(RLIMIT_NOFILE, &room) == 0;
            held = held && (!lineFirst || open(line.c_str(), O_RDWR | O_NOCTTY) >= 0);
            for (int i = 0; i < files; ++i) {
                held = held && open("/dev/null", O_RDONLY) >= 0;
            }
            return held && (lineFirst || open(line.c_str(), O_RDWR | O_NOCTTY) >= 0);
        });
        QVERIFY(busy.Holding());
        const ardevo::serialio::ProcScan scan = ardevo::serialio::ScanDeviceDescriptors(getpid());
        std::set<long> nulls;
        for (const auto& found : scan.devices) {
            if (found.pid == busy.Pid() && found.target == "/dev/null") {
                nulls.insert(found.fd);
            }
        }
        QVERIFY2(nulls.size() >= std::size_t(files), qPrintable(QString::number(nulls.size())));
        QCOMPARE(Others(census, line), std::vector<long>{busy.Pid()});
    }

    void holderThatLeftIsNotCounted() {
        ardevo::test::FakeClock clock;
        ProcHolderCensus census(clock, m_locks.path().toStdString());
        ardevo::test::PtyPair pty;
        pty.CloseSlave();
        const HolderRun run(&census);
        auto cat = Holder(pty.SlavePath());
        QVERIFY(cat.Holding());
        const long pid = cat.Pid();
        QCOMPARE(Others(census, pty.SlavePath()), std::vector<long>{pid});
        cat.Release();
        QVERIFY(Others(census, pty.SlavePath()).empty());
        QCOMPARE(census.Looks(), 1);
    }

    void lockFileNamesAHolder_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("own");
        QTest::newRow("a live process, as text") << "live text" << true << false;
        QTest::newRow("a live process, four bytes") << "live binary" << true << false;
        QTest::newRow("an ended process") << "ended" << false << false;
        QTest::newRow("no number") << "garbage" << false << false;
        QTest::newRow("this process") << "self" << false << true;
        QTest::newRow("another device's") << "other device" << false << false;
    }
    void lockFileNamesAHolder() {
        QFETCH(QString, content);
        QFETCH(bool, held);
        QFETCH(bool, own);
        ardevo::test::FakeClock clock;
        ProcHolderCensus census(clock, m_locks.path().toStdString());
        ardevo::test::PtyPair pty;
        pty.CloseSlave();
        auto alive = Holder();  // lives, holds nothing
        QVERIFY(alive.Holding());
        std::string device = pty.SlavePath().substr(5);  // "pts/3"
        std::replace(device.begin(), device.end(), '/', '_');
        const std::string lock = m_locks.filePath("LCK..").toStdString() +
                                 (content == "other device" ? "ttyS99" : device);
        pid_t pid = pid_t(alive.Pid());
        if (content == "ended") {
            pid = fork();
            if (pid == 0) {
                _exit(0);
            }
            waitpid(pid, nullptr, 0);
        } else if (content == "self") {
            pid = getpid();
        }
        {
            std::ofstream out(lock, std::ios::binary);
            if (content == "live binary") {
                const std::int32_t binary = pid;
                out.write(reinterpret_cast<const char*>(&binary), 4);
            } else if (content == "garbage") {
                out << "minicom\n";
            } else {
                out << "      " << pid << "\n";
            }
        }
        const DeviceUsers users = census.Users(pty.SlavePath(), -1);
        std::remove(lock.c_str());
        QCOMPARE(users.others, held ? std::vector<long>{alive.Pid()} : std::vector<long>{});
        QCOMPARE(users.ownOrAncestor, own);
    }

    // Through the port map, as the window and the command line open: three opens and one look,
    // and a line that cat holds is still refused.
    void opensThroughAMapShareItsLook() {
        ardevo::test::PtyPort bench;
        bench.pty.CloseSlave();
        ardevo::serialio::DevicePortMap ports(
            nullptr, [] { return std::vector<ardevo::serialio::SerialDevice>{}; });
        auto& census = static_cast<ProcHolderCensus&>(*ports.Holders());
        CSerialPort port;
        port.SetPortMap(&ports);
        {
            const HolderRun run(ports.Holders());
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(port.Open("COM7", 0, 0), 0u);
                QCOMPARE(port.Close(), 0u);
            }
        }
        QCOMPARE(census.Looks(), 1);
        auto cat = Holder(bench.pty.SlavePath());
        QVERIFY(cat.Holding());
        const HolderRun run(ports.Holders());
        QCOMPARE(port.Open("COM7", 0, 0), ardevo::kErrorAccessDenied);
        QCOMPARE(port.LastOpenFailure(), ardevo::serialio::OpenFailure::Held);
        QCOMPARE(CSerialPort::Probe("COM7", ports), ardevo::kProbeInUse);
        QCOMPARE(census.Looks(), 2);
    }
};

QTEST_GUILESS_MAIN(TestHolderCensus)
#include "tst_holder_census.moc"
