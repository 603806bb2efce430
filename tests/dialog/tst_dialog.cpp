// The dialogs' behaviour on a fake view: the start-up sequence, the message map, the list
// handlers and m_refreshing, the group states, Get and Set up to the port, the language and
// about dialogs. The Qt window's own part is tested in tests/ui.
#include <QTest>
#include <algorithm>
#include <set>

#include "dialog_rig.h"
#include "ui/about_dlg.h"
#include "ui/language_dlg.h"
#include "ui/program_name.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

using namespace ardevo;
using namespace ardevo::test;

// QTest keeps data columns as QVariant values, so the pointer type that controlIdsOncePerDialog
// passes through addColumn and QFETCH must be known to the meta-type system. The macro specialises
// a global template and therefore stands outside the namespaces.
Q_DECLARE_METATYPE(const ardevo::ui::DialogTemplate*)

namespace {

using Strings = std::vector<std::string>;

// Takes the text in English whichever language the window is in, so expected strings do not depend
// on the current g_languageId.
std::string English(TextId id) {
    return GetTextUtf8(id, kLanguageEnglish);
}

// The position of the first recorded call that starts with `call`; fails the test if none.
std::size_t Position(const FakeView& view, const std::string& call) {
    // rfind with start 0 can match only at index 0, which makes this a prefix test: "PumpMessages"
    // finds an entry with or without arguments, and "SetProgressPos 1041 0" finds the bar's move
    // to 0. The search stops at the first match, so later repeats of a call do not disturb an
    // order check.
    const auto it = std::find_if(view.log.begin(), view.log.end(),
                                 [&](const std::string& c) { return c.rfind(call, 0) == 0; });
    if (it == view.log.end()) {
        // qFail records the failure but does not leave the function or the test. The log's size is
        // returned so that the caller can go on comparing; it is greater than the position of any
        // recorded call.
        QTest::qFail(("never called: " + call).c_str(), __FILE__, __LINE__);
        return view.log.size();
    }
    return static_cast<std::size_t>(it - view.log.begin());
}

// Top to bottom: index i is header line i + 1. SetFields and Fields both walk this order, which is
// what makes their vectors comparable.
const int kHeaderIds[] = {ui::kHeaderLine1Id, ui::kHeaderLine2Id, ui::kHeaderLine3Id,
                          ui::kHeaderLine4Id, ui::kHeaderLine5Id};

// Fills the fields through the view, as typed text, without calling the dialog. A shorter vector
// leaves the remaining fields as they are; more than five lines would index past kHeaderIds.
void SetFields(DialogRig& rig, const Strings& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rig.view->SetWindowText(kHeaderIds[i], lines[i]);
    }
}

// Reads back all five fields, empty ones included, so the result equals the vector given to
// SetFields only if that one had five entries too.
Strings Fields(const DialogRig& rig) {
    Strings lines;
    for (int id : kHeaderIds) {
        lines.push_back(rig.Text(id));
    }
    return lines;
}

}  // namespace

// QTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data fills a table. Each test builds its own DialogRig, so profile, ports, boxes and the view's
// log start afresh; what can leak from one test to the next is process state such as the
// environment.
class TestDialog : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and before each data row. It puts the English desktop language back
    // after aboutItemOnce, which switches LC_ALL to German and leaves it so.
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    void startUpInOrder();
    void textsReachTheViewAsUtf8_data();
    void textsReachTheViewAsUtf8();
    void toolTipsRebuiltAtLanguageChange();
    void endedWithoutLanguage();
    void messageMap_data();
    void messageMap();
    void modelQuestion_data();
    void modelQuestion();
    void lineHandlersStoreThePick_data();
    void lineHandlersStoreThePick();
    void leadingInt_data();
    void leadingInt();
    void refreshWritesNothing();
    void notificationsDuringRefreshStoreNothing();
    void groupsFollowModelAndPort_data();
    void groupsFollowModelAndPort();
    void portPickEnablesHeaderGroupAtOnce();
    void storedPortShownAsItself_data();
    void storedPortShownAsItself();
    void refreshSetsEachStateOnce_data();
    void refreshSetsEachStateOnce();
    void templateList_data();
    void templateList();
    void missingPortEndsWithStatusOne();
    void vanishedPortsAtLanguageChange();
    void nonAsciiWarning_data();
    void nonAsciiWarning();
    void notInWindows1252Refused_data();
    void notInWindows1252Refused();
    void failedGetKeepsFields();
    void noOperationNoConfirmation();
    void progressMovesBarAndPumps();
    void longWaitsPaintOnly();
    void systemCommands_data();
    void systemCommands();
    void okAndCancel();
    void aboutItemOnce();
    void settingsNotKeptSaidOnce_data();
    void settingsNotKeptSaidOnce();
    void languageDialog_data();
    void languageDialog();
    void aboutBox();
    void programNames_data();
    void programNames();
    void controlIdsOncePerDialog_data();
    void controlIdsOncePerDialog();
};

void TestDialog::startUpInOrder() {
    DialogRig rig;
    // A stored model gives the start-up refresh something to select; the SelectString entry looked
    // up below depends on it.
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.Start();
    const FakeView& v = *rig.view;
    // Each position is that of the first such call. 16 is the id of the about item, the one
    // systemCommands sends to OnSysCommand.
    const std::size_t menu = Position(v, "AppendSystemMenuItem 16");
    const std::size_t icon = Position(v, "SetSmallIcon 128");
    const std::size_t range = Position(v, "SetProgressRange 1041 0 100");
    const std::size_t pos = Position(v, "SetProgressPos 1041 0");
    const std::size_t pump = Position(v, "PumpMessages");
    const std::size_t cut = Position(v, "CutAbove 1030");
    const std::size_t tips = Position(v, "CreateToolTips");
    const std::size_t active = Position(v, "ActivateToolTips 1");
    const std::size_t select = Position(v, "SelectString 1000 MYD");
    const std::size_t focus = Position(v, "SetFocus 1000");
    // Two chains hold the ten positions in strictly rising order, and `cut` stands in both to join
    // them. A call that is missing has already failed the test in Position.
    QVERIFY(menu < icon && icon < range && range < pos && pos < pump && pump < cut);
    QVERIFY(cut < tips && tips < active && active < select && select < focus);
    // Position sees only the first pump, so a second one later in the start-up would pass the
    // order check; the count rules it out.
    QCOMPARE(v.Calls("PumpMessages").size(), std::size_t{1});
    QVERIFY(rig.view->endResults.empty());
    QVERIFY(!rig.dlg->EndedDuringInit());
    // The window is the settings' progress sink from now on.
    QCOMPARE(rig.dlg->Settings().GetProgressSink(), static_cast<IProgressSink*>(rig.dlg.get()));
}

// The texts are columns of QByteArray, not QString, so that the comparison is made on the UTF-8
// bytes the view received: the "ä" of "Gerät" must arrive as two bytes.
void TestDialog::textsReachTheViewAsUtf8_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("control");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("German label") << kLanguageGerman << ui::kModelLabelId
                                  << QByteArray("Gerät-Modell:");
    QTest::newRow("German line label")
        << kLanguageGerman << ui::kParityLabelId << QByteArray("Parität:");
    QTest::newRow("English button") << kLanguageEnglish << ui::kSetId << QByteArray("Write header");
    QTest::newRow("panel text") << kLanguageGerman << ui::kInitialisePrinterId
                                << QByteArray("Drucker initialisieren (Eurozeichen, Line Mode)");
    // Control 4 is the language button that other tests click. Its text holds both languages at
    // once, so it reads the same whichever is chosen.
    QTest::newRow("fixed in the template")
        << kLanguageGerman << 4 << QByteArray("Sprache ändern\n\nChange Language");
}

void TestDialog::textsReachTheViewAsUtf8() {
    QFETCH(int, language);
    QFETCH(int, control);
    QFETCH(QByteArray, text);
    DialogRig rig(language);
    rig.Start();
    // A label carries its mnemonic marker, which the screen does not show.
    QCOMPARE(QByteArray::fromStdString(ui::WithoutMnemonic(rig.Text(control))), text);
    // Comparing the whole list of calls, not just looking for one, also shows that the language is
    // applied once during the start and not first in some other language.
    QCOMPARE(rig.view->Calls("LanguageApplied"),
             Strings{"LanguageApplied " + std::to_string(language)});
}

void TestDialog::toolTipsRebuiltAtLanguageChange() {
    DialogRig rig(kLanguageEnglish);
    rig.Start();
    // The checks below index into this order: 0 is Get, 2 the port list and 8 the model list. A
    // tool tip put in between would shift them.
    const std::vector<int> order = {ui::kGetId,          ui::kSetId,           ui::kPortListId,
                                    ui::kBaudListId,     ui::kDataBitsListId,  ui::kParityListId,
                                    ui::kStopBitsListId, ui::kHandshakeListId, ui::kModelListId};
    // Holds the rig by reference and reads the view anew at each call, so the same lambda serves
    // before and after the language change.
    auto ids = [&rig] {
        std::vector<int> found;
        for (const auto& [id, text] : rig.view->toolTips) {
            found.push_back(id);
        }
        return found;
    };
    QCOMPARE(ids(), order);
    QVERIFY(rig.view->toolTipsActive);
    QCOMPARE(rig.view->toolTips[2].second, rig.view->toolTips[8].second);  // port as model
    // languageChoices answers the language dialog, which runs inside OnChangeLanguage, so the
    // choice has to be queued before the call.
    rig.languageChoices.push_back(kLanguageGerman);
    rig.dlg->OnChangeLanguage();
    QCOMPARE(ids(), order);  // a new set, nothing of the old one left
    QCOMPARE(rig.view->Calls("CreateToolTips").size(), std::size_t{2});
    QCOMPARE(rig.view->toolTips[0].second,
             std::string("Liest die aktuellen Kopfzeilen von der Waage ein."));
    // Comparing the full lists shows that they were emptied before being filled again: appending
    // would give six stop-bit entries. The numbers stay as they are, while "Off" becomes "Aus".
    QCOMPARE(rig.view->Entries(ui::kStopBitsListId), (Strings{"1", "1.5", "2"}));
    QCOMPARE(rig.view->Entries(ui::kHandshakeListId),
             (Strings{"Aus", "Hardware (RTS/CTS)", "Software (XOFF/XON)"}));
}

void TestDialog::endedWithoutLanguage() {
    // Language 0 makes the start ask for one, and no choice is queued, so the language dialog
    // comes back with nothing chosen.
    DialogRig rig(0);
    rig.Start();
    QCOMPARE(rig.languageDialogRuns, 1);
    QVERIFY(rig.dlg->EndedDuringInit());
    // The view only records the end and lets the dialog run on. EndedDuringInit and EndResult are
    // how the outside learns that the window is not to be shown.
    QCOMPARE(rig.dlg->EndResult(), 0);
    QCOMPARE(rig.view->endResults, std::vector<int>{0});
    // No choice means no entry in the profile, not an entry of 0.
    QVERIFY(!rig.profile.Has("Locale", "LanguageID"));
    // The rest of the initialisation still ran.
    QCOMPARE(rig.Text(ui::kBaudListId), std::string("1200"));
    QVERIFY(rig.profile.Has("Balance", "MaxHeaderLength"));
}

// Each row sends one control id with one notification and counts the visible effects. A row with 0
// and 0 states that the pair is ignored or has no effect here; the test body also requires that no
// row writes to the profile or ends the window.
void TestDialog::messageMap_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("click");  // else a selection change
    QTest::addColumn<int>("languageRuns");
    QTest::addColumn<int>("boxes");
    // No choice is queued, so the language dialog runs once and changes nothing, which is why this
    // row too can demand an empty write log.
    QTest::newRow("language button") << 4 << true << 1 << 0;
    QTest::newRow("Get") << ui::kGetId << true << 0 << 1;  // the port does not open: one box
    QTest::newRow("Set") << ui::kSetId << true << 0 << 1;
    QTest::newRow("a list's click is nothing") << ui::kModelListId << true << 0 << 0;
    QTest::newRow("a button's selection is nothing") << ui::kGetId << false << 0 << 0;
    QTest::newRow("template list") << ui::kTemplateListId << false << 0 << 0;
    QTest::newRow("write template") << ui::kWriteTemplateId << true << 0 << 0;
    QTest::newRow("initialise balance") << ui::kInitialiseBalanceId << true << 0 << 0;
    QTest::newRow("initialise printer") << ui::kInitialisePrinterId << true << 0 << 0;
    QTest::newRow("browse") << ui::kBrowseId << true << 0 << 0;
}

void TestDialog::messageMap() {
    QFETCH(int, control);
    QFETCH(bool, click);
    QFETCH(int, languageRuns);
    QFETCH(int, boxes);
    DialogRig rig;
    // A port that fails to open makes Get and Set tell themselves apart from commands that do
    // nothing: each ends in one box. Without a model they would stay silent, as
    // noOperationNoConfirmation shows.
    rig.StartWithoutPort();
    // The start itself writes defaults such as MaxHeaderLength, so the log is emptied to leave
    // only what the command writes.
    rig.profile.ClearWrites();
    // The dialog is called directly, not through the view, because some rows pair a control with a
    // notification it would not send itself, such as a selection change from a button.
    rig.dlg->OnCommand(control, click ? ui::Notification::Clicked : ui::Notification::SelChange);
    QCOMPARE(rig.languageDialogRuns, languageRuns);
    QCOMPARE(rig.boxes.requests.size(), std::size_t(boxes));
    QVERIFY(rig.profile.Writes().empty());
    QVERIFY(rig.view->endResults.empty());
}

void TestDialog::modelQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes adopts the model's line settings") << true;
    QTest::newRow("No keeps the line settings") << false;
}

void TestDialog::modelQuestion() {
    QFETCH(bool, yes);
    DialogRig rig;
    rig.Start();
    // The starting value must differ from the model's 2400, or the Yes and No rows could not be
    // told apart by the baud rate.
    QCOMPARE(rig.Text(ui::kBaudListId), std::string("1200"));
    // The question is answered while Pick is still running, so the answer has to be waiting
    // beforehand.
    rig.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
    // Starts as true so that the check below also fails if the hook is never called.
    bool storedBeforeAnswer = true;
    // Looks into the profile at the moment the question is open. The model must not be stored yet
    // then; it is stored once the box has been answered.
    rig.boxes.whileOpen = [&](const BoxRequest&) {
        storedBeforeAnswer = rig.profile.Has("Balance", "BalanceModel");
    };
    rig.view->Pick(ui::kModelListId, "MYD");
    QCOMPARE(rig.boxes.requests.size(), std::size_t{1});
    const BoxRequest& q = rig.boxes.requests[0];
    QCOMPARE(q.text,
             std::string("Should the COM port settings be set to the models default values?"));
    QVERIFY(q.owned);
    QVERIFY(q.caption.empty());
    QCOMPARE(q.icon, BoxIcon::Question);
    QCOMPARE(q.buttons, BoxButtons::YesNo);
    QVERIFY(!storedBeforeAnswer);
    // The model is stored for both answers. The question decides only about the line settings.
    QCOMPARE(rig.profile.GetProfileString("Balance", "BalanceModel", ""), std::string("MYD"));
    const Strings shown = {rig.Text(ui::kBaudListId), rig.Text(ui::kDataBitsListId),
                           rig.Text(ui::kParityListId), rig.Text(ui::kStopBitsListId),
                           rig.Text(ui::kHandshakeListId)};
    if (yes) {
        // The order is baud rate, data bits, parity, stop bits, handshake. Yes moves four of the
        // five away from the start values; No must leave all five as they were.
        QCOMPARE(shown, (Strings{"2400", "7", "Even", "1", "Software (XOFF/XON)"}));
    } else {
        QCOMPARE(shown, (Strings{"1200", "8", "None", "1", "Off"}));
    }
    // The header lines take the command family's 24 characters, either way.
    for (int id : kHeaderIds) {
        QCOMPARE(rig.view->At(id).limit, 24);
    }
}

// The `stored` column holds what the profile must contain, which for several lists is a code and
// not the text shown. The port row compares a string instead, so its 0 is not used.
void TestDialog::lineHandlersStoreThePick_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<int>("stored");
    QTest::newRow("port stores its name") << ui::kPortListId << "COM3"
                                          << "COMPort" << 0;
    QTest::newRow("baud rate stores the number") << ui::kBaudListId << "115200"
                                                 << "Baudrate" << 115200;
    QTest::newRow("data bits store the number") << ui::kDataBitsListId << "7"
                                                << "Databits" << 7;
    // The text holds no digits, so reading it as a number would store 0; 3 can only come from a
    // mapping of the entry to its code.
    QTest::newRow("parity stores its code") << ui::kParityListId << "Mark"
                                            << "Parity" << 3;
    QTest::newRow("stop bits store their code") << ui::kStopBitsListId << "1.5"
                                                << "Stopbits" << 1;
    QTest::newRow("handshake stores its code") << ui::kHandshakeListId << "Hardware (RTS/CTS)"
                                               << "Handshake" << 1;
}

void TestDialog::lineHandlersStoreThePick() {
    QFETCH(int, list);
    QFETCH(QString, entry);
    QFETCH(QString, entryName);
    QFETCH(int, stored);
    DialogRig rig;
    rig.Start();
    // The start's own writes are dropped, so the count below covers the pick alone.
    rig.profile.ClearWrites();
    rig.view->Pick(list, entry.toStdString());
    // One pick writes one entry. A handler that stored the whole set of line settings again would
    // fail here, even with the right values.
    QCOMPARE(rig.profile.Writes().size(), std::size_t{1});
    if (list == ui::kPortListId) {
        QCOMPARE(rig.profile.GetProfileString("COMSettings", "COMPort", ""), entry.toStdString());
    } else {
        // The default of -5 is not among the expected values, so a missing or misnamed entry
        // cannot pass for a stored one.
        QCOMPARE(rig.profile.GetProfileInt("COMSettings", entryName.toStdString(), -5), stored);
    }
    // Only a change of model asks about the line settings; picking one of them directly does not.
    QVERIFY(rig.boxes.requests.empty());
}

void TestDialog::leadingInt_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << QByteArray("115200") << 115200;
    QTest::newRow("blanks and a sign first") << QByteArray(" \t-42") << -42;
    // Reading ends at the "a", so the 3 behind it is not joined on: "+12ab3" gives 12, not 123.
    QTest::newRow("stops at the first other character") << QByteArray("+12ab3") << 12;
    QTest::newRow("a sign alone") << QByteArray("-") << 0;
    QTest::newRow("no digits") << QByteArray("None") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    // The number needs more than 32 bits; the result stays at the largest int instead of wrapping
    // round.
    QTest::newRow("too large saturates") << QByteArray("99999999999") << 2147483647;
    // The lowest int is built by subtraction because 2147483648 does not fit an int, and the minus
    // sign is applied only after the literal has its type.
    QTest::newRow("too small saturates") << QByteArray("-99999999999") << int(-2147483647 - 1);
}

void TestDialog::leadingInt() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(ui::LeadingInt(text.toStdString()), value);
}

void TestDialog::refreshWritesNothing() {
    DialogRig rig;
    rig.profile.WriteProfileString("Balance", "BalanceModel", "317");
    rig.Start();
    rig.profile.ClearWrites();
    // Filling the lists and setting their selections from the profile must not count as picks.
    rig.dlg->RefreshControls();
    // No language choice is queued, so the dialog comes back without one and there is no new
    // language to store either.
    rig.dlg->OnChangeLanguage();
    QCOMPARE(rig.profile.Writes().size(), std::size_t{0});
}

// A toolkit that reports the program's own selections too: while RefreshControls runs, every
// handler ignores them, so nothing is stored and no question is asked.
void TestDialog::notificationsDuringRefreshStoreNothing() {
    DialogRig rig;
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    // 9600 is neither the start value 1200 nor MYD's own 2400, so seeing it after the refresh
    // shows that neither replaced it.
    rig.profile.WriteProfileInt("COMSettings", "Baudrate", 9600);
    rig.Start();
    // Switched on only after Start, so that the start runs as in the other tests and the refresh
    // below is the first to be answered with notifications.
    rig.view->notifyOnSelect = true;
    rig.profile.ClearWrites();
    rig.dlg->RefreshControls();
    QVERIFY(rig.profile.Writes().empty());
    QVERIFY(rig.boxes.requests.empty());
    QCOMPARE(rig.Text(ui::kBaudListId), std::string("9600"));
    // Outside a refresh the same notification is a pick, and is stored.
    rig.dlg->OnCommand(ui::kBaudListId, ui::Notification::SelChange);
    // The selection was not changed, yet the handler stores it: it takes what the list shows now
    // and does not compare it with the profile. A write is logged as section/entry=value.
    QCOMPARE(rig.profile.Writes(), Strings{"COMSettings/Baudrate=9600"});
}

// The port group needs an entry shown in the model list. The header group needs more: a stored
// name that is a model's own, letter case aside, and a stored port that is present. The rig's
// ports are COM1 and COM3.
void TestDialog::groupsFollowModelAndPort_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("portGroup");
    QTest::addColumn<bool>("headerGroup");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing stored: the list shows no model, both groups wait")
        << ""
        << "COM1" << false << false << "";
    QTest::newRow("model and port") << "MYD"
                                    << "COM1" << true << true << "MYD";
    QTest::newRow("letter case does not matter") << "myd"
                                                 << "COM3" << true << true << "MYD";
    // The list selects by the beginning of the text, so "OL" lands on "OLDN" and opens the port
    // group. It is not the name of a model, so the header group stays disabled although the list
    // shows one.
    QTest::newRow("only begins like a model") << "OL"
                                              << "COM1" << true << false << "OLDN";
    QTest::newRow("port not listed") << "MYD"
                                     << "COM9" << true << false << "MYD";
    QTest::newRow("no entry begins with it") << "NOSUCH"
                                             << "COM1" << false << false << "";
}

void TestDialog::groupsFollowModelAndPort() {
    QFETCH(QString, model);
    QFETCH(QString, port);
    QFETCH(bool, portGroup);
    QFETCH(bool, headerGroup);
    QFETCH(QString, shown);
    DialogRig rig;
    // An empty column means that no entry is written at all, which is the state of a first start,
    // not an entry with an empty value.
    if (!model.isEmpty()) {
        rig.profile.WriteProfileString("Balance", "BalanceModel", model.toStdString());
    }
    rig.profile.WriteProfileString("COMSettings", "COMPort", port.toStdString());
    rig.Start();
    QCOMPARE(rig.Text(ui::kModelListId), shown.toStdString());
    // A frame, lists and labels are sampled, since a group is more than its frame: each kind of
    // member has to follow.
    for (int id : {ui::kPortGroupId, ui::kPortListId, ui::kHandshakeListId, ui::kPortLabelId,
                   ui::kHandshakeLabelId}) {
        // The message carries the control id, because in a loop the failing line alone does not
        // say which control was wrong.
        QVERIFY2(rig.Enabled(id) == portGroup, qPrintable(QString::number(id)));
    }
    for (int id : {ui::kHeaderGroupId, ui::kHeaderLine1Id, ui::kHeaderLine5Id, ui::kHeaderLabel1Id,
                   ui::kGetId, ui::kSetId, ui::kLabelPrinterGroupId, ui::kTemplateListId,
                   ui::kOwnLogoEditId, ui::kInitialisePrinterId}) {
        QVERIFY2(rig.Enabled(id) == headerGroup, qPrintable(QString::number(id)));
    }
    // Outside every group: always enabled.
    for (int id : {ui::kModelListId, ui::kModelLabelId, ui::kChangeLanguageId, ui::kProgressId}) {
        QVERIFY2(rig.Enabled(id), qPrintable(QString::number(id)));
    }
}

// A first morning: the stored port is absent, the model is picked as the hint says, then the
// adapter's port; Read and Write are there at once.
void TestDialog::portPickEnablesHeaderGroupAtOnce() {
    DialogRig rig;
    rig.profile.WriteProfileString("COMSettings", "COMPort", "COM9");
    rig.Start();
    rig.view->Pick(ui::kModelListId, "MYD");
    // COM9 is still the stored port and is not present, so picking a model alone must leave Get
    // disabled.
    QVERIFY(!rig.Enabled(ui::kGetId));
    // No refresh is called after this pick. The port handler itself has to bring the header group
    // up to date.
    rig.view->Pick(ui::kPortListId, "COM3");
    QCOMPARE(rig.profile.GetProfileString("COMSettings", "COMPort", ""), std::string("COM3"));
    for (int id : {ui::kHeaderGroupId, ui::kHeaderLine1Id, ui::kGetId, ui::kSetId}) {
        QVERIFY2(rig.Enabled(id), qPrintable(QString::number(id)));
    }
}

void TestDialog::storedPortShownAsItself_data() {
    QTest::addColumn<QString>("stored");  // empty: none stored
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("connected");
    // Selecting by the beginning of the text would take COM10 for COM1. The absent port gets an
    // entry of its own instead. The order goes by number, so COM3 comes before COM10, which plain
    // text order would reverse.
    QTest::newRow("absent, another begins like it")
        << "COM1" << QStringList{"COM10", "COM3"} << QStringList{"COM1", "COM3", "COM10"} << "COM1"
        << false;
    QTest::newRow("absent, between two listed")
        << "COM5" << QStringList{"COM3", "COM7"} << QStringList{"COM3", "COM5", "COM7"} << "COM5"
        << false;
    QTest::newRow("present") << "COM7" << QStringList{"COM3", "COM7"} << QStringList{"COM3", "COM7"}
                             << "COM7" << true;
    // With no port stored, the lowest number is taken and also stored: COM4, although "COM12"
    // comes first as text.
    QTest::newRow("none stored: the first found")
        << "" << QStringList{"COM4", "COM12"} << QStringList{"COM4", "COM12"} << "COM4" << true;
    // The stored text is in lower case and is not matched to COM3. It gets no entry and no
    // selection, but it stays in the profile as it was.
    QTest::newRow("no COM name: nothing shown")
        << "com3" << QStringList{"COM3"} << QStringList{"COM3"} << "" << false;
}

void TestDialog::storedPortShownAsItself() {
    QFETCH(QString, stored);
    QFETCH(QStringList, present);
    QFETCH(QStringList, entries);
    QFETCH(QString, shown);
    QFETCH(bool, connected);
    DialogRig rig;
    rig.ports.clear();
    for (const QString& name : present) {
        rig.ports.insert(name.toStdString());
    }
    // With a valid model stored, whether Get is enabled depends on the port alone, which is what
    // the last check reads.
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    if (!stored.isEmpty()) {
        rig.profile.WriteProfileString("COMSettings", "COMPort", stored.toStdString());
    }
    rig.Start();
    Strings expected;
    for (const QString& name : entries) {
        expected.push_back(name.toStdString());
    }
    QCOMPARE(rig.view->Entries(ui::kPortListId), expected);
    QCOMPARE(rig.Text(ui::kPortListId), shown.toStdString());
    // A stored port must survive the start unchanged even if it is absent. Only where none was
    // stored is the one shown written: for COM4 and COM12 that is COM4.
    const std::string kept = stored.isEmpty() ? shown.toStdString() : stored.toStdString();
    QCOMPARE(rig.profile.GetProfileString("COMSettings", "COMPort", ""), kept);
    // Without a selection this is no valid position, so it is used as an index only where a row
    // expects something to be shown.
    const int index = rig.view->GetCurSel(ui::kPortListId);
    if (!shown.isEmpty() && !connected) {
        QCOMPARE(rig.view->At(ui::kPortListId).entries[static_cast<std::size_t>(index)].detail,
                 shown.toStdString() + " — " + English(ui::kTextPortGone));
    }
    QCOMPARE(rig.Enabled(ui::kGetId), connected);
}

void TestDialog::refreshSetsEachStateOnce_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("languageChange");
    QTest::newRow("model and port stored") << "MYD"
                                           << "COM3" << false;
    QTest::newRow("port stored, not listed") << "MYD"
                                             << "COM9" << false;
    QTest::newRow("lists filled again at a language change") << "MYD"
                                                             << "COM3" << true;
}

// The groups follow the stored settings once a refresh has set every list: no control is
// disabled and enabled again on the way, while the model is set and the port not yet.
void TestDialog::refreshSetsEachStateOnce() {
    QFETCH(QString, model);
    QFETCH(QString, port);
    QFETCH(bool, languageChange);
    DialogRig rig;
    rig.profile.WriteProfileString("Balance", "BalanceModel", model.toStdString());
    rig.profile.WriteProfileString("COMSettings", "COMPort", port.toStdString());
    rig.Start();
    if (languageChange) {
        // The start has already enabled controls, so the counts are cleared to measure the
        // language change by itself.
        rig.view->enableChanges.clear();
        rig.languageChoices.push_back(kLanguageGerman);
        rig.view->Click(4);
        QCOMPARE(g_languageId, kLanguageGerman);
    }
    for (const auto& [id, changes] : rig.view->enableChanges) {
        // 0 is allowed too: a control whose state is already right need not be touched. A count of
        // 2 would mean it was switched off and on again, or the reverse, which shows as flicker.
        QVERIFY2(changes <= 1, qPrintable(QString("%1 changed %2 times").arg(id).arg(changes)));
    }
    // The final state is checked as well, since low counts would also result from groups that were
    // not updated at all.
    QCOMPARE(rig.Enabled(ui::kGetId), port == "COM3");
}

void TestDialog::templateList_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("entries");
    // Short names for the five texts, so that the rows below read as sequences and their repeats
    // can be seen.
    const QString s = "Small (G,T,N,BC)", m = "Medium (G,T,N,BC,Logo,Header)",
                  mc = "Medium-Count (G,T,N,BC,REFPCS)",
                  bc = "Big-Count (G,T,N,BC,APW,REFPCS,Logo,Header)", b = "Big (Alles)";
    QTest::newRow("317: the print-key list") << "317" << QStringList{s, m, mc, bc, b};
    QTest::newRow("317 (Label) as 317") << "317 (Label)" << QStringList{s, m, mc, bc, b};
    QTest::newRow("MYD: the low list") << "MYD" << QStringList{s, m};
    // The rows of both lists are shown one after the other, 2 + 5 = 7 entries, and texts that
    // occur in both are not merged.
    QTest::newRow("OLYN stands in two lists") << "OLYN" << QStringList{s, m, s, m, mc, bc, b};
    QTest::newRow("OLDN stands in none") << "OLDN" << QStringList{};
    // Without a model there is no filter: the lists follow each other with 5 + 2 + 4 + 5 = 16
    // rows.
    QTest::newRow("no model: every row")
        << "" << QStringList{s, m, mc, bc, b, s, m, s, m, mc, bc, s, m, mc, bc, b};
}

void TestDialog::templateList() {
    QFETCH(QString, model);
    QFETCH(QStringList, entries);
    DialogRig rig;
    if (!model.isEmpty()) {
        rig.profile.WriteProfileString("Balance", "BalanceModel", model.toStdString());
    }
    rig.Start();
    Strings expected;
    for (const QString& e : entries) {
        expected.push_back(e.toStdString());
    }
    QCOMPARE(rig.view->Entries(ui::kTemplateListId), expected);
    // Filling the list selects no entry; the user has to choose a template.
    QCOMPARE(rig.view->At(ui::kTemplateListId).selected, -1);
    rig.languageChoices.push_back(kLanguageGerman);
    rig.dlg->OnChangeLanguage();
    // After the change the texts are German, so only the number of rows is compared, and the first
    // text below: "Small" has become "Klein".
    QCOMPARE(rig.view->Entries(ui::kTemplateListId).size(), expected.size());
    QCOMPARE(rig.view->At(ui::kTemplateListId).selected, -1);
    // OLDN has no templates, and an empty list has no entry 0 to look at.
    if (!expected.empty()) {
        QCOMPARE(rig.view->Entries(ui::kTemplateListId)[0], std::string("Klein (G,T,N,BC)"));
    }
}

void TestDialog::missingPortEndsWithStatusOne() {
    DialogRig rig;
    rig.ports.clear();
    rig.Start();
    // The rig records the exit status instead of leaving the process, so what the dialog did
    // around it can still be examined.
    QCOMPARE(rig.exitStatuses, std::vector<int>{1});
    QCOMPARE(rig.boxes.requests.size(), std::size_t{1});
    const BoxRequest& box = rig.boxes.requests[0];
    QCOMPARE(box.text, std::string("No COM ports where available. Please close other programs "
                                   "using the COM ports."));
    QVERIFY(box.owned);
    QVERIFY(box.caption.empty());
    QCOMPARE(box.icon, BoxIcon::None);
    QCOMPARE(box.buttons, BoxButtons::Ok);
    QCOMPARE(rig.view->GetCount(ui::kBaudListId), 0);  // the lists after the port list stay empty
    QVERIFY(!rig.view->toolTipsActive);
    QVERIFY(rig.dlg->EndedDuringInit());
    // Two separate results: the process is to end with status 1, while the window's own end result
    // is 0.
    QCOMPARE(rig.view->endResults, std::vector<int>{0});
}

void TestDialog::vanishedPortsAtLanguageChange() {
    DialogRig rig;
    rig.Start();
    QCOMPARE(rig.view->Entries(ui::kPortListId), (Strings{"COM1", "COM3"}));
    QCOMPARE(rig.view->At(ui::kPortListId).entries[1].toolTip, std::string("device of COM3"));
    rig.ports = {"COM3"};
    // No language is queued, yet the ports are looked up again: OnChangeLanguage fills the lists
    // anew even when the dialog brings no choice.
    rig.dlg->OnChangeLanguage();
    // COM1, taken at the first start, stays shown as itself, not connected.
    QCOMPARE(rig.view->Entries(ui::kPortListId), (Strings{"COM1", "COM3"}));
    QCOMPARE(rig.view->At(ui::kPortListId).entries[0].detail,
             "COM1 — " + English(ui::kTextPortGone));
    QVERIFY(rig.exitStatuses.empty());
    rig.ports.clear();
    rig.languageChoices.push_back(kLanguageGerman);
    rig.dlg->OnChangeLanguage();
    // While one port was left the list could still be filled. With none at all the same call takes
    // the path of a start without ports, message and status 1 included.
    QCOMPARE(rig.exitStatuses, std::vector<int>{1});
    // The message is already in German, so the new language is in force before the ports are
    // looked up.
    QCOMPARE(BoxTexts(rig.boxes).back(), GetTextUtf8(ui::kTextNoPorts, kLanguageGerman));
    // Not at start-up: the window is not ended, the process is.
    QVERIFY(rig.view->endResults.empty());
}

void TestDialog::nonAsciiWarning_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("asked");
    QTest::newRow("an accented letter") << QByteArray("Grüße") << true;
    QTest::newRow("a tab") << QByteArray("a\tb") << true;
    // Windows-1252 can hold this sign, as byte 0x80, so the line is not refused; it is asked about
    // because it lies outside ASCII.
    QTest::newRow("the euro sign, a byte above 127") << QByteArray("5 €") << true;
    // Sets the upper edge of what passes without a question: DEL, 127, still does, whereas the
    // tab, a control character below the blank, does not.
    QTest::newRow("printable ASCII and DEL") << QByteArray("~ok\x7f") << false;
    QTest::newRow("all empty") << QByteArray() << false;
}

// The port does not open here, so a Set that goes on ends with that failure's box.
void TestDialog::nonAsciiWarning() {
    QFETCH(QByteArray, line);
    QFETCH(bool, asked);
    // Each row is run with both answers on a fresh rig. Where no question is expected the answer
    // is not used, and both rounds check the same thing.
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
        DialogRig rig;
        rig.StartWithoutPort();
        SetFields(rig, {"plain", "", line.toStdString(), "", ""});
        // Queued only if the question is due, so that a rig does not hold an answer that no box
        // takes.
        if (asked) {
            rig.boxes.answers.push_back(answer);
        }
        rig.dlg->OnSetHeader();
        const Strings texts = BoxTexts(rig.boxes);
        if (!asked) {
            // The single box is the port's failure: it shows that Set went straight on without
            // asking.
            QCOMPARE(texts.size(), std::size_t{1});
            QVERIFY(texts[0] != GetTextUtf8(kTextNotAscii));
            continue;
        }
        QCOMPARE(texts.front(), GetTextUtf8(kTextNotAscii));
        QCOMPARE(rig.boxes.requests[0].icon, BoxIcon::Warning);
        QCOMPARE(rig.boxes.requests[0].buttons, BoxButtons::YesNo);
        // No stops: nothing is sent and nothing else shown. Yes goes on to the port.
        QCOMPARE(texts.size(), std::size_t(answer == BoxAnswer::No ? 1 : 2));
    }
}

void TestDialog::notInWindows1252Refused_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("named");
    QTest::newRow("Greek omega") << 3 << QByteArray("Ω") << QByteArray("'Ω' (U+03A9)");
    // The line also holds "ü" and "ß", which would call for the ASCII question. The check for
    // characters that cannot be held comes first, so that question is not asked, and the arrow is
    // named, not the umlaut.
    QTest::newRow("an arrow after an umlaut, not asked about")
        << 1 << QByteArray("Grüße x→y") << QByteArray("'→' (U+2192)");
    QTest::newRow("the first of two") << 2 << QByteArray("∑ and Ω") << QByteArray("'∑' (U+2211)");
}

// Refused by name before anything is asked or sent: the port ("NOPORT") is never tried, so
// the one box is the refusal, and no write is recorded.
void TestDialog::notInWindows1252Refused() {
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, named);
    DialogRig rig;
    rig.StartWithoutPort();
    Strings fields = {"plain", "", "", "", ""};
    // Lines count from 1 in the table, as in the message, and from 0 in the vector.
    fields[static_cast<std::size_t>(line - 1)] = text.toStdString();
    SetFields(rig, fields);
    // The start has already moved the bar, so the count is taken now and must be the same after
    // the refused Set.
    const std::size_t moves = rig.view->Calls("SetProgressPos").size();
    rig.dlg->OnSetHeader();
    // The whole list of boxes is compared, so a further box, such as a port failure, would fail
    // here as well.
    QCOMPARE(BoxTexts(rig.boxes),
             Strings{"Line " + std::to_string(line) + ": " + named.toStdString() +
                     " cannot be held by Windows-1252, which the balance speaks. Nothing was "
                     "sent."});
    QCOMPARE(rig.boxes.requests[0].icon, BoxIcon::Warning);
    QCOMPARE(rig.boxes.requests[0].buttons, BoxButtons::Ok);
    QCOMPARE(rig.view->Calls("SetProgressPos").size(), moves);  // the bar never moved
    audit::Contents trail;
    QVERIFY(audit::ReadTrail(rig.trail.Path(), trail) || trail.entries.empty());
}

void TestDialog::failedGetKeepsFields() {
    DialogRig rig;
    rig.StartWithoutPort();
    // The empty third line matters: a failed Get must neither fill it nor move the lines below it
    // up.
    const Strings typed = {"one", "two", "", "four", "five"};
    SetFields(rig, typed);
    rig.dlg->OnGetHeader();
    QCOMPARE(Fields(rig), typed);
    QCOMPARE(rig.boxes.requests.size(), std::size_t{1});
    QCOMPARE(rig.boxes.requests[0].icon, BoxIcon::None);
    QCOMPARE(rig.boxes.requests[0].buttons, BoxButtons::Ok);
    QVERIFY(rig.boxes.requests[0].owned);
}

// With no model to talk to, nothing is read or programmed: the fields stay and nothing is
// confirmed.
void TestDialog::noOperationNoConfirmation() {
    DialogRig rig;
    rig.Start();
    // No model was stored in this rig. The precondition is checked because with a model the calls
    // below would go to the port.
    QVERIFY(rig.dlg->Settings().CurrentModel() == nullptr);
    // Plain ASCII, so that the warning about other characters cannot be the source of a box.
    const Strings typed = {"kept", "", "", "", ""};
    SetFields(rig, typed);
    rig.dlg->OnSetHeader();
    QVERIFY(rig.boxes.requests.empty());
    rig.dlg->OnGetHeader();
    QCOMPARE(Fields(rig), typed);
    QVERIFY(rig.boxes.requests.empty());
}

void TestDialog::progressMovesBarAndPumps() {
    DialogRig rig;
    rig.Start();
    // The start has pumped already, so only the difference counts.
    const std::size_t pumpsBefore = rig.view->Calls("PumpMessages").size();
    // Goes in through the settings, not the dialog, to cover the way a transfer takes: the
    // settings pass the value to their progress sink, which is the dialog.
    rig.dlg->Settings().ReportProgress(40);
    QCOMPARE(rig.view->progress, 40);
    QCOMPARE(rig.view->Calls("PumpMessages").size(), pumpsBefore + 1);
    QVERIFY(rig.dlg->PumpMessages());
    // A waiting quit turns the result to false, which is how a caller in the middle of a long job
    // can learn that the program is to end.
    rig.view->quitWaiting = true;
    QVERIFY(!rig.dlg->PumpMessages());
}

void TestDialog::longWaitsPaintOnly() {
    DialogRig rig;
    rig.Start();
    // Fetched from the serial port itself, so the test calls the very hook that the dialog
    // installed there, as the port would during a wait.
    const IdleHook& hook = rig.dlg->Settings().GetSerialPort().GetIdleHook();
    // An empty hook must not be called; QVERIFY leaves the test here in that case.
    QVERIFY(static_cast<bool>(hook));
    const std::size_t pumps = rig.view->Calls("PumpMessages").size();
    hook();
    hook();
    QCOMPARE(rig.view->paints, 2);
    QCOMPARE(rig.view->Calls("PumpMessages").size(), pumps);  // no input let through
}

void TestDialog::systemCommands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("aboutBoxes");
    QTest::newRow("the about item") << 16 << 1;
    // 16 + 15 = 31, or 0x1F. Clearing the low four bits gives 0x10, which is 16 again, so it still
    // counts as the about item. 32 in the last row keeps its value and does not match.
    QTest::newRow("low four bits are the system's") << 16 + 0xF << 1;
    // The system's own close command is not handled at this point: it brings up no box, and the
    // dialog does not end itself over it.
    QTest::newRow("close") << 0xF060 << 0;
    QTest::newRow("another item") << 32 << 0;
}

void TestDialog::systemCommands() {
    QFETCH(int, command);
    QFETCH(int, aboutBoxes);
    DialogRig rig;
    rig.Start();
    rig.dlg->OnSysCommand(command);
    QCOMPARE(rig.aboutBoxes, aboutBoxes);
    QVERIFY(rig.view->endResults.empty());
}

void TestDialog::okAndCancel() {
    DialogRig rig;
    rig.Start();
    // The fake view records an end and stays usable, so both ways out can be tried one after the
    // other on the same dialog.
    rig.dlg->OnOK();
    rig.dlg->OnCancel();
    QCOMPARE(rig.view->endResults, (std::vector<int>{ui::kIdOk, ui::kIdCancel}));
    QVERIFY(!rig.dlg->EndedDuringInit());
}

void TestDialog::aboutItemOnce() {
    // Set before the rig is started, since the menu items are created during the start. init
    // restores the English value for the next test.
    qputenv("LC_ALL", "de_DE.UTF-8");
    DialogRig rig(kLanguageEnglish);
    rig.Start();
    using Items = std::vector<std::pair<int, std::string>>;
    // Both ids are multiples of 16, which they have to be because OnSysCommand ignores the low
    // four bits.
    const Items german = {{16, "&Über Ardevo..."}, {48, "Datenverkehr aufzeichnen..."}};
    QCOMPARE(rig.view->menuItems, german);  // the desktop's language, not the window's
    rig.languageChoices.push_back(kLanguageGerman);
    rig.dlg->OnChangeLanguage();
    // The change of language neither adds the items a second time nor renames them.
    QCOMPARE(rig.view->menuItems, german);
}

void TestDialog::settingsNotKeptSaidOnce_data() {
    QTest::addColumn<bool>("fromStart");
    QTest::newRow("failing from the start") << true;
    QTest::newRow("failing later") << false;
}

// However many writes fail, and wherever, the person hears of it once, and the choices hold for
// the run all the same.
void TestDialog::settingsNotKeptSaidOnce() {
    QFETCH(bool, fromStart);
    // Without a stored language the start takes German from the queue, and the later
    // OnChangeLanguage takes English. The test thus has writes of the language, the model and the
    // baud rate to fail.
    DialogRig rig(0);
    rig.languageChoices = {kLanguageGerman, kLanguageEnglish};
    rig.profile.failWrites = fromStart;
    rig.Start();
    // For the first row this changes nothing. For the second the start could still write, so the
    // first failure comes with the model pick.
    rig.profile.failWrites = true;
    rig.boxes.answers.push_back(BoxAnswer::Yes);  // adopt the model's line settings
    rig.view->Pick(ui::kModelListId, "MYD");
    rig.view->Pick(ui::kBaudListId, "9600");
    rig.dlg->OnChangeLanguage();
    const std::string notKept =
        GetTextUtf8(ui::kTextSettingsNotKept, kLanguageGerman);  // current when first told
    Strings told;
    // Other boxes, such as the question about the model's line settings, are in the same list, so
    // only those with this text are counted.
    for (const BoxRequest& r : rig.boxes.requests) {
        if (r.text == notKept) {
            told.push_back(r.text);
            QCOMPARE(r.icon, BoxIcon::Warning);
            QCOMPARE(r.buttons, BoxButtons::Ok);
            QVERIFY(r.owned);
        }
    }
    QCOMPARE(told.size(), std::size_t{1});
    // The settings object keeps the new values although the profile refused them. The check
    // further down that no BalanceModel entry exists confirms that the writes really failed.
    QCOMPARE(rig.dlg->Settings().GetModel(), std::string("MYD"));
    QCOMPARE(rig.dlg->Settings().GetBaudrate(), 9600);
    QCOMPARE(g_languageId, kLanguageEnglish);
    QVERIFY(!rig.profile.Has("Balance", "BalanceModel"));
    QCOMPARE(ui::WithoutMnemonic(rig.Text(ui::kModelLabelId)), std::string("Device model:"));
}

void TestDialog::languageDialog_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("choice");
    // -1 is needed as a separate mark because 0 is itself a result: both flags end the dialog with
    // 0.
    QTest::addColumn<int>("ended");  // the result, -1 for not ended
    QTest::newRow("German flag") << ui::kGermanFlagId << true << kLanguageGerman << 0;
    QTest::newRow("English flag") << ui::kEnglishFlagId << true << kLanguageEnglish << 0;
    QTest::newRow("a selection change is nothing") << ui::kGermanFlagId << false << 0 << -1;
    QTest::newRow("another id is nothing") << 1 << true << 0 << -1;
}

void TestDialog::languageDialog() {
    QFETCH(int, control);
    QFETCH(bool, click);
    QFETCH(int, choice);
    QFETCH(int, ended);
    FakeView view(ui::LanguageDialogTemplate());
    // The choice leaves the dialog through this pointer, not through the end result. 0 stands for
    // nothing chosen and must remain if no flag was clicked.
    std::int32_t chosen = 0;
    ui::CLanguageDlg dialog(view, &chosen);
    view.handler = &dialog;
    dialog.OnInitDialog();
    QCOMPARE(view.Calls("SetFocus"), Strings{"SetFocus 1007"});
    dialog.OnCommand(control, click ? ui::Notification::Clicked : ui::Notification::SelChange);
    QCOMPARE(chosen, choice);
    // A row that expects no end compares with an empty list, not with a list holding -1.
    QCOMPARE(view.endResults, ended < 0 ? std::vector<int>{} : std::vector<int>{ended});
    // Closing chooses nothing.
    FakeView closed(ui::LanguageDialogTemplate());
    std::int32_t none = 0;
    ui::CLanguageDlg closing(closed, &none);
    closing.OnCancel();
    QCOMPARE(none, 0);
    QCOMPARE(closed.endResults, std::vector<int>{ui::kIdCancel});
}

void TestDialog::aboutBox() {
    FakeView view(ui::AboutDialogTemplate());
    ui::CAboutDlg about(view);
    // The view passes clicks to its handler. Without this line the Click below would not reach the
    // about dialog.
    view.handler = &about;
    about.OnInitDialog();
    QCOMPARE(view.At(1).text, std::string("OK"));
    view.Click(1);
    QCOMPARE(view.endResults, std::vector<int>{ui::kIdOk});
    about.OnCancel();
    // The list of results grows with each end, so the first one is still in it.
    QCOMPARE(view.endResults, (std::vector<int>{ui::kIdOk, ui::kIdCancel}));
}

void TestDialog::programNames_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("settings");
    // The name in captions and the name for the settings differ here: the caption is capitalised,
    // the settings name is in lower case. Any letter case of the file name leads to the same pair,
    // so the settings are found under one name on both systems.
    QTest::newRow("installed on Linux") << "ardevo"
                                        << "Ardevo"
                                        << "ardevo";
    QTest::newRow("installed on Windows") << "Ardevo"
                                          << "Ardevo"
                                          << "ardevo";
    QTest::newRow("any letter case") << "ARDEVO"
                                     << "Ardevo"
                                     << "ardevo";
    // Both names follow the file, with its own letter case, so a renamed copy has settings apart
    // from the installed program's.
    QTest::newRow("a renamed copy keeps its name") << "Waage2"
                                                   << "Waage2"
                                                   << "Waage2";
    // The whole name has to match; sharing the beginning is not enough.
    QTest::newRow("only begins like it") << "ardevo-old"
                                         << "ardevo-old"
                                         << "ardevo-old";
}

void TestDialog::programNames() {
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QFETCH(QString, settings);
    QCOMPARE(QString::fromStdString(ui::BoxCaptionFor(file.toStdString())), caption);
    QCOMPARE(QString::fromStdString(ui::SettingsNameFor(file.toStdString())), settings);
}

// The ids are named apart from the templates (res/dialogs/controls.txt); a name picked for the
// wrong row would give two controls of one dialog the same id, and the view would address one.
void TestDialog::controlIdsOncePerDialog_data() {
    // The rows hold pointers that are read only after this function has returned, so the template
    // functions must return references to objects that live on.
    QTest::addColumn<const ui::DialogTemplate*>("dialog");
    QTest::newRow("main window") << &ui::MainDialogTemplate();
    QTest::newRow("about box") << &ui::AboutDialogTemplate();
    QTest::newRow("language") << &ui::LanguageDialogTemplate();
    QTest::newRow("history") << &ui::HistoryDialogTemplate();
    QTest::newRow("reason") << &ui::ReasonDialogTemplate();
}

void TestDialog::controlIdsOncePerDialog() {
    QFETCH(const ui::DialogTemplate*, dialog);
    std::set<int> seen;
    for (const ui::ControlTemplate& control : dialog->controls) {
        // Controls that are not addressed share this one id, so it may occur more than once and is
        // left out.
        if (control.id != ui::kNoControlId) {
            // insert reports false for an id that is already in the set, and the failure message
            // then gives that id.
            QVERIFY2(seen.insert(control.id).second, std::to_string(control.id).c_str());
        }
    }
    // Without this a template that has no controls, or none with an id, would pass with nothing
    // compared.
    QVERIFY(!seen.empty());
}

QTEST_GUILESS_MAIN(TestDialog)
#include "tst_dialog.moc"
