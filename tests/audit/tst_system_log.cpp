// The copy of each entry for the systemd journal: the test puts its own datagram socket where
// the journal's is, inside a mount namespace of its own, and reads what arrives.

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "audit/audit_trail.h"
#include "audit/sha256.h"
#include "audit/system_log.h"
#include "lab_entry.h"

using namespace ardevo::audit;

namespace {

// The journal's native protocol: KEY=value lines, or KEY, a 64-bit length and the bytes.
std::map<std::string, std::string> Fields(const std::string& datagram) {
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at < datagram.size()) {
        const std::size_t lf = datagram.find('\n', at);
        const std::string head = datagram.substr(at, lf - at);
        const std::size_t eq = head.find('=');
        if (eq != std::string::npos) {
            out[head.substr(0, eq)] = head.substr(eq + 1);
            at = lf + 1;
            continue;
        }
        std::uint64_t size = 0;
        std::memcpy(&size, datagram.data() + lf + 1, 8);
        out[head] = datagram.substr(lf + 9, size);
        at = lf + 9 + size + 1;
    }
    return out;
}

// Runs `send` in a child that owns a mount namespace with the test's socket as the journal's,
// and returns the datagrams that arrived; "" for a child that could not set it up.
std::vector<std::string> Received(const std::function<void()>& send, int expected) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0 ||
            mkdir("/run/systemd", 0755) != 0 || mkdir("/run/systemd/journal", 0755) != 0) {
            _exit(2);
        }
        const int s = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, "/run/systemd/journal/socket");
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            _exit(3);
        }
        send();
        for (int i = 0; i < expected; ++i) {
            std::string buffer(256 * 1024, '\0');
            const ssize_t n = recv(s, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n < 0) {
                _exit(4);
            }
            const std::uint32_t size = std::uint32_t(n);
            if (write(pipeFds[1], &size, 4) != 4 || write(pipeFds[1], buffer.data(), size) != n) {
                _exit(5);
            }
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::vector<std::string> out;
    std::uint32_t size = 0;
    while (read(pipeFds[0], &size, 4) == 4) {
        std::string d(size, '\0');
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = read(pipeFds[0], d.data() + got, size - got);
            if (n <= 0) {
                break;
            }
            got += std::size_t(n);
        }
        out.push_back(d);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        qWarning("journal child ended with %d", status);
        return {};
    }
    return out;
}

Entry Written(std::optional<bool> verified, bool ok, const char* event) {
    Entry e = ardevo::test::LabEntry("COM3");
    e.identity = "B1234";
    e.after = HeaderLines{"ZOLM Labor", "", "", "", ""};
    e.ok = ok;
    e.code = ok ? 0 : 5;
    e.verified = verified;
    e.event = event;
    e.reason = "yearly calibration";
    e.runId = "run-1";
    return e;
}

}  // namespace

class SystemLogTest : public QObject {
    Q_OBJECT
private slots:
    void journalGetsEveryEntryWithItsFields_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("okField");        // "" left out
        QTest::addColumn<QString>("verifiedField");  // "" left out
        QTest::newRow("begun") << 0 << "5"
                               << ""
                               << "";
        QTest::newRow("done and verified") << 1 << "6"
                                           << "true"
                                           << "true";
        QTest::newRow("read back otherwise") << 2 << "4"
                                             << "false"
                                             << "false";
        QTest::newRow("done, not confirmed") << 3 << "5"
                                             << "true"
                                             << "";
    }

    void journalGetsEveryEntryWithItsFields() {
        QFETCH(int, kind);
        QFETCH(QString, priority);
        QFETCH(QString, okField);
        QFETCH(QString, verifiedField);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        Entry e = kind == 0   ? Written(std::nullopt, false, kEventBegun)
                  : kind == 1 ? Written(true, true, kEventDone)
                  : kind == 2 ? Written(false, false, kEventDone)
                              : Written(std::nullopt, true, kEventDone);
        if (kind == 3) {
            e.verifyError = "No data received!";
        }
        const auto got = Received(
            [&] {
                auto log = MakeSystemLog("ardevo-cli");
                AuditTrail trail(path, log.get());
                trail.Append(Written(true, true, kEventDone));  // the entry before
                trail.Append(e);
            },
            2);
        QCOMPARE(got.size(), std::size_t(2));
        const auto f = Fields(got[1]);
        QCOMPARE(QString::fromStdString(f.at("PRIORITY")), priority);
        QCOMPARE(f.at("MESSAGE_ID"), std::string(kJournalMessageId));
        QCOMPARE(f.at("SYSLOG_IDENTIFIER"), std::string("ardevo-cli"));
        QCOMPARE(f.at("ARDEVO_SEQ"), std::string("2"));
        QCOMPARE(f.at("ARDEVO_EVENT"), e.event);
        QCOMPARE(f.at("ARDEVO_PORT"), std::string("COM3"));
        QCOMPARE(f.at("ARDEVO_MODEL"), std::string("MYD"));
        QCOMPARE(f.at("ARDEVO_IDENTITY"), std::string("B1234"));
        QCOMPARE(f.at("ARDEVO_REASON"), std::string("yearly calibration"));
        QCOMPARE(f.at("ARDEVO_RUN_ID"), std::string("run-1"));
        QCOMPARE(f.count("ARDEVO_DEVICE"), std::size_t(0));  // null: left out
        QCOMPARE(QString::fromStdString(f.count("ARDEVO_OK") ? f.at("ARDEVO_OK") : ""), okField);
        QCOMPARE(QString::fromStdString(f.count("ARDEVO_VERIFIED") ? f.at("ARDEVO_VERIFIED") : ""),
                 verifiedField);
        // The whole line as the file holds it, and the chain's link to the entry before.
        const QList<QByteArray> lines = [&] {
            QFile file(QString::fromStdString(path));
            return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n')
                                                  : QList<QByteArray>();
        }();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(f.at("ARDEVO_ENTRY"), lines[1].toStdString());
        QCOMPARE(f.at("ARDEVO_PREV"), Sha256Hex(lines[0].toStdString()));
        QVERIFY(f.at("MESSAGE").find("COM3") != std::string::npos);
        QVERIFY(f.at("MESSAGE").find("ZOLM Labor") != std::string::npos);
    }

    // Rows of a batch append from threads of their own; the system log must receive the
    // entries in the order the chain gives them, so the two can be held side by side. The
    // double is slow to send, as a busy journal is, which opens the gap any such fault needs.
    void threadsAtOnceReachTheSystemLogInChainOrder() {
        class SlowLog : public SystemLog {
        public:
            void Send(const Entry& e, std::string_view) override {
                if (e.seq.value_or(0) % 2 == 1) {  // every other one, so the next can pass it
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                const std::lock_guard<std::mutex> lock(mutex);
                seqs.push_back(e.seq.value_or(0));
            }
            std::mutex mutex;
            std::vector<long long> seqs;
        } log;
        QTemporaryDir dir;
        AuditTrail trail(dir.path().toStdString() + "/header-log.jsonl", &log);
        std::vector<std::thread> rows;
        for (int t = 0; t < 4; ++t) {
            rows.emplace_back([&trail] {
                for (int i = 0; i < 10; ++i) {
                    trail.Append(Written(true, true, kEventDone));
                }
            });
        }
        for (std::thread& row : rows) {
            row.join();
        }
        QCOMPARE(log.seqs.size(), std::size_t(40));
        for (std::size_t i = 0; i < log.seqs.size(); ++i) {
            QCOMPARE(log.seqs[i], static_cast<long long>(i + 1));
        }
    }

    // A trail file that cannot be made still leaves its copy in the system log, whole, and
    // the append says why the file did not take it.
    void fileFailingStillSendsTheCopy() {
        struct Recording : SystemLog {
            std::vector<std::string> lines;
            void Send(const Entry&, std::string_view line) override { lines.emplace_back(line); }
        } log;
        QTemporaryDir dir;
        const std::string plain = dir.path().toStdString() + "/plain-file";
        QFile(QString::fromStdString(plain)).open(QIODevice::WriteOnly);
        AuditTrail trail(plain + "/header-log.jsonl", &log);  // a folder that is a file
        const Entry e = Written(true, true, kEventDone);
        const auto problem = trail.Append(e);
        QVERIFY(problem.has_value());
        QVERIFY2(problem->Text().find("plain-file") != std::string::npos, problem->Text().c_str());
        QCOMPARE(log.lines,
                 std::vector<std::string>{ToJsonLine(e).substr(0, ToJsonLine(e).size() - 1)});
    }

    // With the file off the copy is all there is: it keeps the event, the reason and the run's
    // id, and reads back as the entry it was, with no place in a chain.
    void copyWithTheFileOffKeepsEveryKey() {
        struct Recording : SystemLog {
            std::vector<std::string> lines;
            void Send(const Entry&, std::string_view line) override { lines.emplace_back(line); }
        } log;
        AuditTrail trail("", &log);
        QVERIFY(!trail.Append(Written(std::nullopt, false, kEventBegun)));
        QCOMPARE(log.lines.size(), std::size_t(1));
        const std::string& line = log.lines[0];
        QVERIFY2(line.find("\"seq\":null,\"event\":\"write-begun\",\"begun\":null,\"prev\":null,"
                           "\"reason\":\"yearly calibration\",\"run_id\":\"run-1\"") !=
                     std::string::npos,
                 line.c_str());
        const std::optional<Entry> back = FromJsonLine(line);
        QVERIFY(back.has_value());
        QVERIFY(back->IsBegun());
        QVERIFY(!back->seq.has_value());
        QCOMPARE(back->reason, std::optional<std::string>("yearly calibration"));
        QCOMPARE(back->runId, std::optional<std::string>("run-1"));
    }

    // Where no journal listens, the file is written all the same and nothing fails.
    void noJournalNoFailure() {
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/header-log.jsonl";
        auto log = MakeSystemLog("ardevo-cli");
        AuditTrail trail("", log.get());  // the file off, the copy still goes
        QVERIFY(!trail.Append(Written(true, true, kEventDone)));
        AuditTrail file(path, log.get());
        QVERIFY(!file.Append(Written(true, true, kEventDone)));
        QVERIFY(QFile::exists(QString::fromStdString(path)));
    }
};

QTEST_GUILESS_MAIN(SystemLogTest)
#include "tst_system_log.moc"
