// The window under the machine's policy, on Qt offscreen against the virtual balance: the
// policy's trail takes the writes, a required reason is asked in its own dialog (Cancel sends
// nothing), a write that cannot be recorded is refused before anything is sent, the overruled
// setting is said once in the status line, and the history shows the chain's verdict.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <optional>

#include "audit/audit_trail.h"
#include "fast_clock.h"
#include "lab_entry.h"
#include "pty_pair.h"
#include "sim_process.h"
#include "ui/history_dlg.h"
#include "ui/reason_dlg.h"
#include "window_support.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

constexpr const char* kSent = "program -> balance";

// What the person does in the reason dialog: types `typed`, then presses OK or Cancel.
struct ReasonAnswer {
    QString typed;
    bool ok = false;
};

// What the reason dialog showed and allowed.
struct ReasonSeen {
    bool shown = false;
    QString caption;
    QString prompt;
    bool okEnabledAfterTyping = false;
};

// The trail at `path`, whole; none when it cannot be read.
std::optional<audit::Contents> TrailAt(const std::string& path) {
    audit::Contents contents;
    if (audit::ReadTrail(path, contents)) {
        return std::nullopt;
    }
    return contents;
}

QString StatusLine(const WindowRig& rig) {
    return rig.Get<QLabel>(ui::kStatusLineId)->text();
}

}  // namespace

class TestPolicyWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void writesGoToThePolicysTrail();
    void reasonDialog_data();
    void reasonDialog();
    void unrecordableWriteIsRefused_data();
    void unrecordableWriteIsRefused();
    void overruledSettingIsSaidOnce_data();
    void overruledSettingIsSaidOnce();
    void historyShowsTheChainsVerdict_data();
    void historyShowsTheChainsVerdict();

private:
    // The window on COM4, the virtual balance's port, with the MYD picked and its defaults
    // taken; `prepare` sets the policy and the profile before the window opens.
    bool Start(const std::function<void(WindowRig&)>& prepare = {});
    // Presses Write header with "Lab 7" in line 1; `answer` is given to the reason dialog.
    ReasonSeen Write(const std::optional<ReasonAnswer>& answer = std::nullopt);
    std::string Dir(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
    std::optional<SimProcess> m_sim;
    std::optional<ScopedEnv> m_ports;
    std::optional<WindowRig> m_rig;
    FastClock m_clock;
};

void TestPolicyWindow::cleanup() {
    m_rig.reset();
    m_ports.reset();
    m_sim.reset();
}

bool TestPolicyWindow::Start(const std::function<void(WindowRig&)>& prepare) {
    m_sim.emplace(QStringList{"--model", "MYD", "--com", "4", "--verbose"});
    if (m_sim->ports.isEmpty()) {
        return false;
    }
    m_ports.emplace("ARDEVO_PORTS", m_sim->ports.toStdString());
    m_rig.emplace();
    m_rig->realPorts = true;
    m_rig->profile.WriteProfileString("COMSettings", "COMPort", "COM4");
    if (prepare) {
        prepare(*m_rig);
    }
    m_rig->Start();
    m_rig->dialog->Settings().SetClock(&m_clock);
    m_rig->boxes.answers.push_back(BoxAnswer::Yes);
    m_rig->Pick(ui::kModelListId, "MYD");
    m_rig->boxes.requests.clear();
    return m_rig->List(ui::kModelListId)->CurrentText() == "MYD" &&
           m_rig->Get(ui::kSetId)->isEnabled();
}

ReasonSeen TestPolicyWindow::Write(const std::optional<ReasonAnswer>& answer) {
    ReasonSeen seen;
    m_rig->Edit(ui::kHeaderLine1Id)->setText("Lab 7");
    if (answer) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;  // no dialog: the write goes on without one, and the test says so
            }
            seen.shown = true;
            seen.caption = dialog->windowTitle();
            seen.prompt = dialog->findChild<QLabel*>(QString::number(ui::kReasonPromptId))->text();
            auto* edit = dialog->findChild<QLineEdit*>(QString::number(ui::kReasonEditId));
            auto* ok = dialog->findChild<QPushButton*>(QString::number(ui::kIdOk));
            auto* cancel = dialog->findChild<QPushButton*>(QString::number(ui::kIdCancel));
            QTest::keyClicks(edit, answer->typed);
            seen.okEnabledAfterTyping = ok->isEnabled();
            if (!ok->isEnabled()) {
                // Enter on a blank line gives no reason either: the dialog stays.
                QTest::keyClick(edit, Qt::Key_Return);
                QVERIFY(dialog->isVisible());
                cancel->click();
                return;
            }
            (answer->ok ? ok : cancel)->click();
        });
    }
    m_rig->Get<QPushButton>(ui::kSetId)->click();
    return seen;
}

// The policy's directory holds every user's trail; the user's own stays untouched, and both
// entries of the write carry one run id.
void TestPolicyWindow::writesGoToThePolicysTrail() {
    const std::string shared = Dir("lab");
    QVERIFY(QDir().mkpath(QString::fromStdString(shared)));
    QVERIFY(Start([&](WindowRig& rig) { rig.policy.directory = shared; }));
    Write();
    QCOMPARE(BoxTexts(m_rig->boxes), std::vector<std::string>{GetTextUtf8(108)});
    const auto trail = TrailAt(shared + "/header-log.jsonl");
    QVERIFY(trail.has_value());
    QCOMPARE(trail->entries.size(), std::size_t(2));
    QVERIFY(trail->entries[0].IsBegun());
    QCOMPARE(trail->entries[1].after[0], std::string("Lab 7"));
    QVERIFY(trail->entries[0].runId.has_value());
    QCOMPARE(trail->entries[1].runId, trail->entries[0].runId);
    QCOMPARE(trail->entries[1].reason, std::optional<std::string>());
    QVERIFY(!QFile::exists(QString::fromStdString(m_rig->trail.Path())));
    // The next press is a run of its own.
    m_rig->boxes.requests.clear();
    Write();
    const auto after = TrailAt(shared + "/header-log.jsonl");
    QCOMPARE(after->entries.size(), std::size_t(4));
    QVERIFY(after->entries[2].runId != after->entries[0].runId);
}

void TestPolicyWindow::reasonDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("recorded");  // empty: nothing sent, nothing recorded
    QTest::newRow("OK records the reason, without the blanks around it")
        << "  new room, calibrated " << true << true << "new room, calibrated";
    QTest::newRow("Cancel sends nothing") << "a reason after all" << false << true << "";
    QTest::newRow("blank is no reason: OK stays disabled") << "   " << true << false << "";
}

void TestPolicyWindow::reasonDialog() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(bool, okEnabled);
    QFETCH(QString, recorded);
    QVERIFY(Start([](WindowRig& rig) { rig.policy.requireReason = true; }));
    const ReasonSeen seen = Write(ReasonAnswer{typed, ok});
    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QString("Reason for the change"));
    QCOMPARE(seen.prompt, QString::fromStdString(GetTextUtf8(ui::kTextReasonPrompt)));
    QCOMPARE(seen.okEnabledAfterTyping, okEnabled);
    const auto trail = TrailAt(m_rig->trail.Path());
    QVERIFY(trail.has_value());
    if (recorded.isEmpty()) {
        QVERIFY(trail->entries.empty());
        QVERIFY(!m_sim->Log().contains(kSent));
        QCOMPARE(BoxTexts(m_rig->boxes), std::vector<std::string>{});
        return;
    }
    QCOMPARE(BoxTexts(m_rig->boxes), std::vector<std::string>{GetTextUtf8(108)});
    QVERIFY(m_sim->Log().contains(kSent));
    QCOMPARE(trail->entries.size(), std::size_t(2));
    for (const audit::Entry& entry : trail->entries) {
        QCOMPARE(entry.reason, std::optional<std::string>(recorded.toStdString()));
    }
}

void TestPolicyWindow::unrecordableWriteIsRefused_data() {
    QTest::addColumn<bool>("viaDirectory");
    QTest::newRow("the policy's directory does not exist") << true;
    QTest::newRow("required, and the user's trail cannot be made") << false;
}

// Where the policy requires the record, a write that cannot have one is not made: the person
// is told why, and the balance hears nothing, not even the read of its backup.
void TestPolicyWindow::unrecordableWriteIsRefused() {
    QFETCH(bool, viaDirectory);
    const std::string blocker = Dir("a-file");
    QFile file(QString::fromStdString(blocker));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(Start([&](WindowRig& rig) {
        if (viaDirectory) {
            rig.policy.directory = Dir("no-such-directory");
        } else {
            rig.policy.auditRequired = true;
            rig.profile.WriteProfileInt("Audit", "Enabled", 0);
            // A folder where a file stands cannot be made, even by root.
            rig.ownTrail = blocker + "/state/header-log.jsonl";
        }
    }));
    Write();
    const std::vector<std::string> texts = BoxTexts(m_rig->boxes);
    QCOMPARE(texts.size(), std::size_t(1));
    const std::string refusal = GetTextUtf8(ui::kTextChangeNotRecorded);
    QVERIFY2(texts[0].rfind(refusal.substr(0, refusal.find("%1")), 0) == 0, texts[0].c_str());
    QVERIFY(texts[0].size() > refusal.size() - 2);  // and why
    QCOMPARE(m_rig->boxes.requests[0].icon, BoxIcon::Warning);
    QVERIFY(!m_sim->Log().contains(kSent));
}

void TestPolicyWindow::overruledSettingIsSaidOnce_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("userOff");
    QTest::newRow("English, overruled") << kLanguageEnglish << true << true;
    QTest::newRow("German, overruled") << kLanguageGerman << true << true;
    QTest::newRow("required, the user's trail on: nothing to say")
        << kLanguageEnglish << true << false;
    QTest::newRow("no policy, the user's trail off: nothing to say")
        << kLanguageEnglish << false << true;
}

// The same words as the command line's note, in the status line as the window opens; the
// first transfer's outcome takes its place, and it does not come back.
void TestPolicyWindow::overruledSettingIsSaidOnce() {
    QFETCH(int, language);
    QFETCH(bool, required);
    QFETCH(bool, userOff);
    QVERIFY(Start([&](WindowRig& rig) {
        rig.profile.WriteProfileInt("Locale", "LanguageID", language);
        rig.policy.auditRequired = required;
        rig.profile.WriteProfileInt("Audit", "Enabled", userOff ? 0 : 1);
    }));
    const bool overruled = required && userOff;
    const QString note = QString::fromStdString(GetTextUtf8(ui::kTextTrailOverruled, language));
    QCOMPARE(StatusLine(*m_rig), overruled ? note : QString());
    if (!overruled) {
        return;
    }
    QVERIFY(note.contains("Enabled=0"));
    Write();
    QVERIFY(!StatusLine(*m_rig).contains(note));
    Write();
    QVERIFY(!StatusLine(*m_rig).contains(note));
    // Kept all the same: the policy requires it.
    const auto trail = TrailAt(m_rig->trail.Path());
    QCOMPARE(trail->entries.size(), std::size_t(4));
}

void TestPolicyWindow::historyShowsTheChainsVerdict_data() {
    QTest::addColumn<QString>("edit");  // what is done to the trail's second line
    QTest::addColumn<QString>("verdict");
    QTest::newRow("intact") << ""
                            << "intact: 3 entries";
    QTest::newRow("an entry edited")
        << "\"verified\":true"
        << "line 2: the entry was changed (the next entry's hash of it does not match)";
}

// "checking..." as the first rows show, then the verdict `ardevo-cli log --verify` gives.
void TestPolicyWindow::historyShowsTheChainsVerdict() {
    QFETCH(QString, edit);
    QFETCH(QString, verdict);
    WindowRig rig;
    for (int n = 0; n < 3; ++n) {
        audit::Entry e = LabEntry("COM3");
        e.after = {"write " + std::to_string(n)};
        e.ok = true;
        e.verified = false;
        QVERIFY(!rig.trail.Append(e));
    }
    if (!edit.isEmpty()) {
        QFile file(QString::fromStdString(rig.trail.Path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        lines[1].replace("\"verified\":false", edit.toUtf8());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
        file.close();
    }
    rig.Start();
    QString first;
    QString last;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto* history = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(history != nullptr);
        auto* label = history->findChild<QLabel*>(QString::number(ui::kHistoryVerdictId));
        QVERIFY(label != nullptr);
        first = label->text();
        rows = history->findChild<QTreeView*>(QString::number(ui::kHistoryListId))
                   ->model()
                   ->rowCount();
        QTRY_VERIFY_WITH_TIMEOUT(label->text() != first, 5000);
        last = label->text();
        history->reject();
    });
    rig.dialog->Dlg().OnSysCommand(ui::kHistoryCommandId);
    QCOMPARE(first, QString("checking..."));
    QCOMPARE(rows, 3);  // the rows show before the verdict
    QCOMPARE(last, verdict);
}

QTEST_MAIN(TestPolicyWindow)
#include "tst_policy_window.moc"
