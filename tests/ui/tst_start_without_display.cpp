// The window's program as a process before any window: --help and --version answer without a
// display, and without one it says so in one line and ends with 1 instead of aborting in Qt.

#include <QtTest>

#include "app/texts.h"

namespace {

// Starts the built program as a child process with the display variables stripped from its
// environment, then checks how it ended and what it printed. Run prepares the environment, waits
// for the process and returns everything as one Result, which the test slots compare. The test's
// own main is guiless, so this test needs no display either.
const QString kArdevo = QStringLiteral(ARDEVO_WINDOW_PATH);

struct Result {
    int status = -1;
    QProcess::ExitStatus how = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

// `set`: the display variables this run has; every other one is gone.
Result Run(const QStringList& args, const QMap<QString, QString>& set = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    // Inserted after the removal above, so a display variable given in `set` reaches the program
    // while the inherited ones do not.
    for (auto it = set.begin(); it != set.end(); ++it) {
        env.insert(it.key(), it.value());
    }
    // An empty settings directory and a fixed locale keep the machine's own settings out of the
    // run, since the expected texts are the English ones. The directory is deleted when Run
    // returns.
    QTemporaryDir home;
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("LANG", "C.UTF-8");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kArdevo, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
    }
    return {p.exitCode(), p.exitStatus(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QByteArray English(TextId id) {
    return QByteArray::fromStdString(ardevo::GetTextUtf8(id, ardevo::kLanguageEnglish));
}

}  // namespace

class TstStartWithoutDisplay : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray("ardevo 1.1.0\n");
        QTest::newRow("-V") << QStringList{"-V"} << QByteArray("ardevo 1.1.0\n");
        QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: ardevo ");
        QTest::newRow("-h") << QStringList{"-h"} << QByteArray("Usage: ardevo ");
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, start);
        const Result r = Run(args);
        // Checked before the status, because an exit code means something only after a normal
        // exit.
        QCOMPARE(r.how, QProcess::NormalExit);
        QCOMPARE(r.status, 0);
        // A prefix is enough: the version rows give the whole line, the help rows just the start
        // of the usage text.
        QVERIFY2(r.out.startsWith(start), r.out.constData());
        QCOMPARE(r.err, QByteArray());
    }

    void noDisplayIsOneLineAndStatus1() {
        const Result r = Run({});
        QCOMPARE(r.how, QProcess::NormalExit);
        QCOMPARE(r.status, 1);
        // Compared whole, so a second line on stderr would fail here.
        QCOMPARE(r.err, "ardevo: " + English(4541) + "\n");
        QCOMPARE(r.out, QByteArray());
    }

    void anUnreachableDisplayEndsWithStatus1() {
        const Result r = Run({}, {{"DISPLAY", ":9797"}});
        QCOMPARE(r.how, QProcess::NormalExit);  // no abort, no core
        QCOMPARE(r.status, 1);
        // The text is searched for rather than compared whole, because Qt may print lines of its
        // own when it cannot connect.
        QVERIFY2(r.err.contains("ardevo: " + English(4542)), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TstStartWithoutDisplay)
#include "tst_start_without_display.moc"
