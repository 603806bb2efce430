// The reasons a port would not open, told in both languages, against real pseudo-terminals held
// or locked by other processes.

#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "app/texts.h"
#include "diagnostics/port_diagnosis.h"
#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"
#include "settings/memory_profile.h"
#include "settings/settings.h"

using ardevo::serialio::OpenFailure;
using ardevo::test::PortEntry;
using ardevo::test::PtyPair;
using ardevo::test::ScopedEnv;

namespace {

// ARDEVO_PORTS entries have the form "COM42=/dev/pts/3", and tests that need a custom device build
// that text from this name.
constexpr const char* kCom = "COM42";
// The user and group id that the forked children switch to. It must be neither root nor a member
// of the groups the tests assign, or the opens that should be refused would succeed.
constexpr uid_t kNobody = 65534;

// Collects bytes until the last writer closes its end (read returns 0) or a real error occurs. A
// read interrupted by a signal (EINTR) is tried again, so a child's exit signal can't cut the text
// short.
std::string ReadAll(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return out;
}

// Runs `body` in a forked child and returns what it produced; the child's changes (a dropped
// user id, the language) stay in the child.
QString RunInChild(const std::function<std::string()>& body) {
    // The pipe carries the text from child to parent. A QVERIFY inside `body` would record its
    // failure only in the child's copy of the test state, so bodies return text and the parent
    // does the checking.
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string out = body();
        // write may take only part of the text, so `done` counts what has gone out: with 5000
        // bytes and a first write of 4096, the next starts at offset 4096 with 904 left.
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // _exit ends the child without running static destructors or flushing stdio buffers copied
        // from the parent, which could otherwise print test output twice. Returning instead would
        // carry on the test run in a second process.
        _exit(0);
    }
    // The parent has to drop its own copy of the write end before reading. While that copy is
    // open, the pipe never reports its end and ReadAll would wait forever.
    close(fds[1]);
    // Reading comes before waitpid: a child whose text is larger than the pipe's buffer blocks in
    // write until someone reads, so waiting first could leave both processes stuck.
    const std::string out = pid > 0 ? ReadAll(fds[0]) : "fork failed";
    close(fds[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    return QString::fromStdString(out);
}

// How a holder keeps others out: the terminal's exclusive mode, as ModemManager does, an
// flock, as Ardevo itself does, or not at all, as cat and screen do.
enum class Hold { Exclusive, Flock, NoLock };

// A second process that has the device open and keeps others out until the test ends it. An
// empty name keeps the program name the child inherited.
class Holder {
public:
    // Forks the holder and returns once it has reported success, or failed, or five seconds have
    // passed. If the pipe or fork fails, Ready() stays false, so callers check it before relying
    // on the device being held.
    Holder(const std::string& path, const std::string& name, Hold hold = Hold::Exclusive) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // O_NOCTTY keeps the terminal from becoming the holder's controlling terminal, which
            // would tie the holder to the terminal's signals.
            const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
            // With NoLock a successful open is enough; the other two also need their lock call to
            // succeed. LOCK_NB makes flock fail at once rather than wait when someone else has the
            // lock.
            const bool held = hold == Hold::NoLock      ? fd >= 0
                              : hold == Hold::Exclusive ? ioctl(fd, TIOCEXCL) == 0
                                                        : flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0 && held) {
                if (!name.empty()) {
                    // Sets the name the kernel keeps for the process, which holds 15 bytes at
                    // most. "ModemManager" has 12, so it fits whole.
                    prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
                }
                // The byte is sent only after the device is open, locked and renamed, so a parent
                // that has read it can test against the finished state without sleeping.
                const char ok = '1';
                (void)!write(ready[1], &ok, 1);
            }
            // Closing the pipe without having sent a byte is the failure report: the parent's read
            // then returns 0 at once. The device descriptor stays open on purpose, since it is
            // what holds the port.
            close(ready[1]);
            // pause returns after a handled signal, hence the loop. The child must never leave the
            // constructor, or it would go on running the tests as a second process.
            for (;;) {
                pause();
            }
        }
        // Without this close the parent itself would keep the pipe open, and a holder that failed
        // would show up only after the full timeout.
        close(ready[1]);
        pollfd pfd{ready[0], POLLIN, 0};
        char ok = 0;
        // poll returns 1 both for a byte and for a closed pipe, so the read decides: 1 means the
        // port is held, 0 means the child gave up.
        m_ready = m_pid > 0 && poll(&pfd, 1, 5000) == 1 && read(ready[0], &ok, 1) == 1;
        close(ready[0]);
    }
    ~Holder() {
        if (m_pid > 0) {
            // SIGKILL can't be ignored and ends the pause loop. The kernel then closes the device
            // and drops the lock, and waitpid makes sure this is done before the next row starts.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would end and wait for the same pid a second time, when that number may already
    // belong to another process.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Ready() const { return m_ready; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

// Only the names ARDEVO_PORTS gives exist here; the machine's own devices stay out.
ardevo::serialio::DevicePortMap& Ports() {
    // Built on first use and then shared by the tests, each of which sets ARDEVO_PORTS anew. They
    // therefore depend on the map looking names up when asked, not when it is built. The empty
    // list stands in for the device search.
    static ardevo::serialio::DevicePortMap map(
        nullptr, [] { return std::vector<ardevo::serialio::SerialDevice>{}; });
    return map;
}

// Opens kCom as a transfer would and returns what the user would be shown.
QString OpenAndExplain(OpenFailure* failure = nullptr) {
    // The message is worked out from this port object after the failed open, so the port must
    // still exist when OpenFailureMessage is called.
    CSerialPort port;
    port.SetPortMap(&Ports());
    // The return value isn't needed here: the callers judge by the failure kind and the text.
    // Passing no `failure` pointer simply skips the kind.
    port.Open(kCom, 0, 0);
    if (failure != nullptr) {
        *failure = port.LastOpenFailure();
    }
    return QString::fromStdString(ardevo::OpenFailureMessage(Ports(), port, kCom));
}

// The same, seen by an unprivileged user in a child process. The text starts with "match\n"
// when the open failed as `expected`, else with "other\n".
QString OpenAndExplainAsNobody(int language, OpenFailure expected) {
    return RunInChild([language, expected] {
        // The order matters. Changing groups needs root's rights, so setuid comes last.
        // setgroups(0, nullptr) clears the extra groups, because a leftover membership in dialout
        // would still open a device with mode 0660.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            return std::string("could not drop to nobody");
        }
        // Set in the child's own copy of the variable, so the parent's language is unaffected.
        g_languageId = language;
        OpenFailure failure = OpenFailure::None;
        const QString message = OpenAndExplain(&failure);
        // The enum value can't cross the pipe as such, so the comparison is made here and sent as
        // the first line, followed by the message.
        return std::string(failure == expected ? "match\n" : "other\n") + message.toStdString();
    });
}

// The general text for a port that would not open. Tests compare against it to tell a specific
// explanation from the fallback.
QString Text105(int language) {
    return QString::fromStdString(ardevo::GetTextUtf8(105, language));
}

}  // namespace

// Lets a Hold travel through the test data table, which stores its cells as QVariant. It has to
// stand outside any namespace and before the first addColumn<Hold>.
Q_DECLARE_METATYPE(Hold)

class PortDiagnosisTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, so a row that switched to German can't affect the
    // next one.
    void init() { g_languageId = ardevo::kLanguageEnglish; }

    void permissionDeniedNamesDeviceAndGroup_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("groupName");
        // Serves two checks: whether the usermod command appears, and whether the group's name
        // appears at all.
        QTest::addColumn<bool>("usermodAdvice");
        QTest::addColumn<QString>("marker");
        QTest::newRow("English: dialout group, usermod advice")
            << ardevo::kLanguageEnglish << "dialout" << true << "then log out and log in again";
        QTest::newRow("German: dialout group, usermod advice")
            << ardevo::kLanguageGerman << "dialout" << true << "melden Sie sich danach ab";
        QTest::newRow("English: root's group gets no usermod advice")
            << ardevo::kLanguageEnglish << "root" << false << "ask your administrator";
        QTest::newRow("German: root's group gets no usermod advice")
            << ardevo::kLanguageGerman << "root" << false << "Bitten Sie Ihren Administrator";
    }
    void permissionDeniedNamesDeviceAndGroup() {
        QFETCH(int, language);
        QFETCH(QString, groupName);
        QFETCH(bool, usermodAdvice);
        QFETCH(QString, marker);
        if (geteuid() != 0) {
            QSKIP("needs root: the test hands a pseudo-terminal to a group and opens it as nobody");
        }
        // getgrnam returns a pointer into storage that a later group lookup may overwrite, so
        // gr_gid is used before anything else asks for a group.
        const struct group* entry = getgrnam(groupName.toUtf8().constData());
        if (entry == nullptr) {
            QSKIP(qPrintable("this system has no group " + groupName));
        }
        PtyPair pty;
        QVERIFY(pty.Ok());
        QCOMPARE(chown(pty.SlavePath().c_str(), 0, entry->gr_gid), 0);
        // Mode 0660 gives read and write to owner and group and nothing to others. With owner 0
        // and the row's group, nobody falls among the others and the open is refused.
        QCOMPARE(chmod(pty.SlavePath().c_str(), 0660), 0);
        ScopedEnv ports("ARDEVO_PORTS", PortEntry(kCom, pty));

        const QString text = OpenAndExplainAsNobody(language, OpenFailure::PermissionDenied);
        QVERIFY2(text.startsWith("match\n"), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(pty.SlavePath())), qPrintable(text));
        QVERIFY2(text.contains(kCom), qPrintable(text));
        QVERIFY2(text.contains(marker), qPrintable(text));
        const QString advice = "sudo usermod -aG " + groupName + " $USER";
        // Compared with the flag rather than just required, so the root rows fail if the advice
        // does appear: joining root's group must not be suggested.
        QCOMPARE(text.contains(advice), usermodAdvice);
        QCOMPARE(text.contains(groupName), usermodAdvice);
    }

    void heldPortNamesTheOtherProgram_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("rename");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<Hold>("hold");
        // The holder is a fork of this test without exec, so its executable is this very file.
        // With an empty rename, this is the name the message must show.
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QTest::newRow("English: program named with its pid")
            << ardevo::kLanguageEnglish << "ModemManager"
            << "ModemManager"
            << "is in use by" << Hold::Exclusive;
        QTest::newRow("German: program named with its pid")
            << ardevo::kLanguageGerman << "ModemManager"
            << "ModemManager"
            << "wird von dem Programm" << Hold::Exclusive;
        // The kernel's own process name is cut at 15 bytes, so a message built from that alone
        // could not contain a longer file name in full.
        QTest::newRow("English: whole name of a program longer than the kernel's 15 bytes")
            << ardevo::kLanguageEnglish << "" << self << "is in use by" << Hold::Exclusive;
        // cat and screen take no lock; the line is busy all the same.
        QTest::newRow("English: a program that took no lock")
            << ardevo::kLanguageEnglish << "screen"
            << "screen"
            << "is in use by" << Hold::NoLock;
        QTest::newRow("German: a program that took no lock")
            << ardevo::kLanguageGerman << "screen"
            << "screen"
            << "wird von dem Programm" << Hold::NoLock;
    }
    void heldPortNamesTheOtherProgram() {
        QFETCH(int, language);
        QFETCH(QString, rename);
        QFETCH(QString, program);
        QFETCH(QString, marker);
        QFETCH(Hold, hold);
        PtyPair pty;
        QVERIFY(pty.Ok());
        ScopedEnv ports("ARDEVO_PORTS", PortEntry(kCom, pty));
        Holder holder(pty.SlavePath(), rename.toStdString(), hold);
        QVERIFY(holder.Ready());
        // Done after Ready(), so the terminal's device side stays open throughout: the holder has
        // it before the test lets go.
        pty.CloseSlave();  // only the holder has the device open now

        g_languageId = language;
        OpenFailure failure = OpenFailure::None;
        const QString text = OpenAndExplain(&failure);
        QCOMPARE(failure, OpenFailure::Held);
        QVERIFY2(text.contains(QString::fromStdString(pty.SlavePath())), qPrintable(text));
        QVERIFY2(text.contains(program), qPrintable(text));
        QVERIFY2(text.contains(QString::number(holder.Pid())), qPrintable(text));
        QVERIFY2(text.contains(marker), qPrintable(text));
        // Both usual suspects are mentioned whichever program holds the port, so the "screen" rows
        // expect them too.
        QVERIFY2(text.contains("ModemManager") && text.contains("brltty"), qPrintable(text));
        // The test process itself no longer holds the device, so it must not be named.
        QVERIFY2(!text.contains(QString::number(getpid())), qPrintable(text));
        // Probing must reach the same verdict as opening, also for a holder that took no lock.
        QCOMPARE(CSerialPort::Probe(kCom), ardevo::kProbeInUse);
    }

    void holderHiddenFromAnOrdinaryUser_data() {
        QTest::addColumn<int>("language");
        // Carries the Hold value as a plain int, which the test casts back when it starts the
        // holder.
        QTest::addColumn<int>("hold");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("marker");
        // An ordinary user can't look into the open files of a root process, but /proc/locks lists
        // each flock with its owner's pid and is readable by everyone.
        QTest::newRow("English: root's flock holder found through /proc/locks")
            << ardevo::kLanguageEnglish << int(Hold::Flock) << "ModemManager"
            << "is in use by the program";
        QTest::newRow("German: root's flock holder found through /proc/locks")
            << ardevo::kLanguageGerman << int(Hold::Flock) << "ModemManager"
            << "wird von dem Programm";
        // Exclusive mode leaves no entry in /proc/locks, so the holder can't be proven. What
        // remains visible is that a program of a known name is running, and the wording is weaker
        // to match.
        QTest::newRow("English: exclusive holder unseen, running brltty named as suspect")
            << ardevo::kLanguageEnglish << int(Hold::Exclusive) << "brltty"
            << "Running now: brltty";
        QTest::newRow("German: exclusive holder unseen, running brltty named as suspect")
            << ardevo::kLanguageGerman << int(Hold::Exclusive) << "brltty"
            << "Zurzeit laufen: brltty";
    }
    void holderHiddenFromAnOrdinaryUser() {
        QFETCH(int, language);
        QFETCH(int, hold);
        QFETCH(QString, program);
        QFETCH(QString, marker);
        if (geteuid() != 0) {
            QSKIP("needs root: a root holder must be hidden from a user the test drops to");
        }
        PtyPair pty;
        QVERIFY(pty.Ok());
        // Linux lets a privileged process open a terminal despite its exclusive mode, so the
        // refusal has to be tested as nobody. Mode 0666 then rules out the permissions as its
        // cause.
        QCOMPARE(chmod(pty.SlavePath().c_str(), 0666), 0);  // access is not what fails here
        ScopedEnv ports("ARDEVO_PORTS", PortEntry(kCom, pty));
        Holder holder(pty.SlavePath(), program.toStdString(), static_cast<Hold>(hold));
        QVERIFY(holder.Ready());
        pty.CloseSlave();

        const QString text = OpenAndExplainAsNobody(language, OpenFailure::Held);
        QVERIFY2(text.startsWith("match\n"), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(pty.SlavePath())), qPrintable(text));
        QVERIFY2(text.contains(marker), qPrintable(text));
        // The pid is expected in both cases, for a proven holder and for a mere suspect.
        QVERIFY2(text.contains(QString::number(holder.Pid())), qPrintable(text));
    }

    void vanishedDeviceIsToldApart_data() {
        QTest::addColumn<int>("language");
        // "missing" is a path that never existed, "closed" a terminal that has gone away, and
        // "unassigned" a name with no device behind it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("marker");
        QTest::newRow("English: ARDEVO_PORTS names a missing node")
            << ardevo::kLanguageEnglish << "missing"
            << "does not exist (any more)";
        QTest::newRow("German: ARDEVO_PORTS names a missing node")
            << ardevo::kLanguageGerman << "missing"
            << "nicht (mehr) vorhanden";
        QTest::newRow("English: pseudo-terminal gone with its master (adapter pulled)")
            << ardevo::kLanguageEnglish << "closed"
            << "does not exist (any more)";
        QTest::newRow("English: the name means no device at all")
            << ardevo::kLanguageEnglish << "unassigned"
            << "no device is connected under this name";
        QTest::newRow("German: the name means no device at all")
            << ardevo::kLanguageGerman << "unassigned"
            << "kein Gerät (mehr) angeschlossen";
    }
    void vanishedDeviceIsToldApart() {
        QFETCH(int, language);
        QFETCH(QString, how);
        QFETCH(QString, marker);
        // Stays empty for "unassigned", and the later steps take an empty path to mean that there
        // is no device to name.
        std::string device;
        if (how == "missing") {
            device = "/dev/ardevo-test-missing-" + std::to_string(getpid());
        } else if (how == "closed") {
            // The pair is closed at the end of this block, which removes its device node. The path
            // was copied into `device` before that and outlives it.
            PtyPair gone;
            QVERIFY(gone.Ok());
            device = gone.SlavePath();
        }
        // An empty device sets the variable to "" rather than "COM42=", so the name is not listed
        // at all. For "missing" with pid 4711 the value is "COM42=/dev/ardevo-test-missing-4711".
        ScopedEnv ports("ARDEVO_PORTS", device.empty() ? "" : std::string(kCom) + "=" + device);

        g_languageId = language;
        OpenFailure failure = OpenFailure::None;
        const QString text = OpenAndExplain(&failure);
        // The three cases share one failure kind; just the marker in the text tells a vanished
        // device from a name without one.
        QCOMPARE(failure, OpenFailure::NotFound);
        QVERIFY2(text.contains(kCom), qPrintable(text));
        QVERIFY2(text.contains(marker), qPrintable(text));
        QVERIFY2(device.empty() || text.contains(QString::fromStdString(device)), qPrintable(text));
        QVERIFY(text != Text105(language));
    }

    void otherFailuresKeepText105_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("how");
        QTest::newRow("English: second open of a port this object holds")
            << ardevo::kLanguageEnglish << "reopen";
        QTest::newRow("German: second open of a port this object holds")
            << ardevo::kLanguageGerman << "reopen";
    }
    void otherFailuresKeepText105() {
        QFETCH(int, language);
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PtyPair pty;
        QVERIFY(pty.Ok());
        std::string device = pty.SlavePath();
        if (how == "file") {
            device = dir.filePath("not-a-tty").toStdString();
            QFile file(QString::fromStdString(device));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ScopedEnv ports("ARDEVO_PORTS", std::string(kCom) + "=" + device);
        g_languageId = language;

        // One object is used for both opens. Its own open handle is what makes the second one
        // fail, so there is no other program to blame and the general text is right.
        CSerialPort port;
        port.SetPortMap(&Ports());
        if (how == "reopen") {
            // Open returns 0 on success. This must hold first, or the failure below would have
            // some other cause.
            QCOMPARE(port.Open(kCom, 0, 0), 0u);  // a transfer is running on this port
        }
        QVERIFY(port.Open(kCom, 0, 0) != 0);
        QCOMPARE(QString::fromStdString(ardevo::OpenFailureMessage(Ports(), port, kCom)),
                 Text105(language));
    }

    // What the name means is no serial line: it is named for what it is, not "in use".
    void noSerialLineIsNamedForWhatItIs_data() {
        QTest::addColumn<int>("language");
        // "file", "dir" and "fifo" are created in a temporary folder; anything else is taken as
        // the path of an existing device.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("marker");
        const QString en = "is not a serial device";
        const QString de = "ist keine serielle Schnittstelle";
        QTest::newRow("English: regular file") << ardevo::kLanguageEnglish << "file" << en;
        QTest::newRow("German: regular file") << ardevo::kLanguageGerman << "file" << de;
        QTest::newRow("English: directory") << ardevo::kLanguageEnglish << "dir" << en;
        QTest::newRow("English: FIFO") << ardevo::kLanguageEnglish << "fifo" << en;
        QTest::newRow("English: /dev/null") << ardevo::kLanguageEnglish << "/dev/null" << en;
        QTest::newRow("German: /dev/null") << ardevo::kLanguageGerman << "/dev/null" << de;
        QTest::newRow("English: /dev/tty") << ardevo::kLanguageEnglish << "/dev/tty"
                                           << "a console";
        QTest::newRow("German: /dev/tty") << ardevo::kLanguageGerman << "/dev/tty"
                                          << "eine Konsole";
        QTest::newRow("English: /dev/console") << ardevo::kLanguageEnglish << "/dev/console"
                                               << "a console";
    }
    void noSerialLineIsNamedForWhatItIs() {
        QFETCH(int, language);
        QFETCH(QString, kind);
        QFETCH(QString, marker);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::string device = dir.filePath("device").toStdString();
        if (kind == "file") {
            QFile file(QString::fromStdString(device));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == "dir") {
            QCOMPARE(mkdir(device.c_str(), 0700), 0);
        } else if (kind == "fifo") {
            // Nothing is at the other end of this FIFO, so an open that waited for a partner would
            // hang the test instead of failing.
            QCOMPARE(mkfifo(device.c_str(), 0600), 0);
        } else {
            device = kind.toStdString();
        }
        struct stat st {};
        // Checks that the node exists without opening it. /dev/console, for one, may be absent in
        // a container, and the row is then skipped rather than reported as a vanished device.
        if (stat(device.c_str(), &st) != 0) {
            QSKIP("this system has no such device");
        }
        ScopedEnv ports("ARDEVO_PORTS", std::string(kCom) + "=" + device);
        g_languageId = language;
        CSerialPort port;
        port.SetPortMap(&Ports());
        QVERIFY(port.Open(kCom, 0, 0) != 0);
        const QString text =
            QString::fromStdString(ardevo::OpenFailureMessage(Ports(), port, kCom));
        QVERIFY2(text.contains(marker), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(device)), qPrintable(text));
        // A specific reason was found, so the general text must not be shown in its place.
        QVERIFY(text != Text105(language));
    }

    // A hand-edited or corrupt setting may be huge; a message shows only its start.
    void hugeSettingIsEchoedCutShort() {
        // Four MiB, that is 4194304 letters, used as the port name itself.
        const std::string huge(4 * 1024 * 1024, 'C');
        ScopedEnv ports("ARDEVO_PORTS", "");
        CSerialPort port;
        port.SetPortMap(&Ports());
        QVERIFY(port.Open(huge, 0, 0) != 0);
        const std::string text = ardevo::OpenFailureMessage(Ports(), port, huge);
        QVERIFY(text.size() < 1000);
        // Together the two searches fix the cut exactly: 200 letters followed by "..." must occur,
        // and a run of 201 must occur nowhere. The size limit above covers the message as a whole.
        QVERIFY(text.find(std::string(200, 'C') + "...") != std::string::npos);
        QVERIFY(text.find(std::string(201, 'C')) == std::string::npos);
    }

    void transferFailureMessageExplainsOnly105() {
        ardevo::MemoryProfile profile;
        CSettings settings(profile);
        settings.SetPortMap(&Ports());
        settings.StorePort(kCom);
        const std::string device = "/dev/ardevo-test-missing-" + std::to_string(getpid());
        ScopedEnv ports("ARDEVO_PORTS", std::string(kCom) + "=" + device);
        // 0 stands for "nothing thrown", so an open that unexpectedly succeeds fails the
        // comparison with 105 below.
        TextId thrown = 0;
        try {
            settings.OpenWithSettings();
        } catch (TextId id) {
            thrown = id;
        }
        QCOMPARE(thrown, TextId{105});
        // The transfer the settings build sees the port that failed, as the window shows it.
        const ardevo::Transfer fromSettings = settings.MakeTransfer();
        const QString text =
            QString::fromStdString(ardevo::TransferFailureMessage(105, fromSettings));
        QVERIFY2(text.contains(QString::fromStdString(device)), qPrintable(text));
        // Just text 105 gets an explanation. Another number must come back as its plain text, even
        // though the port still remembers a failed open.
        QCOMPARE(ardevo::TransferFailureMessage(110, fromSettings), ardevo::GetTextUtf8(110));
        // A transfer built without settings, as a batch run builds one, is told the same.
        CSerialPort batchPort;
        // The two null pointers after the defaults mean no progress display and no message boxes;
        // the port map comes last.
        const ardevo::Transfer link{batchPort, kCom,    ardevo::kCommandDefaults, nullptr, nullptr,
                                    nullptr,   &Ports()};
        // The open must fail first, because the explanation is drawn from what this port remembers
        // of it.
        QVERIFY_THROWS_EXCEPTION(TextId, link.Open());
        QCOMPARE(QString::fromStdString(ardevo::TransferFailureMessage(105, link)), text);
        QCOMPARE(ardevo::TransferFailureMessage(110, link), ardevo::GetTextUtf8(110));
    }

    void portToolTipAddsTheReasonForABusyPort() {
        PtyPair pty;
        QVERIFY(pty.Ok());
        ScopedEnv ports("ARDEVO_PORTS", PortEntry(kCom, pty));
        const std::string described = Ports().DescribePort(kCom);
        // With no other program on the port, the tooltip is the bare description and nothing is
        // added.
        QCOMPARE(ardevo::PortToolTip(Ports(), kCom, CSerialPort::Probe(kCom, Ports())), described);

        Holder holder(pty.SlavePath(), "brltty");
        QVERIFY(holder.Ready());
        const int probe = CSerialPort::Probe(kCom, Ports());
        QCOMPARE(probe, ardevo::kProbeInUse);
        const QString tip = QString::fromStdString(ardevo::PortToolTip(Ports(), kCom, probe));
        // The reason is added after the description and doesn't replace it.
        QVERIFY2(tip.startsWith(QString::fromStdString(described)), qPrintable(tip));
        // The exact form is checked here, such as "brltty" (process 4711), with the quotes as part
        // of the text.
        QVERIFY2(tip.contains("\"brltty\" (process " + QString::number(holder.Pid()) + ")"),
                 qPrintable(tip));
    }

    void portToolTipTellsNoAccessFromHeld() {
        if (geteuid() != 0) {
            QSKIP(
                "needs root: the test hands a pseudo-terminal to a group and probes it as nobody");
        }
        const struct group* dialout = getgrnam("dialout");
        if (dialout == nullptr) {
            QSKIP("this system has no group dialout");
        }
        PtyPair pty;
        QVERIFY(pty.Ok());
        // The same setup as for a refused open: the device belongs to root and dialout, and others
        // get no access.
        QCOMPARE(chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
        QCOMPARE(chmod(pty.SlavePath().c_str(), 0660), 0);
        ScopedEnv ports("ARDEVO_PORTS", PortEntry(kCom, pty));
        const QString tip = RunInChild([] {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
                return std::string("could not drop to nobody");
            }
            // Probe folds "no access" into "in use"; the tooltip must still say which it is.
            const int probe = CSerialPort::Probe(kCom, Ports());
            // The probe's number goes on the first line, so the parent can check the verdict and
            // the tooltip separately.
            return std::to_string(probe) + "\n" + ardevo::PortToolTip(Ports(), kCom, probe);
        });
        QVERIFY2(tip.startsWith(QString::number(ardevo::kProbeInUse) + "\n"), qPrintable(tip));
        QVERIFY2(tip.contains("sudo usermod -aG dialout $USER"), qPrintable(tip));
        // The probe's number is the same for both causes, so this makes sure the tooltip doesn't
        // blame a program that isn't there.
        QVERIFY2(!tip.contains("is in use by"), qPrintable(tip));
    }

    void closedFolderOnTheWayIsNoAccessNotGone() {
        if (geteuid() != 0) {
            QSKIP("needs root: the test closes a folder to nobody and opens through it as nobody");
        }
        PtyPair pty;
        QVERIFY(pty.Ok());
        QTemporaryDir dir;  // mode 0700, owned by root
        QVERIFY(dir.isValid());
        // The link lies inside the closed folder. Nobody can't pass through the folder, so looking
        // up the path fails with "permission denied" before the link or the terminal is reached.
        const std::string link = dir.filePath("balance").toStdString();
        QCOMPARE(symlink(pty.SlavePath().c_str(), link.c_str()), 0);
        ScopedEnv ports("ARDEVO_PORTS", std::string(kCom) + "=" + link);
        const QString text = RunInChild([] {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
                return std::string("could not drop to nobody");
            }
            OpenFailure failure = OpenFailure::None;
            const QString message = OpenAndExplain(&failure);
            return std::string(failure == OpenFailure::PermissionDenied ? "denied\n" : "other\n") +
                   message.toStdString();
        });
        QVERIFY2(text.startsWith("denied\n"), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(link)), qPrintable(text));
        // Joining a device group would not open the folder, so the advice has to be the
        // administrator and not usermod.
        QVERIFY2(text.contains("ask your administrator"), qPrintable(text));
        QVERIFY2(!text.contains("does not exist"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(PortDiagnosisTest)
#include "tst_port_diagnosis.moc"
