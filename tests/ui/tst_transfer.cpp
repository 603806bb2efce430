// Get and Set from the real window over a real serial link: the virtual balance on a
// pseudo-terminal for both families, a silent peer, a held port, the non-ASCII warning, the
// print-key prompts, a Get clicked while a Set runs, and painting during long waits.
#include <signal.h>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "audit/audit_trail.h"
#include "fast_clock.h"
#include "pty_pair.h"
#include "serial/posix/port_map.h"
#include "window_support.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

constexpr int kEdits[5] = {1014, 1016, 1020, 1022, 1027};

// The virtual balance as a child process, for as long as the object lives.
class VirtualBalance {
public:
    explicit VirtualBalance(const QStringList& arguments) {
        m_process.setProgram(QStringLiteral(ARDEVO_BALANCE_SIM));
        m_process.setArguments(QStringList{"--no-stdin", "--com", "4"} + arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            return;
        }
        while (m_ports.isEmpty() && m_process.waitForReadyRead(5000)) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith("ARDEVO_PORTS=")) {
                    m_ports = line.mid(int(qstrlen("ARDEVO_PORTS=")));
                }
            }
        }
    }
    ~VirtualBalance() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool Ok() const { return !m_ports.isEmpty(); }
    // The print key, as a user presses it.
    void PressPrintKey() const { ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1); }
    const QString& Ports() const { return m_ports; }

private:
    QProcess m_process;
    QString m_ports;
};

QStringList FieldTexts(const WindowRig& rig) {
    QStringList texts;
    for (int id : kEdits) {
        texts << rig.Edit(id)->text();
    }
    return texts;
}

void SetFields(const WindowRig& rig, const QStringList& texts) {
    for (int i = 0; i < 5; ++i) {
        rig.Edit(kEdits[i])->setText(texts.value(i));
    }
}

// The trail holds one write, its begun entry and then its done entry, which lands in `done`.
// False, with the running test failed, when it holds anything else.
bool OneWriteRecorded(const WindowRig& rig, audit::Entry& done) {
    [&] {
        audit::Contents trail;
        QVERIFY(!audit::ReadTrail(rig.trail.Path(), trail));
        QCOMPARE(trail.entries.size(), std::size_t(2));
        QVERIFY(trail.entries[0].IsBegun());
        QCOMPARE(trail.entries[1].begun, trail.entries[0].seq);
        done = trail.entries[1];
    }();
    return !QTest::currentTestFailed();
}

}  // namespace

class TestTransfer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void getFillsEveryField_data();
    void getFillsEveryField();
    void setProgramsTheBalance_data();
    void setProgramsTheBalance();
    void nonAsciiWarning_data();
    void nonAsciiWarning();
    void notInWindows1252SendsNothing();
    void silentBalanceGives110_data();
    void silentBalanceGives110();
    void heldPortSaysWhoHoldsIt();
    void getClickedDuringSetFailsAndSetFinishes();
    void windowPaintsDuringLongWaits();
    void quitDuringPumpingIsKept();
    void discoveryListsExistingPorts();
    void writeThatDidNotTakeIsNotConfirmed();
    void writeThatTookButCannotBeReadBackIsNoFailure();
    void writesAreRecorded_data();
    void writesAreRecorded();
    void linesAsTheBalanceHoldsThemEndWithoutAQuestion();

private:
    // A window on the virtual balance of `model`, the model picked with its defaults.
    bool StartOn(const char* model, QStringList extra = {});
    bool StartSilent(const QString& model);
    bool StartWindowOn(const std::string& ports, const QString& model);
    // The user answers the print-key Get prompt by pressing the balance's print key.
    void PressOnPrompt() {
        m_rig->boxes.whileOpen = [this](const BoxRequest& r) {
            if (r.text == GetTextUtf8(109)) {
                m_balance->PressPrintKey();
            }
        };
    }

    std::optional<VirtualBalance> m_balance;
    std::optional<PtyPair> m_silent;
    std::optional<ScopedEnv> m_ports;
    std::optional<WindowRig> m_rig;
    FastClock m_clock;
};

void TestTransfer::init() {
    g_languageId = 0;
}

void TestTransfer::cleanup() {
    m_rig.reset();
    m_ports.reset();
    m_balance.reset();
    m_silent.reset();
}

// The window on COM4 (the device `ports` maps it to), with `model` chosen and its defaults taken.
bool TestTransfer::StartWindowOn(const std::string& ports, const QString& model) {
    m_ports.emplace("ARDEVO_PORTS", ports);
    m_rig.emplace();
    m_rig->realPorts = true;
    m_rig->profile.WriteProfileString("COMSettings", "COMPort", "COM4");
    m_rig->Start();
    m_rig->dialog->Settings().SetClock(&m_clock);
    m_rig->boxes.answers.push_back(BoxAnswer::Yes);
    m_rig->Pick(1000, model);
    m_rig->boxes.requests.clear();
    return m_rig->List(1000)->CurrentText() == model && m_rig->Get(1018)->isEnabled() &&
           m_rig->List(1008)->CurrentText() == "COM4";
}

// COM4 is a pseudo-terminal that nobody answers on.
bool TestTransfer::StartSilent(const QString& model) {
    m_silent.emplace();
    return m_silent->Ok() && StartWindowOn(PortEntry("COM4", *m_silent), model);
}

bool TestTransfer::StartOn(const char* model, QStringList extra) {
    m_balance.emplace(QStringList{"--model", model} + extra);
    return m_balance->Ok() && StartWindowOn(m_balance->Ports().toStdString(), model);
}

void TestTransfer::getFillsEveryField_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("command family") << "MYD" << QStringList{};
    QTest::newRow("print-key family") << "317" << QStringList{"109"};
}

void TestTransfer::getFillsEveryField() {
    QFETCH(QString, model);
    QFETCH(QStringList, prompts);
    // Longer than the 24 or 26 characters a field takes as typed, and with a non-ASCII letter.
    const QString longLine = Utf8("Zürich lab, balance room 12 of 14");
    QVERIFY(StartOn(model.toUtf8().constData(),
                    {"--header", longLine.left(24), "--header", "", "--header", "Line 3",
                     "--header", "", "--header", "Line 5"}));
    WindowRig& rig = *m_rig;
    PressOnPrompt();
    SetFields(rig, {"old", "old", "old", "old", "old"});
    rig.Get<QPushButton>(1018)->click();
    QCOMPARE(FieldTexts(rig), QStringList({longLine.left(24), "", "Line 3", "", "Line 5"}));
    QCOMPARE(rig.Get<QProgressBar>(1041)->value(), 100);
    QStringList shown;
    for (const BoxRequest& r : rig.boxes.requests) {
        shown << QString::number(r.text == GetTextUtf8(109) ? 109 : 0);
        QVERIFY(!r.owned);
        QCOMPARE(r.caption, std::string("ZOLM PLQ-07"));
        QCOMPARE(r.icon, BoxIcon::Warning);
        QCOMPARE(r.buttons, BoxButtons::Ok);
    }
    QCOMPARE(shown, prompts);
}

void TestTransfer::setProgramsTheBalance_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("command family") << "MYD" << QStringList{};
    QTest::newRow("print-key family") << "317" << QStringList{"111", "109"};
}

void TestTransfer::setProgramsTheBalance() {
    QFETCH(QString, model);
    QFETCH(QStringList, prompts);
    QVERIFY(StartOn(model.toUtf8().constData()));
    WindowRig& rig = *m_rig;
    PressOnPrompt();
    const QStringList lines = {"ZOLM Laboratory", "", "Room 2", "  padded  ", "last"};
    SetFields(rig, lines);
    rig.Get<QPushButton>(1024)->click();
    QCOMPARE(BoxTexts(rig.boxes).back(), GetTextUtf8(108));
    QCOMPARE(rig.boxes.requests.back().icon, BoxIcon::Information);
    QVERIFY(rig.boxes.requests.back().owned);
    QCOMPARE(rig.Get<QProgressBar>(1041)->value(), 100);
    SetFields(rig, {});
    rig.Get<QPushButton>(1018)->click();
    QCOMPARE(FieldTexts(rig), lines);
    QStringList shown;
    for (const BoxRequest& r : rig.boxes.requests) {
        if (r.text == GetTextUtf8(111)) {
            shown << "111";
        }
        if (r.text == GetTextUtf8(109)) {
            shown << "109";
        }
    }
    QCOMPARE(shown, prompts);
}

void TestTransfer::nonAsciiWarning_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("readBack");  // empty: nothing was sent
    QTest::newRow("accented letter, Yes sends it") << Utf8("Grüße") << true << Utf8("Grüße");
    QTest::newRow("accented letter, No sends nothing") << Utf8("Grüße") << false << "";
    QTest::newRow("tab, Yes") << "a\tb" << true << "a\tb";
}

void TestTransfer::nonAsciiWarning() {
    QFETCH(QString, line);
    QFETCH(bool, goOn);
    QFETCH(QString, readBack);
    QVERIFY(StartOn("MYD", {"--header", "before"}));
    WindowRig& rig = *m_rig;
    SetFields(rig, {line, "plain~\x7f"});
    rig.boxes.answers.push_back(goOn ? BoxAnswer::Yes : BoxAnswer::No);
    rig.dialog->Dlg().OnSetHeader();
    QCOMPARE(BoxTexts(rig.boxes).front(), GetTextUtf8(133));
    QCOMPARE(rig.boxes.requests.front().icon, BoxIcon::Warning);
    QCOMPARE(rig.boxes.requests.front().buttons, BoxButtons::YesNo);
    QCOMPARE(rig.boxes.requests.size(), std::size_t{goOn ? 2u : 1u});
    QCOMPARE(rig.Get<QProgressBar>(1041)->value(), goOn ? 100 : 0);
    rig.boxes.requests.clear();
    rig.dialog->Dlg().OnGetHeader();
    QCOMPARE(FieldTexts(rig).first(), goOn ? readBack : QStringLiteral("before"));
}

// A character Windows-1252 cannot hold is refused by name; the balance keeps what it held.
void TestTransfer::notInWindows1252SendsNothing() {
    QVERIFY(StartOn("MYD", {"--header", "before"}));
    WindowRig& rig = *m_rig;
    SetFields(rig, {Utf8("x→y"), "plain"});
    rig.Get<QPushButton>(1024)->click();
    QCOMPARE(BoxTexts(rig.boxes),
             std::vector<std::string>{"Line 1: '→' (U+2192) cannot be held by Windows-1252, "
                                      "which the balance speaks. Nothing was sent."});
    QCOMPARE(rig.Get<QProgressBar>(1041)->value(), 0);
    rig.boxes.requests.clear();
    rig.Get<QPushButton>(1018)->click();
    QCOMPARE(FieldTexts(rig).first(), QStringLiteral("before"));
}

void TestTransfer::silentBalanceGives110_data() {
    QTest::addColumn<QString>("model");
    QTest::newRow("command family") << "MYD";
    QTest::newRow("print-key family") << "317";
}

void TestTransfer::silentBalanceGives110() {
    QFETCH(QString, model);
    QVERIFY(StartSilent(model));
    WindowRig& rig = *m_rig;
    SetFields(rig, {"keep", "these", "", "", "lines"});
    rig.Get<QProgressBar>(1041)->setValue(7);
    const int stopsAt = model == "MYD" ? 7 : 20;  // the command family fails before a step
    rig.dialog->Dlg().OnGetHeader();
    QCOMPARE(BoxTexts(rig.boxes).back(), std::string("No data received!"));
    QCOMPARE(rig.boxes.requests.back().icon, BoxIcon::None);
    QCOMPARE(rig.boxes.requests.back().buttons, BoxButtons::Ok);
    QVERIFY(rig.boxes.requests.back().owned);
    QCOMPARE(FieldTexts(rig), QStringList({"keep", "these", "", "", "lines"}));
    QCOMPARE(rig.Get<QProgressBar>(1041)->value(), stopsAt);
    QVERIFY(!rig.dialog->Settings().GetSerialPort().IsOpen());
}

// A port held elsewhere: the box says so (naming the holder where /proc shows it) instead of
// the bare text 105, with OK and no icon, and the fields keep their lines.
void TestTransfer::heldPortSaysWhoHoldsIt() {
    QVERIFY(StartOn("MYD"));
    WindowRig& rig = *m_rig;
    CSerialPort other;
    QCOMPARE(other.Open("COM4", 0, 0), 0u);
    SetFields(rig, {"a", "b", "c", "d", "e"});
    rig.dialog->Dlg().OnGetHeader();
    rig.dialog->Dlg().OnSetHeader();
    QCOMPARE(rig.boxes.requests.size(), std::size_t{2});
    for (const BoxRequest& r : rig.boxes.requests) {
        QVERIFY2(QString::fromStdString(r.text).startsWith("Can not open COM4: the device "),
                 r.text.c_str());
        QVERIFY2(r.text.find("is in use by") != std::string::npos, r.text.c_str());
        QCOMPARE(r.icon, BoxIcon::None);
        QCOMPARE(r.buttons, BoxButtons::Ok);
    }
    QCOMPARE(FieldTexts(rig), QStringList({"a", "b", "c", "d", "e"}));
}

void TestTransfer::getClickedDuringSetFailsAndSetFinishes() {
    QVERIFY(StartOn("MYD"));
    WindowRig& rig = *m_rig;
    const QStringList lines = {"one", "two", "three", "four", "five"};
    SetFields(rig, lines);
    bool buttonsEnabled = false;
    // Runs at the first chance the Set gives the window.
    QTimer::singleShot(0, [&] {
        buttonsEnabled = rig.Get(1018)->isEnabled() && rig.Get(1024)->isEnabled();
        rig.Get<QPushButton>(1018)->click();
    });
    rig.Get<QPushButton>(1024)->click();
    QVERIFY(buttonsEnabled);
    QCOMPARE(BoxTexts(rig.boxes), std::vector<std::string>({GetTextUtf8(105), GetTextUtf8(108)}));
    QCOMPARE(FieldTexts(rig), lines);  // the failed Get left them
    SetFields(rig, {});
    rig.dialog->Dlg().OnGetHeader();
    QCOMPARE(FieldTexts(rig), lines);
}

void TestTransfer::windowPaintsDuringLongWaits() {
    QVERIFY(StartSilent("317"));
    WindowRig& rig = *m_rig;
    rig.dialog->show();
    // Between the step to 20 and the end, the print-key Get waits 20 s for a line that never
    // comes; a timer of the window's goes on running meanwhile.
    int ticks = 0, ticksAtStep = -1;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QObject::connect(rig.Get<QProgressBar>(1041), &QProgressBar::valueChanged, [&](int value) {
        if (value == 20) {
            ticksAtStep = ticks;
        }
    });
    rig.dialog->Dlg().OnGetHeader();
    QVERIFY(ticksAtStep >= 0);
    QVERIFY2(ticks - ticksAtStep >= 5, qPrintable(QString::number(ticks - ticksAtStep)));
    QCOMPARE(BoxTexts(rig.boxes).back(), GetTextUtf8(110));
}

namespace {
// Counts the quit requests that reach the application, and lets none through.
class QuitCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Quit) {
            ++count;
            return true;
        }
        return false;
    }
};
}  // namespace

void TestTransfer::quitDuringPumpingIsKept() {
    WindowRig rig;
    rig.Start();
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    QVERIFY(!rig.dialog->Dlg().PumpMessages());
    // Still waiting for the main loop, exactly once.
    QuitCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QCoreApplication::instance()->removeEventFilter(&counter);
    QCOMPARE(counter.count, 1);
    QVERIFY(rig.dialog->Dlg().PumpMessages());
}

// Two pseudo-terminals as COM3 and COM7, COM7 held by another program: both are listed, in
// order, each naming its device; no other name is.
void TestTransfer::discoveryListsExistingPorts() {
    PtyPair three, seven;
    QVERIFY(three.Ok() && seven.Ok());
    m_ports.emplace("ARDEVO_PORTS", PortEntry("COM7", seven) + ";" + PortEntry("COM3", three));
    CSerialPort holder;
    QCOMPARE(holder.Open("COM7", 0, 0), 0u);
    m_rig.emplace();
    m_rig->realPorts = true;
    m_rig->Start();
    ui::DropDownList* list = m_rig->List(1008);
    QCOMPARE(Entries(list), QStringList({"COM3", "COM7"}));
    QVERIFY(list->itemData(0, Qt::ToolTipRole)
                .toString()
                .contains(QString::fromStdString(three.SlavePath())));
    QVERIFY(list->itemData(1, Qt::ToolTipRole)
                .toString()
                .contains(QString::fromStdString(seven.SlavePath())));
    QVERIFY(m_rig->exitStatuses.empty());
}

// The balance takes line 2 but keeps what it held: the window says so, line by line, instead
// of confirming, and the trail records the write as not verified.
void TestTransfer::writeThatDidNotTakeIsNotConfirmed() {
    QVERIFY(StartOn("MYD", {"--forget-line", "2", "--header", "one", "--header", "kept"}));
    WindowRig& rig = *m_rig;
    SetFields(rig, {"one", "new two", "", "", ""});
    rig.Get<QPushButton>(1024)->click();
    const std::vector<std::string> texts = BoxTexts(rig.boxes);
    QCOMPARE(texts.size(), std::size_t(1));
    QCOMPARE(texts[0],
             GetTextUtf8(3151) + "\nLine 2: sent \"new two\", the balance holds \"kept\".");
    QCOMPARE(rig.boxes.requests[0].icon, BoxIcon::Warning);
    audit::Entry entry;
    QVERIFY(OneWriteRecorded(rig, entry));
    QCOMPARE(entry.verified, std::optional<bool>(false));
    QVERIFY(!entry.ok);
    QCOMPARE(entry.after[1], std::string("new two"));
    QVERIFY(entry.before.has_value());
    QCOMPARE((*entry.before)[1], std::string("kept"));
    QCOMPARE(entry.port, std::string("COM4"));
    QCOMPARE(entry.program, std::string("ardevo"));
    // The fields do not match the balance, so ending the window asks.
    rig.boxes.requests.clear();
    rig.boxes.answers.push_back(BoxAnswer::No);
    rig.dialog->Dlg().OnCancel();
    QCOMPARE(BoxTexts(rig.boxes), std::vector<std::string>{GetTextUtf8(3150)});
}

// Every line was acknowledged, then the balance answered nothing: the window says the lines
// were written but not confirmed, with a warning, and the trail records a write that took.
void TestTransfer::writeThatTookButCannotBeReadBackIsNoFailure() {
    QVERIFY(StartOn("MYD", {"--silent-after-write", "--header", "old"}));
    WindowRig& rig = *m_rig;
    SetFields(rig, {"new one", "", "", "", ""});
    rig.Get<QPushButton>(1024)->click();
    QCOMPARE(BoxTexts(rig.boxes),
             std::vector<std::string>{
                 "The header lines were written, but could not be read back to confirm them: " +
                 GetTextUtf8(110)});
    QCOMPARE(rig.boxes.requests[0].icon, BoxIcon::Warning);
    audit::Entry entry;
    QVERIFY(OneWriteRecorded(rig, entry));
    QVERIFY(entry.ok);
    QCOMPARE(entry.code, 0);
    QCOMPARE(entry.verified, std::optional<bool>());
    QCOMPARE(entry.verifyError, std::optional<std::string>("No data received!"));
    QCOMPARE((*entry.before)[0], std::string("old"));
    // What was written is what the balance was told to hold: ending asks nothing.
    QVERIFY(!rig.dialog->Dlg().HeaderLinesChanged());
}

void TestTransfer::writesAreRecorded_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("readable");
    QTest::newRow("command family: backed up and verified") << "MYD" << true;
    QTest::newRow("print-key family: neither is possible") << "317" << false;
}

void TestTransfer::writesAreRecorded() {
    QFETCH(QString, model);
    QFETCH(bool, readable);
    QVERIFY(StartOn(model.toUtf8().constData(), {"--header", "was here"}));
    WindowRig& rig = *m_rig;
    PressOnPrompt();
    SetFields(rig, {"Lab 7", "", "", "", ""});
    rig.Get<QPushButton>(1024)->click();
    QCOMPARE(BoxTexts(rig.boxes).back(), GetTextUtf8(108));
    audit::Entry entry;
    QVERIFY(OneWriteRecorded(rig, entry));
    QVERIFY(entry.ok);
    QCOMPARE(entry.model, model.toStdString());
    QCOMPARE(entry.after[0], std::string("Lab 7"));
    QCOMPARE(entry.verified, readable ? std::optional<bool>(true) : std::nullopt);
    QCOMPARE(entry.before.has_value(), readable);
    if (readable) {
        QCOMPARE((*entry.before)[0], std::string("was here"));
        QVERIFY(entry.identity.has_value());
    }
}

void TestTransfer::linesAsTheBalanceHoldsThemEndWithoutAQuestion() {
    QVERIFY(StartOn("MYD", {"--header", "held"}));
    WindowRig& rig = *m_rig;
    rig.Get<QPushButton>(1018)->click();
    QCOMPARE(FieldTexts(rig).front(), QStringLiteral("held"));
    QVERIFY(!rig.dialog->Dlg().HeaderLinesChanged());
    SetFields(rig, {"held", "more"});
    QVERIFY(rig.dialog->Dlg().HeaderLinesChanged());
    rig.Get<QPushButton>(1024)->click();
    QVERIFY(!rig.dialog->Dlg().HeaderLinesChanged());
    rig.boxes.requests.clear();
    rig.dialog->Dlg().OnOK();
    QVERIFY(rig.boxes.requests.empty());
}

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
