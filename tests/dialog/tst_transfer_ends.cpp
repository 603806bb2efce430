// How the main window's transfers end, on the fake view over the virtual balance on a real
// pseudo-terminal: the status line (which balance answered and how each transfer ended, until
// the next one), a write whose backup cannot be read, and one progress run per write.
#include <QTest>
#include <algorithm>

#include "dialog_rig.h"
#include "fake_clock.h"
#include "pty_pair.h"
#include "sim_process.h"
#include "ui/window_texts.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

constexpr int kStatusLine = ui::kStatusLineId;
constexpr int kEdits[5] = {ui::kHeaderLine1Id, ui::kHeaderLine2Id, ui::kHeaderLine3Id,
                           ui::kHeaderLine4Id, ui::kHeaderLine5Id};

// The window on COM4, the model picked with its defaults, its time of day showing `time`.
// The virtual balance answers in its own time, so the port keeps its real clock.
struct StatusRig {
    std::optional<ScopedEnv> ports;
    DialogRig rig;
    std::string time = "10:41";

    explicit StatusRig(std::int32_t language = kLanguageEnglish) : rig(language) {}

    void Start(const std::string& portEntry, const std::string& model) {
        ports.emplace("ARDEVO_PORTS", portEntry);
        rig.realPorts = true;
        rig.profile.WriteProfileString("COMSettings", "COMPort", "COM4");
        ui::SetupServices services = rig.Services();
        services.timeOfDay = [this] { return time; };
        g_languageId = 0;
        rig.view = std::make_unique<FakeView>(ui::MainDialogTemplate());
        rig.dlg = std::make_unique<ui::CSetupDlg>(*rig.view, services);
        rig.view->handler = rig.dlg.get();
        rig.dlg->OnInitDialog();
        rig.view->Pick(ui::kModelListId, model);
        rig.boxes.requests.clear();
    }
    std::string Status() const { return rig.Text(kStatusLine); }
};

}  // namespace

class TestTransferEnds : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    void emptyBeforeAnyTransfer() {
        SimProcess sim({"--model", "MYD", "--com", "4"});
        StatusRig with;
        with.Start(sim.ports.toStdString(), "MYD");
        QCOMPARE(with.Status(), std::string());
    }

    // Each way a transfer ends, on a balance that answers as the row says.
    void saysHowTheLastTransferEnded_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("expected");  // with %T for the time
        QTest::newRow("read") << "MYD" << QStringList{"--serial-number", "SN-77"} << false
                              << "COM4 · MYD · SN-77 · read %T";
        QTest::newRow("written and verified")
            << "MYD" << QStringList{"--serial-number", "SN-77"} << true
            << "COM4 · MYD · SN-77 · written and verified %T";
        QTest::newRow("stored otherwise") << "MYD" << QStringList{"--forget-line", "2"} << true
                                          << "COM4 · MYD · 1234567890 · mismatch on line 2";
        QTest::newRow("written, the read-back heard nothing")
            << "MYD" << QStringList{"--silent-after-write"} << true
            << "COM4 · MYD · 1234567890 · written, not confirmed";
        QTest::newRow("print-key: written, cannot be read back")
            << "317" << QStringList{} << true << "COM4 · 317 · written, not confirmed";
    }
    void saysHowTheLastTransferEnded() {
        QFETCH(QString, model);
        QFETCH(QStringList, simOptions);
        QFETCH(bool, write);
        QFETCH(QString, expected);
        SimProcess sim(QStringList{"--model", model, "--com", "4"} + simOptions);
        QVERIFY(!sim.ports.isEmpty());
        StatusRig with;
        with.Start(sim.ports.toStdString(), model.toStdString());
        with.rig.view->Type(kEdits[1], "Room 2");
        write ? with.rig.dlg->OnSetHeader() : with.rig.dlg->OnGetHeader();
        QCOMPARE(with.Status(), expected.replace("%T", "10:41").toStdString());
    }

    void silentBalanceSaysFailedNoData() {
        PtyPair pty;
        StatusRig with;
        with.Start(PortEntry("COM4", pty), "MYD");
        FakeClock clock;  // the 20 s wait passes at once
        with.rig.dlg->Settings().SetClock(&clock);
        with.rig.dlg->OnGetHeader();
        QCOMPARE(with.Status(), std::string("COM4 · MYD · failed: no data"));
    }

    // A notice stands until the next transfer says how it ended; the line then stays.
    void noticeStandsUntilTheNextTransfer() {
        SimProcess sim({"--model", "MYD", "--com", "4"});
        StatusRig with;
        with.Start(sim.ports.toStdString(), "MYD");
        with.rig.dlg->ShowNotice("the trail is kept by the lab's policy");
        QCOMPARE(with.Status(), std::string("the trail is kept by the lab's policy"));
        with.rig.dlg->OnGetHeader();
        QCOMPARE(with.Status(), std::string("COM4 · MYD · 1234567890 · read 10:41"));
        with.time = "10:42";
        with.rig.view->Type(kEdits[0], "Lab");
        with.rig.boxes.answers.push_back(BoxAnswer::No);  // not even asked: plain ASCII
        with.rig.dlg->OnSetHeader();
        QCOMPARE(with.Status(),
                 std::string("COM4 · MYD · 1234567890 · written and verified 10:42"));
    }

    // In the interface language, and again in the new one after a change of language.
    void speaksTheInterfaceLanguage() {
        SimProcess sim({"--model", "MYD", "--com", "4"});
        StatusRig with(kLanguageGerman);
        with.Start(sim.ports.toStdString(), "MYD");
        with.rig.dlg->OnGetHeader();
        QCOMPARE(with.Status(), std::string("COM4 · MYD · 1234567890 · gelesen 10:41"));
        with.time = "11:00";  // the line keeps the time it was read
        with.rig.languageChoices.push_back(kLanguageEnglish);
        with.rig.dlg->OnChangeLanguage();
        QCOMPARE(with.Status(), std::string("COM4 · MYD · 1234567890 · read 10:41"));
    }

    // A balance whose reads fail: the window asks whether to write without a backup, No by
    // default. No sends nothing; Yes writes and records that there was no backup.
    void unreadableBackupAsksToWriteAnyway_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No sends nothing") << false;
        QTest::newRow("Yes writes, before: null") << true;
    }
    void unreadableBackupAsksToWriteAnyway() {
        QFETCH(bool, yes);
        SimProcess sim({"--model", "MYD", "--com", "4", "--reads-fail"});
        QVERIFY(!sim.ports.isEmpty());
        StatusRig with;
        with.Start(sim.ports.toStdString(), "MYD");
        FakeClock clock;  // the read-back after a Yes fails too, without waiting for it
        with.rig.dlg->Settings().SetClock(&clock);
        with.rig.view->Type(kEdits[0], "Lab 9");
        with.rig.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
        with.rig.dlg->OnSetHeader();
        QVERIFY(!with.rig.boxes.requests.empty());
        const BoxRequest& question = with.rig.boxes.requests[0];
        QCOMPARE(question.text, GetTextUtf8(ui::kTextNoBackupWriteAnyway, kLanguageEnglish));
        QCOMPARE(question.buttons, BoxButtons::YesNo);
        QVERIFY(question.noByDefault);
        QCOMPARE(question.icon, BoxIcon::Warning);
        audit::Contents trail;
        const bool read = !audit::ReadTrail(with.rig.trail.Path(), trail);
        if (!yes) {
            QCOMPARE(with.rig.boxes.requests.size(), std::size_t{1});  // nothing more to say
            QVERIFY(!read || trail.entries.empty());
            QCOMPARE(with.Status(), std::string("COM4 · MYD · failed: no data"));
            return;
        }
        QVERIFY(read && !trail.entries.empty());
        const audit::Entry& entry = trail.entries.back();
        QVERIFY(!entry.before.has_value());
        QCOMPARE(entry.after[0], std::string("Lab 9"));
    }

    // Backup, write and read-back move the bar once from its start to 100, never back.
    void oneProgressRunPerWrite_data() {
        QTest::addColumn<QString>("model");
        QTest::newRow("command family: three steps") << "MYD";
        QTest::newRow("print-key family: one step") << "317";
    }
    void oneProgressRunPerWrite() {
        QFETCH(QString, model);
        SimProcess sim({"--model", model, "--com", "4"});
        QVERIFY(!sim.ports.isEmpty());
        StatusRig with;
        with.Start(sim.ports.toStdString(), model.toStdString());
        with.rig.view->Type(kEdits[0], "Lab 9");
        const std::size_t before = with.rig.view->Calls("SetProgressPos 1041").size();
        with.rig.dlg->OnSetHeader();
        const std::vector<std::string> calls = with.rig.view->Calls("SetProgressPos 1041 ");
        std::vector<int> positions;
        for (std::size_t i = before; i < calls.size(); ++i) {
            positions.push_back(
                std::stoi(calls[i].substr(std::string("SetProgressPos 1041 ").size())));
        }
        QVERIFY(positions.size() >= 5);
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        QCOMPARE(positions.back(), 100);
        QVERIFY(positions.front() <= (model == "MYD" ? 7 : 20));  // a third of a step's 20
    }
};

QTEST_MAIN(TestTransferEnds)
#include "tst_transfer_ends.moc"
