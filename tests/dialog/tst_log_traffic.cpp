// The window's "Log traffic..." item on the fake view: offered when the front end has file
// dialogs, asked through them like every other file, every transfer afterwards traced into that
// file over a real pseudo-terminal (in a folder whose name is not ASCII too), a file that cannot
// be written said in a box, and a cancelled question changing nothing.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_rig.h"
#include "fake_clock.h"
#include "pty_pair.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

// Reads the whole trace and splits it at line feeds. A file that cannot be opened gives no
// entries, while a final line feed adds an empty last one. simplified() trims each line and
// squeezes runs of white space to one space, so the expected strings below need not follow the
// column padding.
QStringList Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
        lines << QString::fromUtf8(line).simplified();
    }
    return lines;
}

// A command-family balance on COM7 that never answers: a Get sends its first request, waits
// on the fake clock and fails.
struct SilentBalance {
    // Order matters here: ports is initialised from pty, so pty must come first. rig comes last
    // and so is destroyed first, taking the dialog away before the clock whose address Start()
    // gave it.
    PtyPair pty;
    ScopedEnv ports{"ARDEVO_PORTS", PortEntry("COM7", pty)};
    FakeClock clock;
    DialogRig rig;

    SilentBalance() {
        rig.realPorts = true;
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.profile.WriteProfileString("COMSettings", "COMPort", "COM7");
        // Stored codes rather than plain quantities: the trace checked below shows Parity 2 as
        // even, Stopbits 0 as one stop bit and Handshake 2 as software.
        for (const auto& [entry, value] : {std::pair{"Baudrate", 2400},
                                           {"Databits", 7},
                                           {"Parity", 2},
                                           {"Stopbits", 0},
                                           {"Handshake", 2}}) {
            rig.profile.WriteProfileInt("COMSettings", entry, value);
        }
    }
    // Builds the window on the settings written so far, so a test that needs other settings or
    // queued answers prepares them first. Without canAsk the services lose their file dialogs
    // before the dialog is constructed.
    ui::CSetupDlg& Start(bool canAsk = true) {
        ui::SetupServices services = rig.Services();
        if (!canAsk) {
            services.files = nullptr;
        }
        // A global shared by every test in the process, set back so that each window starts from
        // the same value.
        g_languageId = 0;
        rig.view = std::make_unique<FakeView>(ui::MainDialogTemplate());
        rig.dlg = std::make_unique<ui::CSetupDlg>(*rig.view, services);
        rig.view->handler = rig.dlg.get();
        rig.dlg->OnInitDialog();
        // Has to happen before the first transfer, or the unanswered request would wait in real
        // time.
        rig.dlg->Settings().SetClock(&clock);
        return *rig.dlg;
    }
};

}  // namespace

class TestLogTraffic : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    void offeredOnlyWhenAFileCanBeAskedFor() {
        SilentBalance with;
        with.Start(true);
        bool offered = false;
        for (const auto& [id, text] : with.rig.view->menuItems) {
            // Both the id and the label must match on the same item.
            offered = offered || (id == ui::kLogTrafficCommandId && text == "Log traffic...");
        }
        QVERIFY(offered);
        SilentBalance without;
        without.Start(false);
        for (const auto& item : without.rig.view->menuItems) {
            // Compares the id alone, so the item cannot slip through under another label.
            QVERIFY(item.first != ui::kLogTrafficCommandId);
        }
    }

    // The question is the file dialogs' save question, with its own title, name and file type.
    void askedThroughTheFileDialogs_data() {
        QTest::addColumn<std::int32_t>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::newRow("English") << kLanguageEnglish << "Log the traffic with the balance into"
                                 << "Traffic logs (*.txt)";
        QTest::newRow("German") << kLanguageGerman << "Datenverkehr mit der Waage aufzeichnen in"
                                << "Aufzeichnungen des Datenverkehrs (*.txt)";
    }
    void askedThroughTheFileDialogs() {
        QFETCH(std::int32_t, language);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        SilentBalance b;
        // Written before Start(), which creates and initialises the window.
        b.rig.profile.WriteProfileInt("Locale", "LanguageID", language);
        ui::CSetupDlg& dlg = b.Start();
        dlg.OnSysCommand(ui::kLogTrafficCommandId);  // cancelled: the double has no answer
        QCOMPARE(b.rig.files.requests.size(), std::size_t{1});
        const ui::FileRequest& asked = b.rig.files.requests[0];
        QVERIFY(asked.save);
        QCOMPARE(QString::fromStdString(asked.title), title);
        QCOMPARE(QString::fromStdString(asked.filter), filter);
        QCOMPARE(asked.fileName, std::string("ardevo-traffic.txt"));
        QCOMPARE(asked.suffix, std::string("txt"));
        QVERIFY(b.rig.boxes.requests.empty());
    }

    void transfersGoIntoTheChosenFile_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("ASCII") << QString();
        QTest::newRow("not ASCII") << QString::fromUtf8("Łódź Müller");
    }
    void transfersGoIntoTheChosenFile() {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // The ASCII row has no folder name, so mkdir is skipped and the trace lands directly in
        // the temporary directory.
        QVERIFY(folder.isEmpty() || QDir(dir.path()).mkdir(folder));
        SilentBalance b;
        QVERIFY(b.pty.Ok());
        const QString path = QDir(dir.filePath(folder)).filePath("traffic.txt");
        b.rig.files.answers.push_back(path.toStdString());
        ui::CSetupDlg& dlg = b.Start();
        dlg.OnSysCommand(ui::kLogTrafficCommandId);
        QVERIFY(b.rig.boxes.requests.empty());
        dlg.OnGetHeader();
        // Compares the whole list: the failed Get raises exactly one box, and tracing adds none of
        // its own.
        QCOMPARE(BoxTexts(b.rig.boxes), std::vector<std::string>{GetTextUtf8(110)});
        const QStringList lines = Lines(path);
        // value() returns an empty string past the end, so a trace that is too short fails the
        // check instead of reading out of range.
        QVERIFY2(lines.value(0).startsWith("# ardevo 1.1.0 traffic trace"),
                 qPrintable(lines.join('\n')));
        QCOMPARE(lines.value(1), QString("0 ms open COM7: ok"));
        QCOMPARE(lines.value(2),
                 QString("0 ms line 2400 baud, 7 data bits, parity even, stop bits 1: ok"));
        QCOMPARE(lines.value(3), QString("0 ms handshake software: ok"));
        // The bytes 49 34 0D 0A are "I4" with carriage return and line feed, and the text column
        // prints those last two as dots.
        QVERIFY2(lines.value(4).contains("> 49 34 0D 0A I4.."), qPrintable(lines.value(4)));
        QVERIFY(lines.value(5).endsWith("ms close"));
        QCOMPARE(QString::fromStdString(b.pty.Receive()), QString("I4\r\n"));  // what crossed
    }

    void anUnwritableFileIsSaidAndNothingListens() {
        SilentBalance b;
        // The directory is missing, so opening fails whatever rights the test runs with.
        b.rig.files.answers.push_back("/nonexistent/traffic.txt");
        ui::CSetupDlg& dlg = b.Start();
        dlg.OnSysCommand(ui::kLogTrafficCommandId);
        QCOMPARE(b.rig.boxes.requests.size(), std::size_t{1});
        QCOMPARE(b.rig.boxes.requests[0].icon, BoxIcon::Warning);
        QCOMPARE(
            QString::fromStdString(b.rig.boxes.requests[0].text),
            QString(
                "cannot write the trace to /nonexistent/traffic.txt: No such file or directory"));
    }

    // Cancelling the question keeps the file chosen before; a new file takes over.
    void cancelKeepsTheFileAndANewOneTakesOver() {
        QTemporaryDir dir;
        SilentBalance b;
        const QString first = dir.filePath("first.txt");
        const QString second = dir.filePath("second.txt");
        // Used up in order, one for each of the three menu commands below.
        b.rig.files.answers = {first.toStdString(), "", second.toStdString()};
        ui::CSetupDlg& dlg = b.Start();
        dlg.OnSysCommand(ui::kLogTrafficCommandId);
        dlg.OnSysCommand(ui::kLogTrafficCommandId);  // cancelled
        dlg.OnGetHeader();
        // The trace of a Get made after the cancelled question shows that the first file was still
        // in use.
        QVERIFY(Lines(first).join('\n').contains("open COM7: ok"));
        dlg.OnSysCommand(ui::kLogTrafficCommandId);
        // Counted after the switch, so only lines added by the next Get could change it.
        const int before = Lines(first).size();
        dlg.OnGetHeader();
        QCOMPARE(Lines(first).size(), before);  // the first file got nothing more
        QVERIFY(Lines(second).join('\n').contains("open COM7: ok"));
    }
};

// No GUI application is needed, because FakeView stands in for the window.
QTEST_GUILESS_MAIN(TestLogTraffic)
#include "tst_log_traffic.moc"
