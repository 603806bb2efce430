// The main window's daily-work behaviour on the fake view: nothing typed is lost without a
// question, header sets, the port list that follows the devices, the first start without a
// model, mnemonics and the model question that waits for the pick to settle, and texts that
// do not fit their box.
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "app/ascii.h"
#include "balance/header_set.h"
#include "dialog_rig.h"
#include "ui/window_texts.h"

using namespace ardevo;
using namespace ardevo::test;

namespace {

using Strings = std::vector<std::string>;
// The order is that of the header lines, top to bottom; Fields() relies on it when a test compares
// five lines at once.
const int kHeaderIds[] = {ui::kHeaderLine1Id, ui::kHeaderLine2Id, ui::kHeaderLine3Id,
                          ui::kHeaderLine4Id, ui::kHeaderLine5Id};

// Reads the lines through the view, so it gives what the window shows and not what it has stored.
// The result has five entries, with an empty string for an empty field.
Strings Fields(const DialogRig& rig) {
    Strings lines;
    for (int id : kHeaderIds) {
        lines.push_back(rig.Text(id));
    }
    return lines;
}

// Expected texts come from the program's own table, in the rig's default language, so rewording a
// message does not break these tests. Messages filled with names or numbers are written out in the
// tests instead.
std::string English(TextId id) {
    return GetTextUtf8(id, kLanguageEnglish);
}

// A window with a command-family model on COM1, the header group ready.
void StartReady(DialogRig& rig) {
    // The profile has to be filled before Start(), which builds the window and runs its
    // initialisation. The length 24 is the limit that the tests of opening a file run into.
    rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
    rig.profile.WriteProfileInt("Balance", "MaxHeaderLength", 24);
    rig.profile.WriteProfileString("COMSettings", "COMPort", "COM1");
    rig.Start();
}

}  // namespace

class TestDailyWork : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test and each data row, so the locale variable is set before
    // a window is built, whatever the machine running the tests has.
    void init() { qputenv("LC_ALL", "en_GB.UTF-8"); }

    // --- nothing typed is lost ---
    void endingUntouchedAsksNothing_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Enter") << true;
        QTest::newRow("Escape or close") << false;
    }
    void endingUntouchedAsksNothing() {
        QFETCH(bool, ok);
        DialogRig rig;
        StartReady(rig);
        ok ? rig.dlg->OnOK() : rig.dlg->OnCancel();
        QVERIFY(rig.boxes.requests.empty());
        // Comparing the whole list also catches a window that ends twice. The fake's EndDialog
        // only records the result, so the window object can still be examined afterwards.
        QCOMPARE(rig.view->endResults, std::vector<int>{ok ? ui::kIdOk : ui::kIdCancel});
    }

    void endingWithTypedLinesAsks_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Enter, Yes ends") << true << true;
        QTest::newRow("Enter, No keeps the window") << true << false;
        QTest::newRow("Escape, Yes ends") << false << true;
        QTest::newRow("Escape, No keeps the window") << false << false;
    }
    void endingWithTypedLinesAsks() {
        QFETCH(bool, ok);
        QFETCH(bool, yes);
        DialogRig rig;
        StartReady(rig);
        // Type() changes the text without notifying the window, so the window has to find the
        // change by looking at its fields when it is asked to end.
        rig.view->Type(ui::kHeaderLine4Id, "Balance room 4");
        rig.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
        ok ? rig.dlg->OnOK() : rig.dlg->OnCancel();
        QCOMPARE(BoxTexts(rig.boxes), Strings{English(ui::kTextUnsavedLines)});
        QCOMPARE(rig.boxes.requests[0].buttons, BoxButtons::YesNo);
        QVERIFY(rig.boxes.requests[0].noByDefault);  // Enter twice keeps the lines
        QVERIFY(rig.boxes.requests[0].owned);
        // After No nothing may be recorded at all; after Yes there is one result, and it still
        // tells Enter from Escape.
        const std::vector<int> ended =
            yes ? std::vector<int>{ok ? ui::kIdOk : ui::kIdCancel} : std::vector<int>{};
        QCOMPARE(rig.view->endResults, ended);
        QCOMPARE(rig.Text(ui::kHeaderLine4Id), std::string("Balance room 4"));
    }

    void lineTypedAndTakenBackAsksNothing() {
        DialogRig rig;
        StartReady(rig);
        // A changed line is one that differs from where it started, not one that was touched: "x"
        // and then an empty text is back at the empty line the window opened with.
        rig.view->Type(ui::kHeaderLine1Id, "x");
        rig.view->Type(ui::kHeaderLine1Id, "");
        QVERIFY(!rig.dlg->HeaderLinesChanged());
        rig.dlg->OnCancel();
        QVERIFY(rig.boxes.requests.empty());
        QCOMPARE(rig.view->endResults.size(), std::size_t(1));
    }

    // --- header sets ---
    void windowMenuCarriesHeaderSets() {
        DialogRig rig;
        rig.Start();
        // The menu is folded into one list of ids and two strings with one character per item, so
        // that a wrong order shows in a single comparison. In the shortcuts '-' means none, and in
        // the separators '|' means a line above the item. Items added through AppendSystemMenuItem
        // are recorded by the fake with no shortcut and with a separator.
        std::vector<int> ids;
        std::string shortcuts;
        std::string separators;
        for (const FakeView::MenuItem& item : rig.view->windowMenu) {
            ids.push_back(item.commandId);
            shortcuts += item.shortcut != 0 ? item.shortcut : '-';
            separators += item.separatorBefore ? '|' : '-';
        }
        QCOMPARE(ids, (std::vector<int>{ui::kOpenHeaderSetCommandId, ui::kSaveHeaderSetCommandId,
                                        ui::kHistoryCommandId, ui::kAboutCommandId,
                                        ui::kLogTrafficCommandId}));
        QCOMPARE(shortcuts, std::string("OS---"));
        QCOMPARE(separators, std::string("|--||"));
        QCOMPARE(rig.view->windowMenu[0].text, English(ui::kTextOpenHeaderSet));
    }

    void openFillsTheFieldsAndRemembersTheFolder() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("lab.txt").toStdString();
        // The file is made with the program's own writer. Its empty second and fourth lines must
        // come back as empty fields in their places, not be skipped, and "Größe 3" takes the text
        // beyond ASCII.
        QCOMPARE(WriteHeaderSet(path, {"ZOLM Lab", "", "Größe 3", "", "end"}),
                 HeaderSetProblem::None);
        DialogRig rig;
        StartReady(rig);
        // One answer is used up by each file dialog; the empty path stands for a dialog that was
        // cancelled.
        rig.files.answers = {path, ""};
        rig.dlg->OnSysCommand(ui::kOpenHeaderSetCommandId);
        QCOMPARE(Fields(rig), (Strings{"ZOLM Lab", "", "Größe 3", "", "end"}));
        QVERIFY(rig.boxes.requests.empty());
        QCOMPARE(rig.files.requests[0].save, false);
        QCOMPARE(rig.files.requests[0].filter, English(ui::kTextHeaderSetFilter));
        QCOMPARE(rig.files.requests[0].title, English(ui::kTextOpenHeaderSetTitle));
        QCOMPARE(rig.profile.GetProfileString("HeaderSets", "LastFolder", ""),
                 dir.path().toStdString());
        // The next dialog starts where the last one ended; cancelling changes nothing.
        rig.dlg->OnSysCommand(ui::kOpenHeaderSetCommandId);
        QCOMPARE(rig.files.requests[1].folder, dir.path().toStdString());
        QCOMPARE(Fields(rig), (Strings{"ZOLM Lab", "", "Größe 3", "", "end"}));
        // Opened lines are not on the balance yet.
        QVERIFY(rig.dlg->HeaderLinesChanged());
    }

    void openRefusesWhatTheModelCannotTake_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("six lines")
            << QByteArray("1\n2\n3\n4\n5\n6\n")
            << "The file h.txt holds more than five lines. Nothing was taken from it.";
        // 25 characters are one more than the 24 that StartReady() stores as the longest line. The
        // first line, "ok", would fit, so this row also shows that a file is taken whole or not at
        // all.
        QTest::newRow("a line too long for the MYD")
            << QByteArray("ok\n" + QByteArray(25, 'x') + "\n")
            << "Line 2 of the file h.txt has 25 characters; the model MYD takes at most 24. "
               "Nothing was taken from it.";
        // What a failed "ardevo-cli get > h.txt" leaves: taking it would blank every field.
        QTest::newRow("an empty file")
            << QByteArray() << "The file h.txt is empty. Nothing was taken from it.";
        // 64 * 1024 + 1 is 65537 bytes, one past the limit. The content is nothing but line ends
        // and so has too many lines as well; the expected message shows that the size is judged
        // first.
        QTest::newRow("more than 64 KiB")
            << QByteArray(64 * 1024 + 1, '\n')
            << "The file h.txt is larger than 65536 bytes; a header set is five short lines. "
               "Nothing was taken from it.";
    }
    void openRefusesWhatTheModelCannotTake() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile file(dir.filePath("h.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what QFile still buffers, so the window finds the complete content on
        // disk.
        file.close();
        DialogRig rig;
        StartReady(rig);
        // A line typed beforehand makes a partial takeover visible: if anything from the refused
        // file reached the fields, "mine" would be gone.
        rig.view->Type(ui::kHeaderLine1Id, "mine");
        rig.files.answers = {file.fileName().toStdString()};
        rig.dlg->OnSysCommand(ui::kOpenHeaderSetCommandId);
        QCOMPARE(BoxTexts(rig.boxes), Strings{message.toStdString()});
        QCOMPARE(rig.boxes.requests[0].icon, BoxIcon::Warning);
        QCOMPARE(Fields(rig), (Strings{"mine", "", "", "", ""}));
    }

    void openMissingFileSaysSo() {
        DialogRig rig;
        StartReady(rig);
        // The message names only the last part of the path, here "header.txt".
        rig.files.answers = {"/nonexistent/ardevo/header.txt"};
        rig.dlg->OnSysCommand(ui::kOpenHeaderSetCommandId);
        QCOMPARE(BoxTexts(rig.boxes), Strings{"The file header.txt cannot be read."});
    }

    // A device or a FIFO is refused at once: /dev/zero would be read until memory ran out, and a
    // FIFO nobody writes to would block the window.
    void openWhatIsNoFileSaysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device") << "device";
        QTest::newRow("FIFO") << "fifo";
    }
    void openWhatIsNoFileSaysSo() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("h.txt");
        // The FIFO is made in both rows but opened only in one. Nothing ever opens its writing
        // end, so an ordinary blocking open for reading would wait for ever.
        QCOMPARE(mkfifo(fifo.toUtf8().constData(), 0600), 0);
        const std::string path = kind == "fifo" ? fifo.toStdString() : std::string("/dev/zero");
        DialogRig rig;
        StartReady(rig);
        rig.view->Type(ui::kHeaderLine1Id, "mine");
        rig.files.answers = {path};
        alarm(20);  // a blocking read ends the test here
        rig.dlg->OnSysCommand(ui::kOpenHeaderSetCommandId);
        // Cancels the pending alarm; left running, it would end the process in the middle of a
        // later test.
        alarm(0);
        const std::string name = path.substr(path.rfind('/') + 1);
        QCOMPARE(BoxTexts(rig.boxes),
                 Strings{name + " is no ordinary file (a device or a pipe). Nothing was taken "
                                "from it."});
        QCOMPARE(Fields(rig), (Strings{"mine", "", "", "", ""}));
    }

    void saveOverReadOnlyFileSaysSoAndKeepsIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath("h.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
        file.close();
        // Only the write permissions go. The owner can still read the file, which the check of its
        // content at the end needs.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther));
        DialogRig rig;
        StartReady(rig);
        rig.view->Type(ui::kHeaderLine1Id, "new");
        rig.files.answers = {path.toStdString()};
        rig.dlg->OnSysCommand(ui::kSaveHeaderSetCommandId);
        QCOMPARE(BoxTexts(rig.boxes),
                 Strings{"The file h.txt is read-only. It was left as it was."});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept\n"));
    }

    void saveWritesTheFieldsAsTheyStand_data() {
        // The enum travels through the table as an int and is cast back in the test, so it needs
        // no registration as a Qt meta type.
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("written");
        // The blanks around "Lab 4" are kept, the three empty lines between the first and the
        // fifth are written out, and the last line is ended too. The other form differs only in
        // the three bytes at the start and in the CR before each LF.
        QTest::newRow("rows end at LF")
            << int(HeaderSetForm::Lf) << QByteArray("  Lab 4 \n\n\n\n€ 5\n");
        QTest::newRow("Windows: a byte-order mark and CR LF")
            << int(HeaderSetForm::CrLfAndBom)
            << QByteArray("\xEF\xBB\xBF  Lab 4 \r\n\r\n\r\n\r\n€ 5\r\n");
    }
    void saveWritesTheFieldsAsTheyStand() {
        QFETCH(int, form);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const std::string path = dir.filePath("saved.txt").toStdString();
        DialogRig rig;
        // Start() copies the form into the services it hands to the window, so it has to be set
        // before.
        rig.headerSetForm = HeaderSetForm(form);
        StartReady(rig);
        rig.view->Type(ui::kHeaderLine1Id, "  Lab 4 ");
        rig.view->Type(ui::kHeaderLine5Id, "€ 5");
        rig.files.answers = {path};
        rig.dlg->OnSysCommand(ui::kSaveHeaderSetCommandId);
        QVERIFY(rig.boxes.requests.empty());
        const ui::FileRequest& asked = rig.files.requests.at(0);
        QVERIFY(asked.save);
        QCOMPARE(asked.suffix, std::string("txt"));
        QCOMPARE(asked.fileName, std::string("header.txt"));
        QCOMPARE(asked.title, English(ui::kTextSaveHeaderSetTitle));
        QFile file(QString::fromStdString(path));
        // Opened without QIODevice::Text, which would turn CR LF into LF and hide the difference
        // between the two forms.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
        // Saving to a file is not writing to the balance.
        QVERIFY(rig.dlg->HeaderLinesChanged());
    }

    void saveThatFailsSaysSo() {
        QTemporaryDir dir;
        DialogRig rig;
        StartReady(rig);
        // The temporary folder exists but the folders below it do not, so the file cannot be
        // created there.
        rig.files.answers = {dir.filePath("no/such/folder/h.txt").toStdString()};
        rig.dlg->OnSysCommand(ui::kSaveHeaderSetCommandId);
        QCOMPARE(BoxTexts(rig.boxes), Strings{"The file h.txt cannot be written."});
    }

    // --- the port list follows the devices ---
    void portLookRunsEveryFewSeconds() {
        DialogRig rig;
        rig.Start();
        // The fake only notes the period and never fires a timer; the tests below call OnTimer()
        // themselves. at() throws when no such timer was set, which fails the test.
        QCOMPARE(rig.view->timers.at(ui::kPortTimerId), ui::kPortLookMs);
    }

    void plugInShowsUpWithItsDevice() {
        DialogRig rig;
        StartReady(rig);
        // Drops what the start itself probed and stored, so that the checks below see only the
        // work of the look that follows.
        rig.probed.clear();
        rig.profile.ClearWrites();
        // rig.ports holds the ports that are there, COM1 and COM3 at the start. Adding a name
        // plugs a device in without telling the window, which has to find it at its next look.
        rig.ports.insert("COM5");
        rig.dlg->OnTimer(ui::kPortTimerId);
        QCOMPARE(rig.view->Entries(ui::kPortListId), (Strings{"COM1", "COM3", "COM5"}));
        QCOMPARE(rig.view->At(ui::kPortListId).entries[2].detail,
                 std::string("COM5 — adapter of COM5"));
        QCOMPARE(rig.view->At(ui::kPortListId).entries[2].toolTip, std::string("device of COM5"));
        QCOMPARE(rig.Text(ui::kPortListId), std::string("COM1"));  // the selection stays
        QCOMPARE(rig.probed, Strings{"COM5"});                     // only the new name is opened
        QVERIFY(rig.profile.Writes().empty());                     // nothing is stored
        rig.probed.clear();
        rig.dlg->OnActivate();
        QVERIFY(rig.probed.empty());
    }

    void selectedPortThatGoesStaysShown() {
        DialogRig rig;
        rig.profile.WriteProfileString("COMSettings", "COMPort", "COM3");
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.Start();
        rig.ports.erase("COM3");
        // Both ports go, but only COM3 is selected. COM1 therefore leaves the list, while COM3
        // stays and is marked as gone.
        rig.ports.erase("COM1");
        rig.dlg->OnDeviceChange();
        QCOMPARE(rig.view->Entries(ui::kPortListId), Strings{"COM3"});
        QCOMPARE(rig.Text(ui::kPortListId), std::string("COM3"));
        QCOMPARE(rig.view->At(ui::kPortListId).entries[0].detail,
                 "COM3 — " + English(ui::kTextPortGone));
        QCOMPARE(rig.profile.GetProfileString("COMSettings", "COMPort", ""), std::string("COM3"));
        // Once the user picks another, the gone one goes at the next look.
        rig.ports.insert("COM1");
        // This look brings COM1 back into the list; without it Pick() would throw, as it finds no
        // such entry. COM3 is still selected at this point and so still listed.
        rig.dlg->OnDeviceChange();
        rig.view->Pick(ui::kPortListId, "COM1");
        // The pick alone does not take COM3 out. The next look does, now that the selection no
        // longer holds it.
        rig.dlg->OnDeviceChange();
        QCOMPARE(rig.view->Entries(ui::kPortListId), Strings{"COM1"});
        QCOMPARE(rig.profile.GetProfileString("COMSettings", "COMPort", ""), std::string("COM1"));
    }

    void storedPortThatComesLaterIsTakenUp() {
        DialogRig rig;
        rig.profile.WriteProfileString("Balance", "BalanceModel", "MYD");
        rig.profile.WriteProfileString("COMSettings", "COMPort", "COM7");
        rig.Start();
        QCOMPARE(rig.Text(ui::kPortListId), std::string("COM7"));
        // The stored port is the third entry, behind the two that exist. Keeping it in the list
        // keeps the user's setting, while the Get button stays off because there is no device to
        // talk to.
        QCOMPARE(rig.view->At(ui::kPortListId).entries[2].detail,
                 "COM7 — " + English(ui::kTextPortGone));
        QVERIFY(!rig.Enabled(ui::kGetId));
        rig.ports.insert("COM7");
        // The selected text is COM7 before and after, so the buttons must follow whether the port
        // is present and not a change of the selection.
        rig.dlg->OnActivate();
        QCOMPARE(rig.Text(ui::kPortListId), std::string("COM7"));
        QVERIFY(rig.Enabled(ui::kGetId));
        QVERIFY(rig.Enabled(ui::kSetId));
    }

    // A device change tells the map first, so the look that follows sees the devices anew;
    // the periodic look does not throw the map's view away.
    void deviceChangeTellsTheMapBeforeLooking() {
        // Counts the calls and answers the other questions with empty texts. It is declared before
        // the rig, so it is destroyed after the window that holds a pointer to it.
        struct CountingMap : PortMap {
            int changes = 0;
            std::string ResolvePortDevice(const std::string&) override { return {}; }
            std::string DescribePort(const std::string&) override { return {}; }
            void DevicesChanged() override { ++changes; }
        } map;
        DialogRig rig;
        rig.portMap = &map;
        rig.Start();
        // The start must not report a device change either, so the count begins at zero.
        QCOMPARE(map.changes, 0);
        rig.dlg->OnDeviceChange();
        QCOMPARE(map.changes, 1);
        rig.dlg->OnTimer(ui::kPortTimerId);
        rig.dlg->OnActivate();
        QCOMPARE(map.changes, 1);
    }

    void allPortsGoneEndsNothing() {
        DialogRig rig;
        StartReady(rig);
        // Even the selected port is gone now. In a window already open that is a state to show,
        // not a reason to exit or to put up a box.
        rig.ports.clear();
        rig.dlg->OnTimer(ui::kPortTimerId);
        QVERIFY(rig.exitStatuses.empty());
        QVERIFY(rig.boxes.requests.empty());
        QCOMPARE(rig.view->Entries(ui::kPortListId),
                 Strings{"COM1"});  // the selection, shown as gone
    }

    // --- first start ---
    void firstStartShowsNoModelAndSaysWhy() {
        DialogRig rig;
        // Nothing was written to the profile, which is what makes this a first start. The empty
        // stored model checked below shows that starting does not choose one on the user's behalf.
        rig.Start();
        QCOMPARE(rig.Text(ui::kModelListId), std::string());
        QCOMPARE(rig.Text(ui::kModelHintId), English(ui::kTextModelHint));
        QVERIFY(!rig.Enabled(ui::kGetId));
        QVERIFY(rig.profile.GetProfileString("Balance", "BalanceModel", "").empty());
        // Picking a model asks whether to use its defaults, so the answer has to be waiting before
        // the pick.
        rig.boxes.answers.push_back(BoxAnswer::Yes);
        rig.view->Pick(ui::kModelListId, "MYD");
        QCOMPARE(rig.Text(ui::kModelHintId), std::string());
        QCOMPARE(rig.Text(ui::kModelListId), std::string("MYD"));
        QVERIFY(rig.Enabled(ui::kGetId));
    }

    // --- keyboard ---
    void labelsHaveUniqueMnemonics_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << kLanguageEnglish;
        QTest::newRow("German") << kLanguageGerman;
    }
    void labelsHaveUniqueMnemonics() {
        QFETCH(int, language);
        DialogRig rig(language);
        rig.Start();
        // The whole map is compared, so a missing label, a wrong target and an extra label all
        // fail.
        const std::map<int, int> expected = {{ui::kModelLabelId, ui::kModelListId},
                                             {ui::kPortLabelId, ui::kPortListId},
                                             {ui::kBaudLabelId, ui::kBaudListId},
                                             {ui::kDataBitsLabelId, ui::kDataBitsListId},
                                             {ui::kParityLabelId, ui::kParityListId},
                                             {ui::kStopBitsLabelId, ui::kStopBitsListId},
                                             {ui::kHandshakeLabelId, ui::kHandshakeListId}};
        QCOMPARE(rig.view->mnemonicTargets, expected);
        std::set<char> letters;
        for (const auto& [label, target] : expected) {
            const std::string text = rig.Text(label);
            const std::size_t at = text.find('&');
            QVERIFY2(at != std::string::npos && at + 1 < text.size(), text.c_str());
            // A second ampersand is ruled out, so the first one found must be the marker and not
            // half of a doubled "&&".
            QCOMPARE(text.find('&', at + 1), std::string::npos);
            const char letter = ascii::Lower(text[at + 1]);
            // insert() reports false for a letter already in the set. The letters are lowered
            // first because Alt with a letter makes no difference between "&P" and "&p".
            QVERIFY2(letters.insert(letter).second, text.c_str());
        }
        QVERIFY(rig.Text(ui::kModelLabelId).find("&M") != std::string::npos ||
                rig.Text(ui::kModelLabelId).find("&m") !=
                    std::string::npos);  // Alt+M reaches the model list
    }

    void mnemonicMarking_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("marked");
        QTest::newRow("first match, any case") << "Device model:"
                                               << "M"
                                               << "Device &model:";
        QTest::newRow("capital in the text") << "Parity:"
                                             << "p"
                                             << "&Parity:";
        // The text's own ampersand is doubled so that it is drawn as a character and does not mark
        // the D; only the one before "model" is a marker.
        QTest::newRow("an ampersand is doubled") << "R&D model"
                                                 << "m"
                                                 << "R&&D &model";
        QTest::newRow("letter absent") << "Baud:"
                                       << "x"
                                       << "Baud:";
        // The letter column holds a whole text here instead of one letter, and the label comes
        // back unmarked.
        QTest::newRow("no letter given") << "<NoI18n>"
                                         << "<NoI18n>"
                                         << "<NoI18n>";
    }
    void mnemonicMarking() {
        QFETCH(QString, text);
        QFETCH(QString, letter);
        QFETCH(QString, marked);
        const std::string result = ui::MarkMnemonic(text.toStdString(), letter.toStdString());
        QCOMPARE(QString::fromStdString(result), marked);
        // Taking the marker out must give back the original text, a doubled ampersand becoming one
        // again: "R&&D &model" returns to "R&D model".
        QCOMPARE(QString::fromStdString(ui::WithoutMnemonic(result)), text);
    }

    void arrowKeysAskOnceTheListIsLeft() {
        DialogRig rig;
        StartReady(rig);
        // Step() sends only SelChange, as arrow keys on a closed list do. Three models pass by,
        // and until the list is left there is no question and the profile still holds MYD.
        rig.view->Step(ui::kModelListId, "MYR");
        rig.view->Step(ui::kModelListId, "OLDN");
        rig.view->Step(ui::kModelListId, "317");
        QVERIFY(rig.boxes.requests.empty());
        QCOMPARE(rig.profile.GetProfileString("Balance", "BalanceModel", ""), std::string("MYD"));
        // No turns down the new model's defaults, not the model itself: 317 is stored all the
        // same.
        rig.boxes.answers.push_back(BoxAnswer::No);
        rig.view->LeaveFocus(ui::kModelListId);
        QCOMPARE(BoxTexts(rig.boxes), Strings{English(ui::kTextUseModelDefaults)});
        QCOMPARE(rig.profile.GetProfileString("Balance", "BalanceModel", ""), std::string("317"));
        // Leaving again, or closing the list without a pick, asks nothing more.
        rig.view->LeaveFocus(ui::kModelListId);
        // CloseUp without a SelChange before it is a list opened and closed again with nothing
        // picked.
        rig.view->handler->OnCommand(ui::kModelListId, ui::Notification::CloseUp);
        QCOMPARE(rig.boxes.requests.size(), std::size_t(1));
    }

    void pickInTheOpenListAsksAtOnce() {
        DialogRig rig;
        StartReady(rig);
        rig.boxes.answers.push_back(BoxAnswer::Yes);
        // Pick() sends SelChange and then CloseUp. The second settles the choice, so the question
        // comes without waiting for the focus to leave.
        rig.view->Pick(ui::kModelListId, "317");
        QCOMPARE(BoxTexts(rig.boxes), Strings{English(ui::kTextUseModelDefaults)});
        QCOMPARE(rig.profile.GetProfileString("Balance", "BalanceModel", ""), std::string("317"));
        // The fallback is 0, so reading 9600 proves that the rate was really written to the
        // profile after the Yes.
        QCOMPARE(rig.profile.GetProfileInt("COMSettings", "Baudrate", 0), 9600);  // its default
    }

    void keyedModelCountsWhenTheWindowEnds() {
        DialogRig rig;
        StartReady(rig);
        rig.view->Step(ui::kModelListId, "317");
        rig.boxes.answers.push_back(BoxAnswer::No);
        // The list never lost the focus, so the choice of 317 is still pending here. Ending has to
        // settle it first, with the question and the storing, even on the way out through Cancel.
        rig.dlg->OnCancel();
        QCOMPARE(BoxTexts(rig.boxes), Strings{English(ui::kTextUseModelDefaults)});
        QCOMPARE(rig.profile.GetProfileString("Balance", "BalanceModel", ""), std::string("317"));
        QCOMPARE(rig.view->endResults, std::vector<int>{ui::kIdCancel});
    }

    // --- texts that do not fit ---
    void openListsFitTheirEntries() {
        DialogRig rig;
        rig.Start();
        for (int id : {ui::kModelListId, ui::kPortListId, ui::kBaudListId, ui::kDataBitsListId,
                       ui::kParityListId, ui::kStopBitsListId, ui::kHandshakeListId}) {
            // The fake records this call with the control's id, and the same text serves as the
            // failure message, so a failing run names the list that was left out.
            const std::string call = "FitDroppedWidth " + std::to_string(id);
            QVERIFY2(!rig.view->Calls(call).empty(), call.c_str());
        }
    }

    void clippedSelectionShowsWholeInTheTooltip() {
        DialogRig rig;
        rig.profile.WriteProfileInt("COMSettings", "Handshake", 2);
        StartReady(rig);
        const std::string usual = English(ui::kTipHandshake);
        QCOMPARE(rig.Text(ui::kHandshakeListId), std::string("Software (XOFF/XON)"));
        // The fake counts four units a character, so the 19 characters of this entry need 76, more
        // than the list has left beside its arrow. The tooltip then shows the entry in full above
        // its usual text. "Off" needs only 12 units and gets the usual text alone.
        QCOMPARE(rig.view->ToolTip(ui::kHandshakeListId), "Software (XOFF/XON)\n" + usual);
        rig.view->Pick(ui::kHandshakeListId, "Off");
        QCOMPARE(rig.view->ToolTip(ui::kHandshakeListId), usual);
        // Not registered again while nothing changes.
        const std::size_t tips = rig.view->toolTips.size();
        // Picking the same entry again still sends both notifications. ToolTip() returns only the
        // last text registered, so a needless repeat would show only in the length of the list.
        rig.view->Pick(ui::kHandshakeListId, "Off");
        QCOMPARE(rig.view->toolTips.size(), tips);
    }
};

// Runs the tests on a QCoreApplication. The fake view draws nothing, so no display is needed.
QTEST_GUILESS_MAIN(TestDailyWork)
#include "tst_daily_work.moc"
