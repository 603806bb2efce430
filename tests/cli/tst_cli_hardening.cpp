// ardevo-cli as a real process against a hostile or odd peer on a pseudo-terminal: interrupted
// runs give the port back, control characters from a balance never reach a terminal raw, names
// that mean no serial line keep exit status 3, and a huge setting is echoed cut short.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QtTest>
#include <atomic>
#include <thread>

#include "pty_pair.h"

namespace {

const QByteArray kCli = QByteArrayLiteral(ARDEVO_CLI_PATH);

using ardevo::test::PtyPair;

struct Run {
    int status = -1;  // exit status, or -1 when the process did not end by exit
    QByteArray out;
    QByteArray err;
};

QByteArray ReadAll(int fd) {
    QByteArray all;
    char buffer[4096];
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0) {
            break;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        all.append(buffer, static_cast<int>(n));
    }
    return all;
}

// Answers the command family like a balance, with `header` as every line's text; with
// `silentAfterI4` it answers I4 only and then keeps quiet.
class ScriptedBalance {
public:
    ScriptedBalance(const PtyPair& pty, std::string header, bool silentAfterI4 = false)
        : m_pty(pty),
          m_header(std::move(header)),
          m_silent(silentAfterI4),
          m_thread([this] { Serve(); }) {}
    ~ScriptedBalance() {
        m_stop = true;
        m_thread.join();
    }

private:
    void Serve() {
        std::string line;
        while (!m_stop) {
            const std::string in = m_pty.Receive(20);
            for (const char c : in) {
                line += c;
                if (c != '\n') {
                    continue;
                }
                if (line == "I4\r\n") {
                    m_pty.Send("I4 A \"0815\"\r\n");
                    m_askedI4 = true;
                } else if (m_silent) {
                    m_askedI31 = true;
                } else if (line.size() > 4) {
                    m_pty.Send("I31 A " + line.substr(4, 1) + " \"" + m_header + "\"\r\n");
                }
                line.clear();
            }
        }
    }

public:
    std::atomic<bool> m_askedI4{false};
    std::atomic<bool> m_askedI31{false};

private:
    const PtyPair& m_pty;
    std::string m_header;
    bool m_silent;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Forks and runs the command line with its standard output on `stdoutFd` (a pipe or a pty's
// slave) and its standard error on a pipe; `whileRunning` gets the child's pid.
class CliProcess {
public:
    CliProcess(const QTemporaryDir& home, const QByteArray& ports, const QList<QByteArray>& args,
               int stdoutFd) {
        int err[2];
        if (pipe(err) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(stdoutFd, STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
            setenv("XDG_CONFIG_HOME", home.path().toUtf8().constData(), 1);
            setenv("ARDEVO_PORTS", ports.constData(), 1);
            setenv("LANG", "C.UTF-8", 1);
            std::vector<char*> argv{const_cast<char*>(kCli.constData())};
            for (const QByteArray& a : args) {
                argv.push_back(const_cast<char*>(a.constData()));
            }
            argv.push_back(nullptr);
            execv(kCli.constData(), argv.data());
            _exit(127);
        }
        close(err[1]);
        m_err = err[0];
    }
    ~CliProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_err >= 0) {
            close(m_err);
        }
    }
    pid_t Pid() const { return m_pid; }
    // The exit status, or -1 when it did not end by exit (killed by a signal).
    int Wait() {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    QByteArray Errors() const { return ReadAll(m_err); }

private:
    pid_t m_pid = -1;
    int m_err = -1;
};

// Runs the command line to its end with standard output on a pipe.
Run RunToEnd(const QTemporaryDir& home, const QByteArray& ports, const QList<QByteArray>& args) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    CliProcess cli(home, ports, args, out[1]);
    close(out[1]);
    Run run;
    run.out = ReadAll(out[0]);
    run.status = cli.Wait();
    run.out += ReadAll(out[0]);
    run.err = cli.Errors();
    close(out[0]);
    return run;
}

QByteArray PortsFor(const std::string& device) {
    return QByteArray("COM3=") + QByteArray::fromStdString(device);
}

}  // namespace

class TstCliHardening : public QObject {
    Q_OBJECT

private slots:
    // Interrupted while it waits for the balance, the command line gives the port back as it
    // found it (no exclusive flag, no lock, the line settings of before) and ends 128 + signal.
    void interruptedRunGivesThePortBack_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::newRow("Ctrl-C (SIGINT)") << int(SIGINT) << 130;
        QTest::newRow("kill (SIGTERM)") << int(SIGTERM) << 143;
        QTest::newRow("terminal closed (SIGHUP)") << int(SIGHUP) << 129;
    }
    void interruptedRunGivesThePortBack() {
        QFETCH(int, signal);
        QFETCH(int, status);
        QTemporaryDir home;
        PtyPair balance;
        QVERIFY(balance.Ok());
        const termios before = balance.SlaveTermios();
        int out[2];
        QCOMPARE(pipe(out), 0);
        const ScriptedBalance peer(balance, "", true);
        CliProcess cli(home, PortsFor(balance.SlavePath()),
                       {"--model", "MYD", "--port", "COM3", "get"}, out[1]);
        close(out[1]);
        QVERIFY(cli.Pid() > 0);
        // I31 1 on the line: the port is open, configured and held, and the program waits up
        // to five seconds for the answer that never comes.
        QTRY_VERIFY_WITH_TIMEOUT(peer.m_askedI31, 5000);
        int exclusive = 0;
        QCOMPARE(ioctl(balance.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 1);
        QCOMPARE(kill(cli.Pid(), signal), 0);
        QCOMPARE(cli.Wait(), status);
        close(out[0]);
        QCOMPARE(ioctl(balance.Slave(), TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 0);
        const termios after = balance.SlaveTermios();
        QCOMPARE(after.c_iflag, before.c_iflag);
        QCOMPARE(after.c_cflag, before.c_cflag);
        QCOMPARE(after.c_lflag, before.c_lflag);
        QCOMPARE(cfgetospeed(&after), cfgetospeed(&before));
        const int again = open(balance.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(again >= 0);
        QCOMPARE(flock(again, LOCK_EX | LOCK_NB), 0);
        close(again);
    }

    // A balance must not be able to drive the user's terminal; a pipe gets the exact bytes.
    void controlCharactersReachOnlyPipesRaw_data() {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("terminal: escaped") << true << QByteArray("\\x1b[2Jred\\x07\\x00!\\x9d");
        QTest::newRow("pipe: as they are")
            << false << QByteArray("\x1b[2Jred\x07\x00!\xc2\x9d", 12);
    }
    void controlCharactersReachOnlyPipesRaw() {
        QFETCH(bool, terminal);
        QFETCH(QByteArray, shown);
        QTemporaryDir home;
        PtyPair balance;
        PtyPair screen;
        QVERIFY(balance.Ok() && screen.Ok());
        // ESC [2J clears the screen, BEL rings, NUL, and 0x9D, which Windows-1252 leaves
        // undefined and so becomes the C1 control U+009D.
        const ScriptedBalance peer(balance, std::string("\x1b[2Jred\x07\x00!\x9d", 11));
        int out[2];
        QCOMPARE(pipe(out), 0);
        const int target = terminal ? screen.Slave() : out[1];
        CliProcess cli(home, PortsFor(balance.SlavePath()),
                       {"--model", "MYD", "--port", "COM3", "get"}, target);
        close(out[1]);
        const int status = cli.Wait();
        const QByteArray printed = ReadAll(terminal ? screen.Master() : out[0]);
        close(out[0]);
        QCOMPARE(status, 0);
        QCOMPARE(printed, (shown + "\n").repeated(5));
    }

    // Names that mean no serial line: named for what they are, exit status 3 as for any port
    // that will not open, and nothing written to them.
    void noSerialLineKeepsStatusThree_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("marker");
        QTest::newRow("/dev/null") << "/dev/null" << QByteArray("is not a serial device");
        QTest::newRow("/dev/tty") << "/dev/tty" << QByteArray("is a console or your own terminal");
        QTest::newRow("/dev/console") << "/dev/console" << QByteArray("is a console");
        QTest::newRow("regular file") << "file" << QByteArray("is not a serial device");
    }
    void noSerialLineKeepsStatusThree() {
        QFETCH(QString, device);
        QFETCH(QByteArray, marker);
        QTemporaryDir home;
        std::string path = device.toStdString();
        if (device == "file") {
            path = home.filePath("balance.txt").toStdString();
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (access(path.c_str(), F_OK) != 0) {
            QSKIP("this system has no such device");
        }
        const Run run = RunToEnd(home, PortsFor(path), {"--model", "MYD", "--port", "COM3", "get"});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains(marker), run.err.constData());
        QVERIFY2(!run.err.contains("already uses"), run.err.constData());
        if (device == "file") {
            QCOMPARE(QFileInfo(QString::fromStdString(path)).size(), 0);
        }
    }

    // A corrupt settings file with a 4 MiB port name: the message shows its start only.
    void hugeSettingIsEchoedCutShort() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("ZOLM"));
        QFile conf(home.filePath("ZOLM/ardevo.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[COMSettings]\nCOMPort=" + QByteArray(4 << 20, 'C') + "\n");
        conf.close();
        // Some port exists, so the stored one is tried and its failure explained.
        const Run run = RunToEnd(home, "COM5=/dev/null", {"--model", "MYD", "get"});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.size() < 1000, QByteArray::number(run.err.size()).constData());
        QVERIFY(run.err.contains(QByteArray(200, 'C') + "..."));
    }
};

QTEST_GUILESS_MAIN(TstCliHardening)
#include "tst_cli_hardening.moc"
