#include <QLockFile>
#include <QSettings>
#include <QSysInfo>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <functional>

#include "settings/ini/file_lock.h"
#include "settings/ini/file_profile.h"
#include "settings/ini/leftovers.h"
#include "settings/settings.h"

// Another process that takes the settings file's QLockFile as an older writer of the file
// would, and keeps it until Release(); the process ends with the fixture. `alsoInChild` runs
// in it once the lock is held, before the test goes on.
class LockHolder {
public:
    explicit LockHolder(const QString& settingsPath,
                        const std::function<void()>& alsoInChild = {}) {
        if (pipe(m_ready) != 0 || pipe(m_release) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            QLockFile held(settingsPath + ".lock");
            char ok = held.tryLock(0) ? '1' : '0';
            if (alsoInChild) {
                alsoInChild();
            }
            (void)!write(m_ready[1], &ok, 1);
            (void)!read(m_release[0], &ok, 1);
            held.unlock();
            (void)!write(m_ready[1], &ok, 1);
            pause();
            _exit(0);
        }
        char ok = 0;
        m_holding = m_pid > 0 && read(m_ready[0], &ok, 1) == 1 && ok == '1';
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (const int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    bool Holding() const { return m_holding; }
    // Gives the lock back and waits until it is given.
    bool Release() {
        char go = '1';
        return write(m_release[1], &go, 1) == 1 && read(m_ready[0], &go, 1) == 1;
    }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_holding = false;
};

class FileProfileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    QString Path(const QString& name) const { return m_home.filePath(name); }

    // The pid of a process that has ended and been reaped.
    static long EndedPid() {
        const pid_t child = fork();
        if (child == 0) {
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        return child;
    }

    static void SetAge(const QString& path, std::chrono::seconds age) {
        const auto then = std::chrono::system_clock::now() - age;
        const struct timespec times[2] = {{std::chrono::system_clock::to_time_t(then), 0},
                                          {std::chrono::system_clock::to_time_t(then), 0}};
        QCOMPARE(utimensat(AT_FDCWD, path.toUtf8().constData(), times, 0), 0);
    }

    static QByteArray ReadAllOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void WriteFile(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Before the first QSettings, so the per-user location lands in the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    }

    void perUserFileIsNamedAfterTheApplication() {
        ardevo::FileProfile profile("Tool2");
        QVERIFY(profile.WriteProfileInt("Locale", "LanguageID", 1031));
        const QString expected = m_home.filePath("ZOLM/Tool2.conf");
        QCOMPARE(QString::fromStdString(profile.FilePath()), expected);
        QVERIFY(QFile::exists(expected));
        ardevo::FileProfile other("Ardevo");
        QCOMPARE(other.GetProfileInt("Locale", "LanguageID", 0), 0);
    }

    void handEditedIntegers_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("9600") << 9600;
        QTest::newRow("minus one") << QByteArray("-1") << -1;
        QTest::newRow("most negative")
            << QByteArray("-2147483648") << std::numeric_limits<int>::min();
        QTest::newRow("DWORD all bits is -1") << QByteArray("4294967295") << -1;
        QTest::newRow("DWORD high bit")
            << QByteArray("2147483648") << std::numeric_limits<int>::min();
        QTest::newRow("beyond 32 bits is no integer") << QByteArray("4294967296") << 77;
        QTest::newRow("below -2^31 is no integer") << QByteArray("-2147483649") << 77;
        QTest::newRow("text is no integer") << QByteArray("fast") << 77;
        QTest::newRow("trailing garbage") << QByteArray("12x") << 77;
        QTest::newRow("empty") << QByteArray("") << 77;
        QTest::newRow("fraction") << QByteArray("1.5") << 77;
        QTest::newRow("blanks around") << QByteArray("  42 ") << 42;
        QTest::newRow("plus sign") << QByteArray("+5") << 5;
    }

    void handEditedIntegers() {
        QFETCH(QByteArray, stored);
        // A file per row: QSettings caches a file by path, size and modification time.
        const QString path = Path(QString("ints-%1.conf").arg(QTest::currentDataTag()));
        WriteFile(path, "[COMSettings]\nBaudrate=" + stored + "\n");
        auto profile = ardevo::FileProfile::AtPath(path.toStdString());
        QTEST(profile->GetProfileInt("COMSettings", "Baudrate", 77), "expected");
    }

    void integersRoundTrip_data() {
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << 0;
        QTest::newRow("minus one") << -1;
        QTest::newRow("most negative") << std::numeric_limits<int>::min();
        QTest::newRow("most positive") << std::numeric_limits<int>::max();
        QTest::newRow("code -1000") << -1000;
    }

    void integersRoundTrip() {
        QFETCH(int, value);
        const std::string path = Path("round.conf").toStdString();
        QVERIFY(ardevo::FileProfile::AtPath(path)->WriteProfileInt("COMSettings", "Parity", value));
        QCOMPARE(ardevo::FileProfile::AtPath(path)->GetProfileInt("COMSettings", "Parity", 12345),
                 value);
    }

    void textsRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("port") << "COM1";
        QTest::newRow("umlauts") << QString::fromUtf8("Größe");
        QTest::newRow("comma is not a list") << "a, b";
        QTest::newRow("leading at sign") << "@Variant(x)";
        QTest::newRow("equals and semicolon") << "x=y;z";
        QTest::newRow("backslash and quote") << "C:\\dir \"q\"";
        QTest::newRow("blanks kept") << "  spaced  ";
        QTest::newRow("empty") << "";
        QTest::newRow("looks like a number") << "0042";
    }

    void textsRoundTrip() {
        QFETCH(QString, value);
        const std::string path = Path("texts.conf").toStdString();
        QVERIFY(ardevo::FileProfile::AtPath(path)->WriteProfileString("Balance", "BalanceModel",
                                                                      value.toStdString()));
        QCOMPARE(QString::fromStdString(ardevo::FileProfile::AtPath(path)->GetProfileString(
                     "Balance", "BalanceModel", "dflt")),
                 value);
    }

    void missingEntriesGiveDefaults() {
        auto profile = ardevo::FileProfile::AtPath(Path("missing.conf").toStdString());
        QCOMPARE(profile->GetProfileString("Balance", "BalanceModel", "none"), std::string("none"));
        QCOMPARE(profile->GetProfileInt("Balance", "MaxHeaderLength", 24), 24);
    }

    // A write is on disk when the call returns: another reader sees it at once.
    void writesArePersistentOnReturn() {
        const std::string path = Path("through.conf").toStdString();
        auto writer = ardevo::FileProfile::AtPath(path);
        CSettings settings(*writer);
        settings.Load();
        settings.StoreModel("MYD", true);
        auto reader = ardevo::FileProfile::AtPath(path);
        QCOMPARE(reader->GetProfileString("Balance", "BalanceModel", ""), std::string("MYD"));
        QCOMPARE(reader->GetProfileInt("COMSettings", "Baudrate", 0), 2400);
        QCOMPARE(reader->GetProfileInt("COMSettings", "Handshake", 0), 2);
        QCOMPARE(reader->GetProfileString("COMSettings", "COMPort", ""), std::string("COM1"));
    }

    void aFailedWriteIsReported() {
        const QString blocker = Path("not-a-folder");
        WriteFile(blocker, "x");
        auto profile = ardevo::FileProfile::AtPath((blocker + "/ardevo.conf").toStdString());
        QVERIFY(!profile->WriteProfileInt("Locale", "LanguageID", 1033));
        QVERIFY(!profile->WriteProfileString("Balance", "BalanceModel", "RA"));
    }

    // Killing a writer at any moment leaves the old file or the new one, never a broken one.
    // A run killed while saving leaves its lock (empty, or naming a process that is gone); the
    // next start takes it for what it is at once. Files beside the settings file are the user's
    // however they are named: the store's temporaries cannot be told from a person's copies.
    void staleLockIsClearedAndNeighboursKept_data() {
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("empty lock of a killed writer") << QByteArray();
        QTest::newRow("lock of an ended process") << QByteArray::number(EndedPid()) + "\nardevo\n" +
                                                         QSysInfo::machineHostName().toUtf8() +
                                                         "\n";
    }
    void staleLockIsClearedAndNeighboursKept() {
        QFETCH(QByteArray, lock);
        const QString path = Path(QString("stale-%1/ardevo.conf").arg(QTest::currentDataTag()));
        WriteFile(path, "[Balance]\nBalanceModel=MYD\n");
        WriteFile(path + ".lock", lock);
        SetAge(path + ".lock", std::chrono::minutes(1));
        const QStringList neighbours = {"XyzAbQ", "OldSet", "myCopy", "labOne", "backup", "Backup"};
        for (const QString& n : neighbours) {
            WriteFile(path + "." + n, "[Balance]\nBalanceModel=kept");
        }
        auto profile = ardevo::FileProfile::AtPath(path.toStdString());
        QVERIFY(!QFileInfo::exists(path + ".lock"));
        for (const QString& n : neighbours) {
            QVERIFY2(QFileInfo::exists(path + "." + n), qPrintable(n));
        }
        QVERIFY(profile->WriteProfileString("Balance", "BalanceModel", "OLYN"));
        QCOMPARE(ardevo::FileProfile::AtPath(path.toStdString())
                     ->GetProfileString("Balance", "BalanceModel", ""),
                 std::string("OLYN"));
        for (const QString& n : neighbours) {
            QVERIFY2(QFileInfo::exists(path + "." + n), qPrintable(n));
        }
    }

    // QLockFile creates its lock, then flocks it, then fills it: an empty unlocked lock may be a
    // live writer's in that instant, and only an old one is a killed writer's.
    void emptyLockIsStaleOnlyWhenOld_data() {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("removed");
        QTest::newRow("just created") << 0 << false;
        QTest::newRow("within the grace") << 9 << false;
        QTest::newRow("past the grace") << 11 << true;
    }
    void emptyLockIsStaleOnlyWhenOld() {
        QFETCH(int, secondsLater);
        const QString path = Path(QString("young-%1/ardevo.conf").arg(QTest::currentDataTag()));
        WriteFile(path + ".lock", QByteArray());
        const auto created = std::chrono::system_clock::time_point(
            std::chrono::seconds(QFileInfo(path + ".lock").lastModified().toSecsSinceEpoch()));
        const bool removed = ardevo::settings::ClearStaleLeftovers(
            path.toStdString(), created + std::chrono::seconds(secondsLater));
        QTEST(removed, "removed");
        QCOMPARE(QFileInfo::exists(path + ".lock"), !removed);
    }

    // Something other than a regular file at the lock's path is left alone, and neither the
    // start nor a save may block on it: the save fails and says so.
    void lockThatIsNoFileNeitherBlocksNorGoes_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "dir";
    }
    void lockThatIsNoFileNeitherBlocksNorGoes() {
        QFETCH(QString, kind);
        const QString path = Path(QString("odd-%1/ardevo.conf").arg(kind));
        WriteFile(path, "[Balance]\nBalanceModel=MYD\n");
        const QByteArray lock = (path + ".lock").toUtf8();
        QCOMPARE(kind == "fifo" ? mkfifo(lock.constData(), 0600) : mkdir(lock.constData(), 0700),
                 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            alarm(10);  // a blocking open ends the child, and the check below fails
            auto profile = ardevo::FileProfile::AtPath(path.toStdString());
            const bool wrote = profile->WriteProfileString("Balance", "BalanceModel", "OLYN");
            const bool read = profile->GetProfileString("Balance", "BalanceModel", "") == "MYD";
            profile.reset();
            _exit(!wrote && read ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), "blocked on the lock's path");
        QCOMPARE(WEXITSTATUS(status), 0);
        struct stat st {};
        QCOMPARE(lstat(lock.constData(), &st), 0);
        QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }

    // A lock whose owner is alive, and that owner's temporary file, are left alone.
    void liveLockIsKept() {
        const QString path = Path("live/ardevo.conf");
        WriteFile(path, "[Balance]\nBalanceModel=MYD\n");
        const LockHolder owner(path, [&] { WriteFile(path + ".QwErTy", "being saved"); });
        QVERIFY(owner.Holding());
        auto profile = ardevo::FileProfile::AtPath(path.toStdString());
        const bool lockKept = QFileInfo::exists(path + ".lock");
        const bool temporaryKept = QFileInfo::exists(path + ".QwErTy");
        QVERIFY(lockKept);
        QVERIFY(temporaryKept);
    }

    // Two writers of different keys at once, each re-reading under the lock: nothing is lost,
    // whether the other is this store or QSettings (an older version running beside this one).
    void concurrentWritersLoseNothing_data() {
        QTest::addColumn<bool>("otherIsQSettings");
        QTest::newRow("store and store") << false;
        QTest::newRow("store and QSettings") << true;
    }
    void concurrentWritersLoseNothing() {
        QFETCH(bool, otherIsQSettings);
        const QString path = Path(QString("both-%1/ardevo.conf").arg(otherIsQSettings));
        WriteFile(path, "[Balance]\nBalanceModel=MYD\n");
        constexpr int kEach = 40;
        int start[2];
        QCOMPARE(pipe(start), 0);
        const auto writer = [&](const char* section, bool qsettings) {
            const pid_t child = fork();
            if (child != 0) {
                return child;
            }
            alarm(60);
            close(start[1]);
            char go = 0;
            (void)!read(start[0], &go, 1);  // both begin at once, when the parent lets go
            // The first writer starts once the second has written, so their saves overlap.
            for (int wait = 0; !qsettings && std::string(section) == "Mine" && wait < 5000 &&
                               !ReadAllOf(path).contains("Theirs");
                 ++wait) {
                usleep(1000);
            }
            bool ok = true;
            if (qsettings) {
                QSettings s(path, QSettings::NativeFormat);
                for (int i = 0; i < kEach; ++i) {
                    s.setValue(QString("%1/k%2").arg(section).arg(i), QString::number(i));
                    s.sync();
                    ok = ok && s.status() == QSettings::NoError;
                    usleep(500);  // so the two writers' saves interleave
                }
            } else {
                auto profile = ardevo::FileProfile::AtPath(path.toStdString());
                for (int i = 0; i < kEach; ++i) {
                    ok = profile->WriteProfileInt(section, "k" + std::to_string(i), i) && ok;
                    usleep(500);
                }
            }
            _exit(ok ? 0 : 1);
        };
        const pid_t a = writer("Mine", false);
        const pid_t b = writer("Theirs", otherIsQSettings);
        close(start[0]);
        close(start[1]);
        for (const pid_t child : {a, b}) {
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        auto reader = ardevo::FileProfile::AtPath(path.toStdString());
        for (int i = 0; i < kEach; ++i) {
            QCOMPARE(reader->GetProfileInt("Mine", "k" + std::to_string(i), -1), i);
            QCOMPARE(reader->GetProfileInt("Theirs", "k" + std::to_string(i), -1), i);
        }
        QCOMPARE(reader->GetProfileString("Balance", "BalanceModel", ""), std::string("MYD"));
        QVERIFY(!QFileInfo::exists(path + ".lock"));
    }

    // The store's lock is one QLockFile respects: not taken for stale while its owner lives, and
    // filled with the lines QLockFile writes (pid, program, host, machine id, boot id).
    void lockIsOneQLockFileRespects() {
        const QString path = Path("ours/ardevo.conf");
        WriteFile(path, "[Balance]\nBalanceModel=MYD\n");
        {
            const ardevo::settings::FileLock ours(path.toStdString(), std::chrono::seconds(1));
            QVERIFY(ours.Held());
            QLockFile theirs(path + ".lock");
            QVERIFY(!theirs.tryLock(0));
            QCOMPARE(theirs.error(), QLockFile::LockFailedError);
            const QList<QByteArray> lines = ReadAllOf(path + ".lock").split('\n');
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines[0].toLongLong(), qint64(getpid()));
            QCOMPARE(lines[1],
                     QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName().toUtf8());
            QCOMPARE(lines[2], QSysInfo::machineHostName().toUtf8());
            QCOMPARE(lines[3], QSysInfo::machineUniqueId());
            QCOMPARE(lines[4], QSysInfo::bootUniqueId());
        }
        QVERIFY(!QFileInfo::exists(path + ".lock"));
    }

    // A live writer that keeps the lock makes the write fail after the bounded wait instead of
    // stalling; once the lock is given back, the write goes through.
    void heldLockFailsTheWriteThenFrees() {
        const QString path = Path("held/ardevo.conf");
        WriteFile(path, "[Balance]\nBalanceModel=MYD\n");
        LockHolder owner(path);
        QVERIFY(owner.Holding());
        auto profile =
            ardevo::FileProfile::AtPath(path.toStdString(), std::chrono::milliseconds(150));
        const bool wroteWhileHeld = profile->WriteProfileString("Balance", "BalanceModel", "OLYN");
        QVERIFY(owner.Release());
        const bool wroteAfter = profile->WriteProfileString("Balance", "BalanceModel", "OLYN");
        QVERIFY(!wroteWhileHeld);
        QVERIFY(wroteAfter);
        QCOMPARE(ardevo::FileProfile::AtPath(path.toStdString())
                     ->GetProfileString("Balance", "BalanceModel", ""),
                 std::string("OLYN"));
    }

    // As QSaveFile does: a settings file that is a link is written where it points, the link and
    // the file's permission bits kept. A link planted at the lock's path refuses the write and
    // leaves what it points at alone.
    void linksAtTheFileAndTheLock() {
        const QString real = Path("linked/real/ardevo.conf");
        const QString link = Path("linked/ardevo.conf");
        WriteFile(real, "[Balance]\nBalanceModel=MYD\n");
        QVERIFY(
            QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link("real/ardevo.conf", link));
        QVERIFY(ardevo::FileProfile::AtPath(link.toStdString())
                    ->WriteProfileString("Balance", "BalanceModel", "OLYN"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ardevo::FileProfile::AtPath(real.toStdString())
                     ->GetProfileString("Balance", "BalanceModel", ""),
                 std::string("OLYN"));
        struct stat st {};
        QCOMPARE(stat(real.toUtf8().constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));

        const QString victim = Path("linked/victim");
        WriteFile(victim, "untouched");
        QVERIFY(QFile::link(victim, real + ".lock"));
        QVERIFY(!ardevo::FileProfile::AtPath(real.toStdString())
                     ->WriteProfileString("Balance", "BalanceModel", "RA"));
        QCOMPARE(QFileInfo(victim).size(), qint64(9));
        QVERIFY(QFileInfo(real + ".lock").isSymLink());
    }

    // Reads fall back as QSettings' do: the user's file, the user's file of all the maker's
    // programs, then the system folders; the user's value wins, and a value only the system
    // holds is not copied into the user's file by writing it back.
    void fallbackOrder() {
        const QString system = Path("xdg-dirs/one"), second = Path("xdg-dirs/two");
        WriteFile(Path("ZOLM/Fb.conf"), "[S]\nboth=user\n");
        WriteFile(Path("ZOLM.conf"), "[S]\nboth=maker\nmaker=user-maker\n");
        WriteFile(system + "/ZOLM/Fb.conf", "[S]\nboth=system\nonly=system\nsys=one\n");
        WriteFile(second + "/ZOLM/Fb.conf", "[S]\nsys=two\nmaker=two\n");
        WriteFile(system + "/ZOLM.conf", "[S]\nsysmaker=one\n");
        qputenv("XDG_CONFIG_DIRS", (system + ":" + second).toUtf8());
        ardevo::FileProfile profile("Fb");
        QSettings qt(QSettings::NativeFormat, QSettings::UserScope, "ZOLM", "Fb");
        for (const char* key : {"both", "maker", "only", "sys", "sysmaker", "none"}) {
            QCOMPARE(QString::fromStdString(profile.GetProfileString("S", key, "-")),
                     qt.value(QString("S/") + key, "-").toString());
        }
        QCOMPARE(profile.GetProfileString("S", "both", ""), std::string("user"));
        QCOMPARE(profile.GetProfileString("S", "sys", ""), std::string("one"));
        QVERIFY(profile.WriteProfileString("S", "only", "system"));
        QVERIFY(!ReadAllOf(Path("ZOLM/Fb.conf")).contains("only"));
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // Without XDG_CONFIG_DIRS the system folder is /etc/xdg; the test puts its own there in a
    // mount namespace of its own.
    void systemFolderByDefault() {
        const QString mine = Path("etc-xdg");
        WriteFile(mine + "/ZOLM/Fb2.conf", "[Audit]\nSystemLog=0\n");
        if (!QFileInfo(QStringLiteral("/etc/xdg")).isDir()) {
            QSKIP("no /etc/xdg to mount over");
        }
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const bool mounted =
                unshare(CLONE_NEWNS) == 0 &&
                mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount(mine.toUtf8().constData(), "/etc/xdg", nullptr, MS_BIND, nullptr) == 0;
            if (!mounted) {
                _exit(2);
            }
            unsetenv("XDG_CONFIG_DIRS");
            ardevo::FileProfile profile("Fb2");
            _exit(profile.GetProfileInt("Audit", "SystemLog", 1) == 0 ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void aKilledWriterNeverLeavesAHalfFile() {
        const std::string path = Path("killed.conf").toStdString();
        const std::string pad(4096, 'x');
        QVERIFY(
            ardevo::FileProfile::AtPath(path)->WriteProfileString("Balance", "Blob", "v0-" + pad));
        for (int round = 0; round < 12; ++round) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                auto profile = ardevo::FileProfile::AtPath(path);
                for (int i = 1;; ++i) {
                    profile->WriteProfileString("Balance", "Blob",
                                                "v" + std::to_string(i) + "-" + pad);
                }
            }
            usleep(static_cast<useconds_t>(2000 + round * 1700));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            const std::string blob =
                ardevo::FileProfile::AtPath(path)->GetProfileString("Balance", "Blob", "");
            QVERIFY2(blob.size() > pad.size() && blob[0] == 'v' &&
                         blob.compare(blob.size() - pad.size(), pad.size(), pad) == 0,
                     "the settings file was left incomplete");
        }
    }
};

QTEST_APPLESS_MAIN(FileProfileTest)
#include "tst_file_profile.moc"
