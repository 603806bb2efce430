// The machine's defaults for every user, /etc/xdg/ZOLM/ardevo.conf: every key the user has not
// stored comes from there, and what the user stored wins. Each run happens in a mount
// namespace of its own in which a folder of the test's is /etc/xdg, so the machine's own
// files are neither read nor touched; that needs root, without which the test skips.

#include <unistd.h>

#include <QtTest>

#include "cli_support.h"

using cli_test::Result;
using cli_test::Sim;

class TstCliMachineDefaults : public cli_test::CliFixture {
    Q_OBJECT

    static void Write(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // ardevo-cli with `machine` as /etc/xdg/ZOLM/ardevo.conf and `user` as the user's file.
    Result RunWith(const QByteArray& machine, const QByteArray& user, const QStringList& args) {
        const QString xdg = m_dir->filePath("machine-xdg");
        Write(xdg + "/ZOLM/ardevo.conf", machine);
        if (!user.isEmpty()) {
            Write(m_dir->filePath("ZOLM/ardevo.conf"), user);
        }
        QProcessEnvironment env = Environment();
        env.remove("XDG_CONFIG_DIRS");  // the machine's folder is the default, /etc/xdg
        const QStringList wrapped =
            QStringList{"--mount", "--propagation",
                        "private", "sh",
                        "-c",      "mount --bind \"$0\" /etc/xdg && exec \"$@\"",
                        xdg,       cli_test::kCli} +
            args;
        return cli_test::Run("unshare", wrapped, env);
    }

private slots:
    void initTestCase() {
        if (geteuid() != 0 || QProcess::execute("unshare", {"--mount", "true"}) != 0) {
            QSKIP("needs root and a mount namespace of its own");
        }
    }
    void init() { Fresh(); }

    void machineDefaultsFillInWhatTheUserHasNotStored_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<std::int32_t>("language");
        QTest::newRow("nothing of the user's: the machine's German")
            << QByteArray() << std::int32_t{ardevo::kLanguageGerman};
        QTest::newRow("the user's English wins")
            << QByteArray("[Locale]\nLanguageID=1033\n") << std::int32_t{ardevo::kLanguageEnglish};
        QTest::newRow("the user's file without the key: the machine's")
            << QByteArray("[Balance]\nBalanceModel=MYD\n") << std::int32_t{ardevo::kLanguageGerman};
    }
    void machineDefaultsFillInWhatTheUserHasNotStored() {
        QFETCH(QByteArray, user);
        QFETCH(std::int32_t, language);
        // Model, port and line settings from the machine: the balance answers only to them.
        Sim sim({"--model", "OLPN", "--com", "4", "--header", "preset"});
        m_ports = sim.ports;
        const QByteArray machine =
            "[Balance]\nBalanceModel=olpn\n[COMSettings]\nCOMPort=COM4\nBaudrate=2400\n"
            "Databits=7\nParity=2\nStopbits=0\nHandshake=2\n[Locale]\nLanguageID=1031\n";
        const Result get = RunWith(machine, user, {"get"});
        QVERIFY2(get.status == 0, get.err.constData());
        QCOMPARE(get.out, QByteArray("preset\n\n\n\n\n"));
        const Result missing = RunWith(machine, user, {"--port", "COM9", "get"});
        QCOMPARE(missing.status, 3);
        // "Could not open COM9: no device ...", in the language that holds.
        QVERIFY2(missing.err.contains(Text(3006, language).replace("%1", "COM9")),
                 missing.err.constData());
        QCOMPARE(Read(m_dir->filePath("machine-xdg/ZOLM/ardevo.conf")), machine);
    }
};

QTEST_GUILESS_MAIN(TstCliMachineDefaults)
#include "tst_cli_machine_defaults.moc"
